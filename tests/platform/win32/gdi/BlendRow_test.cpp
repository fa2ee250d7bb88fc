#include "platform/win32/gdi/BlendRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using quorix::gdi::BlendPremultipliedRow;
using quorix::gdi::RowInstructions;
using quorix::gdi::ScalePixel;
using quorix::gdi::ScalePremultipliedRow;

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

// Every set of instructions this processor runs, narrowest first.
std::vector<RowInstructions> Runnable()
{
    std::vector<RowInstructions> sets;
    for (const RowInstructions with : {RowInstructions::kScalar, RowInstructions::kSse2, RowInstructions::kAvx2})
        if (with <= quorix::gdi::WidestRowInstructions())
            sets.push_back(with);
    return sets;
}

// Rows of every length up to a few of the widest steps, with alphas at the
// ends of their range, runs of clear pixels, and sources that are not
// premultiplied (their channels exceed their alpha and carry into the next,
// as whole words do).
struct Rows {
    std::mt19937 random{7};
    std::vector<uint32_t> source, target;

    void Make(int count)
    {
        const uint32_t alphas[] = {0, 1, 127, 128, 254, 255};
        source.assign(static_cast<size_t>(count), 0);
        target.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            const uint32_t alpha = i % 3 == 0 ? alphas[random() % 6] : random() % 256;
            const uint32_t rgb = random() & 0xFFFFFF;
            if ((i / 8) % 3 != 1)
                source[i] = (alpha << 24) | (i % 2 ? rgb : ScalePixel(rgb, alpha));
            target[i] = random();
        }
    }
};

constexpr int kLongestRow = 35;

}  // namespace

TEST(BlendRow, EveryPixelIsBlendedAsOnePixelAloneWouldBe)
{
    Rows rows;
    for (const RowInstructions with : Runnable())
        for (const uint32_t constant : {0u, 1u, 77u, 128u, 254u, 255u})
            for (int count = 0; count <= kLongestRow; ++count) {
                rows.Make(count);
                std::vector<uint32_t> blended = rows.target;
                BlendPremultipliedRow(with, rows.source.data(), blended.data(), count, constant);
                for (size_t i = 0; i < rows.source.size(); ++i)
                    ASSERT_EQ(blended[i], Reference(rows.source[i], rows.target[i], constant))
                        << "instructions " << static_cast<int>(with) << ", constant " << constant << ", pixel " << i
                        << " of " << count;
            }
}

TEST(BlendRow, ScalingGivesWhatTheBlendGivesOverClearPixels)
{
    Rows rows;
    for (const RowInstructions with : Runnable())
        for (const uint32_t constant : {0u, 1u, 77u, 128u, 254u, 255u})
            for (int count = 0; count <= kLongestRow; ++count) {
                rows.Make(count);
                std::vector<uint32_t> scaled = rows.target;
                ScalePremultipliedRow(with, rows.source.data(), scaled.data(), count, constant);
                for (size_t i = 0; i < rows.source.size(); ++i)
                    ASSERT_EQ(scaled[i], Reference(rows.source[i], 0, constant))
                        << "instructions " << static_cast<int>(with) << ", constant " << constant << ", pixel " << i
                        << " of " << count;
            }
}
