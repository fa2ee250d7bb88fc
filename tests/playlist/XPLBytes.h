#pragma once
// Hand-built XPL files of every version, byte by byte, for the playlist-file tests.

#include "platform/mfc/Afx.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace quorix::test {

class XPLBytes {
public:
    XPLBytes& U8(uint8_t v) { return Raw(v, 1); }
    XPLBytes& I16(int16_t v) { return Raw(static_cast<uint16_t>(v), 2); }
    XPLBytes& I32(int32_t v) { return Raw(static_cast<uint32_t>(v), 4); }
    XPLBytes& I64(int64_t v) { return Raw(static_cast<uint64_t>(v), 8); }
    XPLBytes& F32(float v) { return Raw(std::bit_cast<uint32_t>(v), 4); }
    XPLBytes& Zeros(size_t n)
    {
        bytes.append(n, '\0');
        return *this;
    }
    // The archive's string: one length byte below 255, else 0xFF and a 16-bit length.
    XPLBytes& Str(const std::string& s)
    {
        if (s.size() < 255)
            U8(static_cast<uint8_t>(s.size()));
        else
            U8(0xFF).Raw(s.size(), 2);
        bytes += s;
        return *this;
    }
    XPLBytes& Append(const std::string& more)
    {
        bytes += more;
        return *this;
    }

    std::string bytes;

private:
    XPLBytes& Raw(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
};

// The record fields after the path that every version stores (format code to year).
inline XPLBytes& CommonFields(XPLBytes& b, const char* title)
{
    return b.U8(1).I64(1000).I64(2000).F32(125.0f).I16(192).Str(title).Str("Artist").Str("Album").Str("1999").Str("3");
}

// One file of an older version: its version and one song record of path
// "/m/a.mp3", year "1999", favourite, length 125 s.
struct OldVersion {
    int32_t major;
    int32_t minor;
    std::string songBlock;
    int32_t count;
};

inline std::vector<OldVersion> OldVersions()
{
    XPLBytes r111, r110_3, r110_2, r110_1, r109, r105;
    CommonFields(r111.Str("/m/a.mp3").Str("list").Str("song").Str("splash").Str("group").Str("group | song").U8(0x11).I32(-1),
                 "T111")
        .Str("Rock");
    CommonFields(r110_3.Str("/m/a.mp3").U8(0x15).I32(-1), "T110_3").Str("Rock");
    CommonFields(r110_2.Str("/m/a.mp3").I32(-1), "T110_2").Str("Rock").I32(0).I32(1).I32(1);
    CommonFields(r110_1.Str("/m/a.mp3"), "T110_1").Str("Rock").I32(0).I32(1).I32(0);
    CommonFields(r109.Str("/m/a.mp3"), "T109").I32(0).I32(1).I32(0);
    CommonFields(r105.I32(99).Str("/m/a.mp3"), "T105").Str("dropped").I32(1).I32(0);
    return {
        {111, 1, r111.bytes, 1}, {110, 3, r110_3.bytes, 1}, {110, 2, r110_2.bytes, 1},
        {110, 1, r110_1.bytes, 1}, {109, 1, r109.bytes, 1},  {105, 1, r105.bytes, 1},
    };
}

// The whole file: played index, position 4096, pitch 1.5, repeat set, the
// title formats "%artist" and "%title" where the version has them.
inline std::string OldFile(const OldVersion& v, int32_t playedIndex, bool paused)
{
    XPLBytes b;
    b.Append(std::string("XPL\0", 4)).I32(v.major).I32(v.minor);
    if (v.major == 105) {
        b.I32(static_cast<int32_t>(v.songBlock.size())).I32(v.count).U8(1).Zeros(3).I32(playedIndex).Zeros(4);
        b.I64(4096).F32(1.5f).U8(paused).U8(1).Zeros(2).I32(-1).I32(0).I32(0).Zeros(4);
        return b.Append(v.songBlock).bytes;
    }
    const bool formats = v.major >= 110;
    XPLBytes block;
    block.Str("%artist").Str("%title");
    b.I32(0).I32(0);
    if (formats)
        b.I32(static_cast<int32_t>(block.bytes.size()));
    b.I32(static_cast<int32_t>(v.songBlock.size())).I32(v.count).I32(1).I32(playedIndex);
    if (!formats)
        b.Zeros(4);
    b.I64(4096).F32(1.5f).U8(paused).U8(1).Zeros(2).I32(-1).I32(0).I32(0).Zeros(4);
    if (formats)
        b.Append(block.bytes);
    return b.Append(v.songBlock).bytes;
}

}  // namespace quorix::test
