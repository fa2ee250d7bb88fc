#pragma once
// An image's pixels as AlphaBlend takes them: 32-bit, blue green red alpha, the
// colours times the alpha channel, or times 0 or 255 by the transparent index
// when there is no alpha channel.

#include "platform/imagelib/xImage.h"

namespace quorix::imagelib {

// The part of the image (columns left..right, rows top..bottom counted from the
// bottom as the bits are stored) into out, one row of 4 * (right - left) bytes
// after another, the bottom row first. Pixel by pixel: any image.
void PremultiplyPixels(const CxImage& image, const RECT& part, BYTE* out);
// The same pixels a row at a time, reading the bits directly: 8-bit images, and
// 24-bit ones with an alpha channel; false, with nothing written, for the others.
bool PremultiplyRows(const CxImage& image, const RECT& part, BYTE* out);

}  // namespace quorix::imagelib
