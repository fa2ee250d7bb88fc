#include "audio/tags/Id3v2Head.h"

#include "audio/tags/Id3v2Bytes.h"
#include "platform/audiolib/formats/MpegAudioStart.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 10;

// Reads of the file that take what its head holds of them from the head.
class HeadReader {
public:
    HeadReader(const TagFile& file, std::span<const char> head) : m_file(file), m_head(head) {}

    size_t ReadAt(uint64_t at, unsigned char* bytes, size_t count) const
    {
        size_t got = 0;
        if (at < m_head.size()) {
            got = static_cast<size_t>(std::min<uint64_t>(count, m_head.size() - at));
            std::memcpy(bytes, m_head.data() + at, got);
        }
        if (got < count && at + got < m_file.Size())
            got += m_file.ReadAt(at + got, bytes + got, count - got);
        return got;
    }

private:
    const TagFile& m_file;
    std::span<const char> m_head;
};

}  // namespace

std::vector<char> ReadId3v2Head(const char* path, size_t window) { return ReadId3v2Head(TagFile(path), window); }

std::vector<char> ReadId3v2Head(const TagFile& file, size_t window, size_t firstRead)
{
    if (file.Size() == 0)
        return {};
    // The header and a small tag with what follows it come in one read; a
    // larger tag takes a second one for the rest.
    std::vector<char> head(static_cast<size_t>(std::min<uint64_t>(std::max(firstRead, kHeaderSize + window), file.Size())));
    head.resize(file.ReadAt(0, head.data(), head.size()));
    size_t tagSize = 0;
    if (head.size() >= kHeaderSize)
        tagSize = Id3v2TagLength(reinterpret_cast<const unsigned char*>(head.data())).value_or(0);
    // Never more than the file holds, whatever the header claims.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(tagSize + window, file.Size()));
    const size_t got = head.size();
    if (wanted > got) {
        head.resize(wanted);
        head.resize(got + file.ReadAt(got, head.data() + got, wanted - got));
    }
    return head;
}

uint64_t Id3v2TagsEnd(const TagFile& tagFile, uint64_t at, std::span<const char> head)
{
    const HeadReader file(tagFile, head);
    return audiolib::Id3v2TagsEnd(
        [&file](uint64_t position, unsigned char* bytes, size_t count) { return file.ReadAt(position, bytes, count); },
        at);
}
