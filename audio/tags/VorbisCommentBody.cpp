/*
 * Splits the body of a Vorbis comment header into views by walking one offset through the bytes,
 * without copying any text.
 */
#include "audio/tags/VorbisCommentBody.h"

#include <cstdint>

std::optional<VorbisCommentBody> ParseVorbisCommentBody(const unsigned char* bytes, size_t size)
{
    // Never exceeds size, so size - at cannot wrap; comparing a length with that remainder also
    // avoids the overflow that at + length could meet.
    size_t at = 0;
    const auto number = [&](uint32_t& value) {
        if (size - at < 4)
            return false;
        value = uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
                (uint32_t{bytes[at + 3]} << 24);
        at += 4;
        return true;
    };
    const auto text = [&](std::string_view& view) {
        uint32_t length = 0;
        if (!number(length) || size - at < length)
            return false;
        view = std::string_view(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        return true;
    };
    VorbisCommentBody body;
    uint32_t count = 0;
    if (!text(body.vendor) || !number(count))
        return std::nullopt;
    // Each entry takes at least its length's four bytes: a count beyond that is damage, found before any allocation.
    if (count > (size - at) / 4)
        return std::nullopt;
    body.entries.resize(count);
    for (std::string_view& entry : body.entries)
        if (!text(entry))
            return std::nullopt;
    return body;
}
