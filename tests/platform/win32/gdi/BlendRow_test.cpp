#include "platform/win32/gdi/BlendRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using quorix::gdi::BlendPremultipliedRow;
using quorix::gdi::ScalePixel;

namespace {

// The blend as it is defined, one pixel at a time.
uint32_t Reference(uint32_t source, uint32_t target, uint32_t constant)
{
    const uint32_t p = constant == 255 ? source : ScalePixel(source, constant);
    const uint32_t a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0 && p == 0)
        return target;
    return p + ScalePixel(target, 255 - a);
}

}  // namespace

// Rows of every length up to a few wide steps, with alphas at the ends of
// their range and sources that are not premultiplied (their channels exceed
// their alpha and carry into the next, as whole words do).
TEST(BlendRow, EveryPixelIsBlendedAsOnePixelAloneWouldBe)
{
    std::mt19937 random(7);
    const uint32_t alphas[] = {0, 1, 127, 128, 254, 255};
    for (const uint32_t constant : {0u, 1u, 77u, 128u, 254u, 255u})
        for (int count = 0; count <= 13; ++count) {
            std::vector<uint32_t> source(static_cast<size_t>(count)), target(source.size());
            for (size_t i = 0; i < source.size(); ++i) {
                const uint32_t alpha = i % 3 == 0 ? alphas[random() % 6] : random() % 256;
                const uint32_t rgb = random() & 0xFFFFFF;
                source[i] = (alpha << 24) | (i % 2 ? rgb : ScalePixel(rgb, alpha));
                target[i] = random();
            }
            std::vector<uint32_t> blended = target;
            BlendPremultipliedRow(source.data(), blended.data(), count, constant);
            for (size_t i = 0; i < source.size(); ++i)
                ASSERT_EQ(blended[i], Reference(source[i], target[i], constant))
                    << "constant " << constant << ", pixel " << i << " of " << count;
        }
}
