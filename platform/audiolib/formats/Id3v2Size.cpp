/*
 * Computes an ID3v2 tag's full length from its header, whose size field keeps seven bits per byte.
 */
#include "platform/audiolib/formats/Id3v2Size.h"

std::optional<size_t> Id3SyncSafe(const unsigned char* bytes, int count)
{
    size_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] & 0x80)
            return std::nullopt;
        // Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so that tag is 267 bytes long, or 277 with a
        // footer.
        value = (value << 7) | bytes[i];
    }
    return value;
}

std::optional<size_t> Id3v2TagLength(const unsigned char header[10])
{
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3')
        return 0;
    const auto body = Id3SyncSafe(header + 6);
    if (!body)
        return std::nullopt;
    // Only ID3v2.4 has a footer.
    return 10 + *body + (header[3] == 4 && (header[5] & 0x10) ? 10 : 0);
}
