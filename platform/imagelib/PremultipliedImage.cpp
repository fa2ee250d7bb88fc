/*
 * Turns a rectangle of a CxImage into packed 32-bit pixels with the colours already scaled by
 * alpha. PremultiplyRows reads whole rows for two layouts and refuses the rest, for which
 * PremultiplyPixels gets the same result through the image's pixel getters. PremultiplyRows needs
 * part to lie inside the image, as it steps along the row pointers without further checks.
 */
#include "platform/imagelib/PremultipliedImage.h"

#include <array>
#include <cstring>

namespace quorix::imagelib {

namespace {

RGBQUAD Premultiplied(RGBQUAD c, unsigned alpha)
{
    // Division rounds down: 200 at alpha 128 gives 25600 / 255 = 100, while alpha 255 leaves a
    // colour unchanged.
    return RGBQUAD{static_cast<BYTE>(c.rgbBlue * alpha / 255), static_cast<BYTE>(c.rgbGreen * alpha / 255),
                   static_cast<BYTE>(c.rgbRed * alpha / 255), static_cast<BYTE>(alpha)};
}

void Put(RGBQUAD c, BYTE* out) { std::memcpy(out, &c, sizeof c); }

// The 256 indices as GetPixelColor reads them (black past the palette's end),
// already premultiplied by the transparent index when there is no alpha channel.
std::array<RGBQUAD, 256> IndexColours(const CxImage& image)
{
    const std::vector<RGBQUAD>& palette = image.GetPalette();
    std::array<RGBQUAD, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        RGBQUAD c = i < palette.size() ? palette[i] : RGBQUAD{0, 0, 0, 0};
        c.rgbReserved = 0;
        // With an alpha channel the scaling must wait for each pixel's own alpha; without one it
        // depends on the index alone and is done once for all 256.
        colours[i] = image.AlphaIsValid()
                         ? c
                         : Premultiplied(c, static_cast<long>(i) == image.GetTransIndex() ? 0u : 255u);
    }
    return colours;
}

}  // namespace

void PremultiplyPixels(const CxImage& image, const RECT& part, BYTE* out)
{
    for (LONG row = part.top; row < part.bottom; ++row)
        for (LONG col = part.left; col < part.right; ++col, out += 4) {
            const RGBQUAD c = image.GetPixelColor(col, row, true);
            const unsigned a = image.AlphaIsValid()
                                   ? c.rgbReserved
                                   : (image.GetPixelIndex(col, row) == image.GetTransIndex() ? 0u : 255u);
            Put(Premultiplied(c, a), out);
        }
}

bool PremultiplyRows(const CxImage& image, const RECT& part, BYTE* out)
{
    const WORD bpp = image.GetBpp();
    if (bpp != 8 && !(bpp == 24 && image.AlphaIsValid()))
        return false;
    const size_t width = static_cast<size_t>(part.right - part.left);
    std::array<RGBQUAD, 256> colours;
    if (bpp == 8)
        colours = IndexColours(image);
    for (LONG row = part.top; row < part.bottom; ++row, out += 4 * width) {
        const BYTE* bits = image.GetBits(static_cast<DWORD>(row)) + static_cast<size_t>(part.left) * (bpp / 8);
        // Null when the image has no alpha channel; a 24-bit image got past the check above only
        // by having one. Both pointers are fetched anew for each row because the rows of bits are
        // padded.
        const BYTE* alpha = image.AlphaGetPointer(part.left, row);
        if (bpp == 24) {
            for (size_t i = 0; i < width; ++i, bits += 3)
                Put(Premultiplied(RGBQUAD{bits[0], bits[1], bits[2], 0}, alpha[i]), out + 4 * i);
        } else if (alpha) {
            for (size_t i = 0; i < width; ++i)
                Put(Premultiplied(colours[bits[i]], alpha[i]), out + 4 * i);
        } else {
            for (size_t i = 0; i < width; ++i)
                Put(colours[bits[i]], out + 4 * i);
        }
    }
    return true;
}

}  // namespace quorix::imagelib
