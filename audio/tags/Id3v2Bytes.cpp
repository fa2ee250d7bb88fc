#include "audio/tags/Id3v2Bytes.h"

size_t Id3BigEndian(const unsigned char* bytes, int count)
{
    size_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

std::optional<size_t> Id3SyncSafe(const unsigned char* bytes, int count)
{
    size_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] & 0x80)
            return std::nullopt;
        value = (value << 7) | bytes[i];
    }
    return value;
}

std::string Id3SyncSafeBytes(size_t value, int count)
{
    std::string bytes(static_cast<size_t>(count), '\0');
    for (int i = count - 1; i >= 0; --i, value >>= 7)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0x7F);
    return bytes;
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

std::string Id3BigEndianBytes(size_t value, int count)
{
    std::string bytes(static_cast<size_t>(count), '\0');
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

std::string Id3Deunsynchronise(const std::string& bytes)
{
    std::string plain;
    plain.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        plain.push_back(bytes[i]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return plain;
}

std::string Id3Unsynchronise(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 64);
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        if (static_cast<unsigned char>(bytes[i]) != 0xFF)
            continue;
        const bool last = i + 1 == bytes.size();
        if (last || bytes[i + 1] == '\0' || static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)
            out.push_back('\0');
    }
    return out;
}
