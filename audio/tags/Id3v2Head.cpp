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
    if (file.ReadAt(0, header, kHeaderSize) == kHeaderSize && header[0] == 'I' && header[1] == 'D' &&
        header[2] == '3') {
        // Only ID3v2.4 has a footer.
        if (const auto body = Id3SyncSafe(header + 6))
            tagSize = kHeaderSize + *body + (header[3] == 4 && (header[5] & 0x10) ? kHeaderSize : 0);
    }
    // Never more than the file holds, whatever the header claims.
    std::vector<char> head(static_cast<size_t>(std::min<uint64_t>(tagSize + window, file.Size())));
    head.resize(file.ReadAt(0, head.data(), head.size()));
    return head;
}
