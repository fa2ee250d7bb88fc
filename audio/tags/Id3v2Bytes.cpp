/*
 * Converts between numbers or byte strings and their ID3v2 forms, and inflates zlib data under a
 * limit. The integer writers fill from the last byte backwards and drop high bits that do not fit,
 * so callers check ranges first. The two unsynchronisation functions undo each other, which lets a
 * tag be read, changed and written back. Id3Inflate works in pieces and reports how much came out
 * even when it fails, so that its caller can charge for it.
 */
#include "audio/tags/Id3v2Bytes.h"

#include <zlib.h>

#include <climits>

// The bytes 00 00 01 02 give 258. There is no bounds check: count bytes must be readable.
size_t Id3BigEndian(const unsigned char* bytes, int count)
{
    size_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// 257 becomes 00 00 02 01, because 257 is 2 * 128 + 1. Four bytes hold 28 bits, five hold 35.
std::string Id3SyncSafeBytes(size_t value, int count)
{
    std::string bytes(static_cast<size_t>(count), '\0');
    for (int i = count - 1; i >= 0; --i, value >>= 7)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0x7F);
    return bytes;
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
        // Just one zero is skipped, so FF 00 00 gives FF 00, the form before Id3Unsynchronise.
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
        // FF FB becomes FF 00 FB and FF 00 becomes FF 00 00, since a reader would otherwise drop
        // the real zero. FF 41 stays. A last FF gets a zero because the byte that follows in the
        // file is not known here.
        if (last || bytes[i + 1] == '\0' || static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)
            out.push_back('\0');
    }
    return out;
}

namespace {

class Inflater {
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    // A copy would share zlib's internal state, and both destructors would end it.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool Ready() const { return m_ready; }
    z_stream& Stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

}  // namespace

std::optional<std::string> Id3Inflate(std::string_view bytes, size_t limit, size_t& inflated)
{
    inflated = 0;
    Inflater inflater;
    if (!inflater.Ready() || bytes.size() > UINT_MAX)
        return std::nullopt;
    z_stream& z = inflater.Stream();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    // The output grows with what the stream really holds, never by a size the file claims.
    std::string content;
    char piece[16384];
    for (;;) {
        // One byte past the limit tells that the stream holds more; no more is inflated.
        const size_t left = limit - content.size();
        // With a limit of 20000 the first piece may take 16384 bytes and the second 3617, one more
        // than the 3616 left. Room is at least 1, so a stream that ends exactly at the limit can
        // still report its end.
        const size_t room = left < sizeof piece ? left + 1 : sizeof piece;
        z.next_out = reinterpret_cast<Bytef*>(piece);
        z.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        const size_t got = room - z.avail_out;
        inflated += got;
        if (got > left)
            return std::nullopt;
        content.append(piece, got);
        if (result == Z_STREAM_END)
            return content;
        // A stream cut short (no more input) or damaged.
        if (result != Z_OK)
            return std::nullopt;
    }
}
