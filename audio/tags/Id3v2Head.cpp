#include "audio/tags/Id3v2Head.h"

#include <cstdio>
#include <memory>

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
    for (size_t at = 0; at + kHeaderSize <= body.size();) {
        const unsigned char* frame = body.data() + at;
        if (frame[0] == 0)
            break;  // padding
        const size_t frameSize = version == 4 ? SyncSafe32(frame + 4) : BigEndian32(frame + 4);
        const bool compressed = version == 4 ? (frame[9] & 0x08) != 0 : (frame[9] & 0x80) != 0;
        // id3lib allocates what a compressed frame declares and crashes on bad
        // zlib data; such frames are rare enough that the tag is left unread.
        if (compressed)
            return false;
        if (frameSize > body.size() - at - kHeaderSize)
            break;
        at += kHeaderSize + frameSize;
    }
    return true;
}

std::vector<char> ReadId3v2Head(const char* path, size_t window, bool* unsafe)
{
    if (unsafe)
        *unsafe = false;
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return {};
    const long fileSize = std::ftell(file.get());
    std::rewind(file.get());
    if (fileSize <= 0)
        return {};
    unsigned char header[kHeaderSize] = {};
    size_t tagSize = 0;
    if (std::fread(header, 1, kHeaderSize, file.get()) == kHeaderSize && header[0] == 'I' && header[1] == 'D' &&
        header[2] == '3' && (header[6] | header[7] | header[8] | header[9]) < 0x80)
        tagSize = kHeaderSize + SyncSafe32(header + 6) + ((header[5] & 0x10) ? kHeaderSize : 0);
    // Never more than the file holds, whatever the header claims.
    std::vector<char> head(std::min(tagSize + window, static_cast<size_t>(fileSize)));
    std::rewind(file.get());
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    if (tagSize > 0 &&
        !IsId3v2TagSafe(reinterpret_cast<const unsigned char*>(head.data()), std::min(tagSize, head.size()))) {
        if (unsafe)
            *unsafe = true;
        head.erase(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(std::min(tagSize, head.size())));
    }
    return head;
}
