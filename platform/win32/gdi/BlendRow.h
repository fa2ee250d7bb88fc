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

// The instructions a row is worked with: the bytes are the same whichever
// runs, only the speed differs.
enum class RowInstructions { kScalar, kSse2, kAvx2 };

// The widest this processor runs (SSE2 at least on x86-64).
RowInstructions WidestRowInstructions();

// target = source * constant + target * (1 - source alpha * constant), each
// channel rounded as ScalePixel rounds and the sum added as whole words, as a
// pixel-by-pixel blend gives it. Without the first argument: the widest
// instructions; one wider than WidestRowInstructions() is not asked for.
void BlendPremultipliedRow(const uint32_t* source, uint32_t* target, int count, uint32_t constant);
void BlendPremultipliedRow(RowInstructions with, const uint32_t* source, uint32_t* target, int count,
                           uint32_t constant);

// target = ScalePixel(source, constant): what the blend gives over clear pixels.
void ScalePremultipliedRow(const uint32_t* source, uint32_t* target, int count, uint32_t constant);
void ScalePremultipliedRow(RowInstructions with, const uint32_t* source, uint32_t* target, int count,
                           uint32_t constant);

}  // namespace quorix::gdi
