#pragma once
// Rows of pixels that an effect writes straight into: the DIB section
// selected into its device context, or a 24-bit picture of its own. The
// analyzer's blocks are many short runs; written here they cost a store per
// pixel, where a picture blitted through a key colour went over every pixel
// of the area twice more each frame.

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>

class CBitmap_24bit;

namespace xvf {

// A colour as a 32-bit frame holds it: blue in the low byte, 0 in the high one.
constexpr uint32_t PixelOf(COLORREF color)
{
    return (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
           GetBValue(color);
}

class PixelRows {
public:
    // The bitmap of the context, when it is a 24- or 32-bit DIB section over
    // at least width x height that the context draws on unmoved, unscaled
    // and unclipped there; false otherwise (draw through the context then).
    static bool OfContext(HDC dc, int width, int height, PixelRows& rows);
    // The picture's own pixels; none (every Fill ignored) before it is created.
    static PixelRows OfPicture(const CBitmap_24bit& picture);

    // The same pixels with row `top` as row 0.
    PixelRows From(int top) const;
    // `count` pixels of the colour from (x, y) on. A 32-bit pixel gets 0 in
    // its fourth byte, as a 24-bit picture blitted onto it would give it.
    void Fill(int x, int y, int count, COLORREF color) const;
    // A width x height rectangle of the colour from (x, y).
    void FillRect(int x, int y, int width, int height, COLORREF color) const;
    // From row y over `height` rows, blocks `block` rows high with a one-row
    // gap after each, `width` pixels from x: a column of the analyzer's bars.
    void FillBlocks(int x, int y, int width, int height, int block, COLORREF color) const;
    // `count` pixels in a 32-bit frame's own layout (see PixelOf) from (x, y) on.
    void Copy(int x, int y, const uint32_t* source, int count) const;

private:
    BYTE* Pixel(int x, int y) const { return m_first + y * m_stride + static_cast<ptrdiff_t>(x) * m_bytes; }

    BYTE* m_first = nullptr;  // row 0
    ptrdiff_t m_stride = 0;   // from a row to the one below it
    int m_bytes = 0;          // per pixel: 3 or 4
};

}  // namespace xvf
