#pragma once
// Rows of pixels that an effect writes straight into: the DIB section
// selected into its device context, or a 24-bit picture of its own. The
// analyzer's blocks are many short runs; written here they cost a store per
// pixel, where a picture blitted through a key colour went over every pixel
// of the area twice more each frame.

#include "platform/win32/Types.h"

#include <cstddef>

class CBitmap_24bit;

namespace xvf {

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

private:
    BYTE* m_first = nullptr;  // row 0
    ptrdiff_t m_stride = 0;   // from a row to the one below it
    int m_bytes = 0;          // per pixel: 3 or 4
};

}  // namespace xvf
