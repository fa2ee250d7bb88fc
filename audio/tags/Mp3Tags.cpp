#include "audio/tags/Mp3Tags.h"

#include "audio/tags/Id3v2Head.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

// Room after the tag for the first frame's header, its CRC and its side
// information: all that is decoded of the frame.
constexpr size_t kFrameWindow = 512;
// The first read of the head: a common tag and the first frames after it,
// enough for the decoder's probe to tell the stream and its length (a load
// reads this for every song, and nothing more of its head).
constexpr size_t kHeadRead = 2048;

}  // namespace

Mp3Tags::Mp3Tags(const char* path) : Mp3Tags(TagFile(path)) {}

Mp3Tags::Mp3Tags(const TagFile& file)
    : m_head(ReadId3v2Head(file, kFrameWindow, kHeadRead)),
      m_frames(reinterpret_cast<const unsigned char*>(m_head.data()), m_head.size())
{
    // The first frame follows every ID3v2 tag in a row; after the first
    // alone, it is in the head already.
    const size_t tagEnd = std::min(m_frames.TagSize(), m_head.size());
    const uint64_t audio = Id3v2TagsEnd(file, tagEnd, m_head);
    std::string_view frame(m_head.data() + tagEnd, std::min(m_head.size() - tagEnd, kFrameWindow));
    if (audio != tagEnd) {
        m_frameWindow.resize(kFrameWindow);
        m_frameWindow.resize(file.ReadAt(audio, m_frameWindow.data(), m_frameWindow.size()));
        frame = std::string_view(m_frameWindow.data(), m_frameWindow.size());
    }
    if (!frame.empty()) {
        m_pReader = std::make_unique<ID3_MemoryReader>(frame.data(), frame.size());
        m_tag.Link(*m_pReader, ID3TT_NONE);
    }
    m_hasTail = ReadLastBlock(file, m_tail);
    if (m_hasTail && IsId3v1Tag(m_tail)) {
        ParseId3v1Tag(m_v1, m_tail);
        m_nV1Genre = m_tail[127];
    }
}

std::span<const unsigned char> Mp3Tags::Tail() const
{
    return m_hasTail ? std::span<const unsigned char>(m_tail) : std::span<const unsigned char>();
}

std::optional<std::string> Mp3Tags::Text(const char* id, const std::optional<std::string>& v1) const
{
    auto text = m_frames.Text(id);
    return text ? text : v1 && !v1->empty() ? v1 : std::nullopt;
}

std::optional<std::string> Mp3Tags::Title() const { return Text("TIT2", m_v1.title); }
std::optional<std::string> Mp3Tags::Artist() const { return Text("TPE1", m_v1.artist); }
std::optional<std::string> Mp3Tags::Album() const { return Text("TALB", m_v1.album); }
std::optional<std::string> Mp3Tags::Year() const { return Text("TYER", m_v1.year); }
std::optional<std::string> Mp3Tags::Comment() const { return Text("COMM", m_v1.comment); }

std::optional<std::string> Mp3Tags::Track() const
{
    // An ID3v1 block without a track byte says "0".
    return Text("TRCK", m_v1.tracknumber == "0" ? std::nullopt : m_v1.tracknumber);
}

bool Mp3Tags::HasUnreadFields() const
{
    return std::ranges::any_of(std::initializer_list<const char*>{"TIT2", "TPE1", "TALB", "TYER", "TRCK", "TCON"},
                               [this](const char* id) { return m_frames.Unread(id); });
}

int32_t Mp3Tags::GenreNumber() const
{
    const int number = m_frames.GenreNumber();
    return number < 255 ? number : m_nV1Genre;
}
