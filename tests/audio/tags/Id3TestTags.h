#pragma once
// ID3v2 tags made byte by byte for the tests and benchmarks of the tag code:
// frames of every version, compressed ones with the size they declare, and
// zlib streams of any length made without holding what they inflate to.

#include "audio/tags/Id3v2Bytes.h"
#include "audio/tags/Id3v2Tag.h"
#include "tests/TestFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorix::test {

// An ID3v2 frame of this version; format is the second flag byte (none in ID3v2.2).
inline std::string Frame(int version, const std::string& id, const std::string& data, unsigned char format = 0)
{
    if (version == 2)
        return id + Id3BigEndianBytes(data.size(), 3) + data;
    const std::string size = version == 3 ? Id3BigEndianBytes(data.size(), 4) : Id3SyncSafeBytes(data.size());
    return id + size + '\0' + static_cast<char>(format) + data;
}

// A tag of this version holding the frames and 64 bytes of padding.
inline std::string Tag(int version, const std::string& frames)
{
    return std::string("ID3") + static_cast<char>(version) + '\0' + '\0' + Id3SyncSafeBytes(frames.size() + 64) +
           frames + std::string(64, '\0');
}

// An ID3v2.3 tag holding a front cover of this many bytes (a JPEG's start,
// then bytes that vary as a picture's do), as taggers write one.
inline std::string CoverTag(size_t bytes)
{
    std::string picture = "\xFF\xD8\xFF\xE0";
    for (uint32_t seed = 1; picture.size() < bytes;) {
        seed = seed * 1103515245 + 12345;
        picture += static_cast<char>(seed >> 16);
    }
    return Tag(3, Frame(3, "APIC", std::string("\0image/jpeg\0\x03\0", 14) + picture));
}

inline std::vector<Id3v2Tag::Frame> FramesOf(const std::filesystem::path& mp3)
{
    const std::string bytes = ReadBytes(mp3);
    std::string why;
    const auto tag = Id3v2Tag::Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), why);
    return tag ? tag->Frames() : std::vector<Id3v2Tag::Frame>{};
}

inline std::string Deflated(const std::string& content)
{
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
             static_cast<uLong>(content.size()));
    packed.resize(size);
    return packed;
}

// A zlib stream of the prefix and then count bytes of fill, made a piece at a time.
inline std::string DeflatedRun(const std::string& prefix, size_t count, char fill)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string out;
    char buffer[1 << 16];
    auto feed = [&](const char* data, size_t size, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(prefix.data(), prefix.size(), count == 0 ? Z_FINISH : Z_NO_FLUSH);
    const std::string piece(1 << 20, fill);
    for (size_t left = count; left > 0;) {
        const size_t size = std::min(left, piece.size());
        left -= size;
        feed(piece.data(), size, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&z);
    return out;
}

// A compressed frame's data and format flags from its zlib stream, declaring this size once inflated:
// ID3v2.3 puts the size (and then the group id) before the stream, ID3v2.4 the group id and then the data
// length indicator (28 bits).
inline std::pair<std::string, unsigned char> CompressedStream(int version, const std::string& stream,
                                                              size_t declared, bool grouped)
{
    const std::string group = grouped ? std::string("\x07", 1) : std::string();
    if (version == 3)
        return {Id3BigEndianBytes(declared, 4) + group + stream, static_cast<unsigned char>(grouped ? 0xA0 : 0x80)};
    return {group + Id3SyncSafeBytes(declared) + stream, static_cast<unsigned char>(grouped ? 0x49 : 0x09)};
}

inline std::pair<std::string, unsigned char> Compressed(int version, const std::string& content, size_t declared,
                                                        bool grouped)
{
    return CompressedStream(version, Deflated(content), declared, grouped);
}

// A compressed frame's data and format flags whose content is the prefix and then count bytes of fill,
// declaring that size (as far as ID3v2.4's 28 bits reach).
inline std::pair<std::string, unsigned char> Inflating(int version, const std::string& prefix, size_t count,
                                                       char fill)
{
    const size_t size = prefix.size() + count;
    return CompressedStream(version, DeflatedRun(prefix, count, fill),
                            version == 4 ? std::min<size_t>(size, 0x0FFFFFFF) : size, false);
}

}  // namespace quorix::test
