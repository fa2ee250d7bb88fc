#include "audio/tags/Id3v2Head.h"

#include "audio/tags/Id3v2Bytes.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 10;

}  // namespace

std::vector<char> ReadId3v2Head(const char* path, size_t window) { return ReadId3v2Head(TagFile(path), window); }

std::vector<char> ReadId3v2Head(const TagFile& file, size_t window)
{
    if (file.Size() == 0)
        return {};
    unsigned char header[kHeaderSize] = {};
    size_t tagSize = 0;
    if (file.ReadAt(0, header, kHeaderSize) == kHeaderSize)
        tagSize = Id3v2TagLength(header).value_or(0);
    // Never more than the file holds, whatever the header claims.
    std::vector<char> head(static_cast<size_t>(std::min<uint64_t>(tagSize + window, file.Size())));
    head.resize(file.ReadAt(0, head.data(), head.size()));
    return head;
}
