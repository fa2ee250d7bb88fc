#pragma once
// Hand-built XPL files of every version, byte by byte, for the playlist-file tests.

#include "platform/mfc/Afx.h"

#include <bit>
#include <cstdint>
#include <string>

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

}  // namespace quorix::test
