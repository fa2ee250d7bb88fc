#include "audio/tags/Mp3Tags.h"

#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Head.h"

#include <id3/misc_support.h>


namespace {

// Room after the tag for the first frame header.
constexpr size_t kFrameWindow = 16384;

}  // namespace

Mp3Tags::Mp3Tags(const char* path) : m_head(ReadId3v2Head(path, kFrameWindow))
{
    if (!m_head.empty()) {
        m_pReader = std::make_unique<ID3_MemoryReader>(m_head.data(), m_head.size());
        m_tag.Link(*m_pReader, ID3TT_ID3V2);
    }
    Id3v1Block block;
    if (ReadId3v1Tag(path, block)) {
        ParseId3v1Tag(m_v1, block);
        m_nV1Genre = block[127];
    }
}

std::optional<std::string> Mp3Tags::Text(ID3_FrameID id, const std::optional<std::string>& v1) const
{
    auto text = GetId3FrameText(m_tag, id);
    return text ? text : v1 && !v1->empty() ? v1 : std::nullopt;
}

std::optional<std::string> Mp3Tags::Title() const { return Text(ID3FID_TITLE, m_v1.title); }
std::optional<std::string> Mp3Tags::Artist() const { return Text(ID3FID_LEADARTIST, m_v1.artist); }
std::optional<std::string> Mp3Tags::Album() const { return Text(ID3FID_ALBUM, m_v1.album); }
std::optional<std::string> Mp3Tags::Year() const { return Text(ID3FID_YEAR, m_v1.year); }

std::optional<std::string> Mp3Tags::Track() const
{
    // An ID3v1 block without a track byte says "0".
    return Text(ID3FID_TRACKNUM, m_v1.tracknumber == "0" ? std::nullopt : m_v1.tracknumber);
}

int32_t Mp3Tags::GenreNumber() const
{
    const size_t number = ID3_GetGenreNum(&m_tag);
    return number < 255 ? static_cast<int32_t>(number) : m_nV1Genre;
}
