// The blend of premultiplied 32-bit pixels over 32-bit ones, a row at a time.
#pragma once

#include <cstdint>

namespace quorix::gdi {

// All four channels of a pixel times f / 255 (rounded), two channels per multiply.
inline uint32_t ScalePixel(uint32_t p, uint32_t f)
{
    uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// target = source * constant + target * (1 - source alpha * constant), each
// channel rounded as ScalePixel rounds and the sum added as whole words, as a
// pixel-by-pixel blend gives it.
void BlendPremultipliedRow(const uint32_t* source, uint32_t* target, int count, uint32_t constant);

}  // namespace quorix::gdi
