#include "audio/tags/Id3v2Head.h"

#include "audio/tags/Id3v2Bytes.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kFirstRead = 1024;

}  // namespace

std::vector<char> ReadId3v2Head(const char* path, size_t window) { return ReadId3v2Head(TagFile(path), window); }

std::vector<char> ReadId3v2Head(const TagFile& file, size_t window)
{
    if (file.Size() == 0)
        return {};
    // The header and a small tag with what follows it come in one read; a
    // larger tag takes a second one for the rest.
    std::vector<char> head(static_cast<size_t>(std::min<uint64_t>(std::max(kFirstRead, kHeaderSize + window), file.Size())));
    head.resize(file.ReadAt(0, head.data(), head.size()));
    size_t tagSize = 0;
    if (head.size() >= kHeaderSize)
        tagSize = Id3v2TagLength(reinterpret_cast<const unsigned char*>(head.data())).value_or(0);
    // Never more than the file holds, whatever the header claims.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(tagSize + window, file.Size()));
    const size_t got = head.size();
    head.resize(wanted);
    if (wanted > got)
        head.resize(got + file.ReadAt(got, head.data() + got, wanted - got));
    return head;
}
