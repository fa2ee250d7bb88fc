#pragma once
// Inside our GDI: uniform pixel access to bitmaps of 1, 4, 8, 24 and 32 bits.
// A pixel value is the 32-bit word as a 32-bit DIB stores it: 0xAARRGGBB.

#include "platform/win32/gdi/GdiObject.h"

#include <cstdint>

namespace quorix::gdi {

constexpr uint32_t ColorToPixel(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF PixelToColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

struct Surface {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bpp = 0;
    bool topDown = true;
    const RGBQUAD* palette = nullptr;
    int paletteSize = 0;
    bool greyPalette = false;  // entry i is (i, i, i): indices are grey levels

    Surface() = default;
    explicit Surface(const BitmapObject& b);
    // Caller memory described by a DIB header (SetDIBitsToDevice, StretchDIBits).
    static bool FromDib(const BITMAPINFO* bmi, const void* bits, UINT usage, Surface& out);

    bool Valid() const { return bits && width > 0 && height > 0; }
    BYTE* Row(int y) const { return bits + static_cast<ptrdiff_t>(topDown ? y : height - 1 - y) * stride; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    uint32_t Read(int x, int y) const
    {
        const BYTE* row = Row(y);
        switch (bpp) {
        case 32: return *reinterpret_cast<const uint32_t*>(row + x * 4);
        case 24: {
            const BYTE* p = row + x * 3;
            return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
        }
        default: return IndexColor(ReadIndex(x, y));
        }
    }

    void Write(int x, int y, uint32_t px) const
    {
        BYTE* row = Row(y);
        switch (bpp) {
        case 32: *reinterpret_cast<uint32_t*>(row + x * 4) = px; break;
        case 24: {
            BYTE* p = row + x * 3;
            p[0] = static_cast<BYTE>(px);
            p[1] = static_cast<BYTE>(px >> 8);
            p[2] = static_cast<BYTE>(px >> 16);
            break;
        }
        default: WriteIndex(x, y, NearestIndex(px)); break;
        }
    }

    int ReadIndex(int x, int y) const
    {
        const BYTE* row = Row(y);
        switch (bpp) {
        case 8: return row[x];
        case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        default: return 0;
        }
    }

    void WriteIndex(int x, int y, int index) const
    {
        BYTE* row = Row(y);
        switch (bpp) {
        case 8: row[x] = static_cast<BYTE>(index); break;
        case 4: {
            BYTE& b = row[x >> 1];
            b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (index << 4));
            break;
        }
        case 1: {
            BYTE& b = row[x >> 3];
            const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            b = index ? (b | bit) : (b & ~bit);
            break;
        }
        default: break;
        }
    }

    uint32_t IndexColor(int index) const;
    int NearestIndex(uint32_t px) const;
};

// The 256 ternary raster operations on pixel words: bit i of the code decides the
// result for pattern bit (i >> 2), source bit (i >> 1) & 1 and destination bit i & 1.
inline uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x33: return ~s;
    case 0x22: return d & ~s;
    case 0x11: return ~(s | d);
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xAA: return d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// ROP3 codes that read the source or the pattern.
inline bool RopUsesSource(BYTE code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool RopUsesPattern(BYTE code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Exact rounding division by 255 for products of two bytes.
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

}  // namespace quorix::gdi
