#include "audio/tags/Id3v2Head.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 10;

size_t BigEndian32(const unsigned char* p)
{
    return (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
}

size_t SyncSafe32(const unsigned char* p)
{
    return (size_t{p[0] & 0x7Fu} << 21) | (size_t{p[1] & 0x7Fu} << 14) | (size_t{p[2] & 0x7Fu} << 7) | (p[3] & 0x7Fu);
}

}  // namespace

bool IsId3v2TagSafe(const unsigned char* tag, size_t size)
{
    if (size < kHeaderSize)
        return true;
    const unsigned version = tag[3];
    if (version < 3)
        return true;  // ID3v2.2 frames carry no compression
    std::vector<unsigned char> body(tag + kHeaderSize, tag + size);
    if (tag[5] & 0x80) {
        // Undo the tag-wide unsynchronisation, as id3lib does before reading frames.
        std::vector<unsigned char> plain;
        for (size_t i = 0; i < body.size(); ++i) {
            plain.push_back(body[i]);
            if (body[i] == 0xFF && i + 1 < body.size() && body[i + 1] == 0x00)
                ++i;
        }
        body.swap(plain);
    }
    // Every place that id3lib could take for the header of a compressed frame
    // counts, wherever its frame walk would resynchronise.
    const unsigned char compressedFlag = version == 4 ? 0x08 : 0x80;
    auto isIdChar = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    for (size_t at = 0; at + kHeaderSize <= body.size(); ++at) {
        const unsigned char* frame = body.data() + at;
        if (!(frame[9] & compressedFlag) || !isIdChar(frame[0]) || !isIdChar(frame[1]) || !isIdChar(frame[2]) ||
            !isIdChar(frame[3]))
            continue;
        const size_t left = body.size() - at - kHeaderSize;
        if (BigEndian32(frame + 4) <= left || SyncSafe32(frame + 4) <= left)
            return false;
    }
    return true;
}

std::vector<char> ReadId3v2Head(const char* path, size_t window, bool* unsafe)
{
    return ReadId3v2Head(TagFile(path), window, unsafe);
}

std::vector<char> ReadId3v2Head(const TagFile& file, size_t window, bool* unsafe)
{
    if (unsafe)
        *unsafe = false;
    if (file.Size() == 0)
        return {};
    unsigned char header[kHeaderSize] = {};
    size_t tagSize = 0;
    if (file.ReadAt(0, header, kHeaderSize) == kHeaderSize && header[0] == 'I' && header[1] == 'D' &&
        header[2] == '3' && (header[6] | header[7] | header[8] | header[9]) < 0x80)
        tagSize = kHeaderSize + SyncSafe32(header + 6) + ((header[5] & 0x10) ? kHeaderSize : 0);
    // Never more than the file holds, whatever the header claims.
    std::vector<char> head(static_cast<size_t>(std::min<uint64_t>(tagSize + window, file.Size())));
    head.resize(file.ReadAt(0, head.data(), head.size()));
    // id3lib may read past a tag's declared size, so all that it would be given is checked.
    if (unsafe)
        *unsafe = tagSize > 0 && !IsId3v2TagSafe(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    return head;
}
