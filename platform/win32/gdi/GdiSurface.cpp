/*
 * Gives pixel memory of several depths one colour interface. A Surface is filled from a
 * BitmapObject or from a caller's DIB header, and points at their pixels and palette without
 * copying, so both must outlive it. At 8 bits and below, Read goes through IndexColor to turn a
 * stored index into a colour, and Write goes through NearestIndex for the way back.
 */
#include "platform/win32/gdi/GdiSurface.h"

#include <climits>
#include <limits>
#include <cstdlib>

namespace quorix::gdi {
namespace {

bool IsGreyPalette(const RGBQUAD* palette, int size)
{
    // Only a full table counts, so that each level from 0 to 255 can serve as an index.
    if (size != 256)
        return false;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = palette[i];
        if (q.rgbBlue != i || q.rgbGreen != i || q.rgbRed != i)
            return false;
    }
    return true;
}

}  // namespace

Surface::Surface(const BitmapObject& b)
    : bits(b.bits), width(b.width), height(b.height), stride(b.stride), bpp(b.bpp), topDown(b.topDown),
      palette(b.palette.empty() ? nullptr : b.palette.data()), paletteSize(static_cast<int>(b.palette.size())),
      greyPalette(IsGreyPalette(palette, paletteSize))
{
}

bool Surface::FromDib(const BITMAPINFO* bmi, const void* data, UINT usage, Surface& out)
{
    if (!bmi || !data || usage != DIB_RGB_COLORS)
        return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    // The smallest LONG is refused because std::abs has no positive value to return for it.
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return false;
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
        return false;
    out = Surface{};
    out.bits = static_cast<BYTE*>(const_cast<void*>(data));
    out.width = h.biWidth;
    out.height = std::abs(h.biHeight);
    out.bpp = h.biBitCount;
    // Rows are padded to 32 bits: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16 bytes.
    out.stride = static_cast<int>(((int64_t{h.biWidth} * h.biBitCount + 31) / 32) * 4);
    out.topDown = h.biHeight < 0;
    if (out.bpp <= 8) {
        const int maxEntries = 1 << out.bpp;
        out.palette = bmi->bmiColors;
        out.paletteSize = h.biClrUsed ? std::min<int>(static_cast<int>(h.biClrUsed), maxEntries) : maxEntries;
        out.greyPalette = IsGreyPalette(out.palette, out.paletteSize);
    }
    return true;
}

uint32_t Surface::IndexColor(int index) const
{
    if (!palette || index >= paletteSize)
        return 0;
    const RGBQUAD& q = palette[index];
    return q.rgbBlue | (q.rgbGreen << 8) | (static_cast<uint32_t>(q.rgbRed) << 16);
}

int Surface::NearestIndex(uint32_t px) const
{
    const int r = (px >> 16) & 0xFF;
    const int g = (px >> 8) & 0xFF;
    const int b = px & 0xFF;
    // The rounded mean is the index itself: (10, 11, 12) gives 34 / 3 = 11, and white 766 / 3 =
    // 255.
    if (greyPalette)
        return (r + g + b + 1) / 3;
    if (!palette)
        return (r + g + b) >= 384 ? 1 : 0;
    // Smallest squared RGB distance; among equally near entries the first wins.
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < paletteSize; ++i) {
        const RGBQUAD& q = palette[i];
        const int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return best;
}

}  // namespace quorix::gdi
