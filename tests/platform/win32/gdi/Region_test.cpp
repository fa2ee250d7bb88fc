/*
 * Checks region handles against a simple model: a Grid with one flag per pixel. Model turns a
 * rectangle into such a grid, the test combines grids by plain logic, and ExpectSame compares a
 * region with the result pixel by pixel, then by its box and its type. The remaining tests use
 * fixed shapes for moving, comparing, saving as data and rebuilding regions, and for the results
 * of empty, null and deleted handles.
 */
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 48;
using Grid = std::array<std::array<bool, kSize>, kSize>;

// Right and bottom are exclusive, as in GDI. The rectangle is cut to the grid, so coordinates
// outside it cannot index past the arrays, and an empty rectangle leaves every flag false.
Grid Model(const RECT& r)
{
    Grid g{};
    for (int y = std::max(0L, long(r.top)); y < std::min<long>(kSize, r.bottom); ++y)
        for (int x = std::max(0L, long(r.left)); x < std::min<long>(kSize, r.right); ++x)
            g[y][x] = true;
    return g;
}

// Rebuilds the expected box and type from the grid alone. The ASSERT leaves this function at the
// first wrong pixel, but the calling test goes on.
void ExpectSame(HRGN region, const Grid& g)
{
    // Starts inside out, so the first pixel found sets all four sides through min and max.
    RECT box{kSize, kSize, 0, 0};
    int count = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            ASSERT_EQ(PtInRegion(region, x, y) != 0, g[y][x]) << x << "," << y;
            if (g[y][x]) {
                ++count;
                box = RECT{std::min(box.left, LONG(x)), std::min(box.top, LONG(y)), std::max(box.right, LONG(x + 1)),
                           std::max(box.bottom, LONG(y + 1))};
            }
        }
    RECT actual{};
    const int type = GetRgnBox(region, &actual);
    // Without pixels the box still holds its inside-out start values and must not be compared.
    if (!count) {
        EXPECT_EQ(type, NULLREGION);
        return;
    }
    EXPECT_NE(type, NULLREGION);
    EXPECT_EQ(actual.left, box.left);
    EXPECT_EQ(actual.top, box.top);
    EXPECT_EQ(actual.right, box.right);
    EXPECT_EQ(actual.bottom, box.bottom);
    // A shape that fills its bounding box is one rectangle. A 10 x 10 square with a 3 x 3 hole has
    // 91 pixels for an area of 100, so it is complex.
    const bool rectangular = count == (box.right - box.left) * (box.bottom - box.top);
    EXPECT_EQ(type, rectangular ? SIMPLEREGION : COMPLEXREGION);
}

TEST(Region, CombinationsMatchAPixelModel)
{
    // The fixed seed repeats the same rectangles on each run, so a failing round can be
    // reproduced.
    std::mt19937 random(7);
    // kSize itself is included because it is a valid exclusive edge. Two equal draws give an empty
    // rectangle, so that case can come up too.
    std::uniform_int_distribution<int> coordinate(0, kSize);
    auto randomRect = [&] {
        int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
        return RECT{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    };
    for (int round = 0; round < 40; ++round) {
        const RECT ra = randomRect(), rb = randomRect(), rc = randomRect();
        HRGN a = CreateRectRgnIndirect(&ra), b = CreateRectRgnIndirect(&rb), c = CreateRectRgnIndirect(&rc);
        HRGN acc = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(acc, a, b, RGN_OR);
        // Runs through the modes 1 to 5, RGN_AND to RGN_COPY; 40 rounds give each mode 8 turns.
        const int mode = 1 + round % 5;
        // The destination is also the first source, so the combination must not overwrite its
        // input while reading it. RGN_COPY ignores the second source, and the model does the same.
        const int type = CombineRgn(acc, acc, c, mode);
        const Grid ga = Model(ra), gb = Model(rb), gc = Model(rc);
        Grid expected{};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool ab = ga[y][x] || gb[y][x];
                switch (mode) {
                case RGN_AND: expected[y][x] = ab && gc[y][x]; break;
                case RGN_OR: expected[y][x] = ab || gc[y][x]; break;
                case RGN_XOR: expected[y][x] = ab != gc[y][x]; break;
                case RGN_DIFF: expected[y][x] = ab && !gc[y][x]; break;
                case RGN_COPY: expected[y][x] = ab; break;
                }
            }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSame(acc, expected);
        RECT box{};
        // The type returned by CombineRgn has to agree with what the finished region reports.
        EXPECT_EQ(type, GetRgnBox(acc, &box));
        for (HRGN h : {a, b, c, acc})
            DeleteObject(h);
    }
}

TEST(Region, OffsetEqualityRectTestsAndRegionDataRoundTrip)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN hole = CreateRectRgn(3, 3, 6, 6);
    EXPECT_EQ(CombineRgn(a, a, hole, RGN_DIFF), COMPLEXREGION);
    // The square now covers columns 5 to 14 and rows 2 to 11, and its hole columns 8 to 10 and
    // rows 5 to 7. So (9, 6) is in the hole and (5, 2) is the new corner.
    EXPECT_EQ(OffsetRgn(a, 5, 2), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(a, 4, 4));
    EXPECT_TRUE(PtInRegion(a, 5, 2));
    EXPECT_FALSE(PtInRegion(a, 9, 6));
    // The first rectangle fills the hole exactly and meets no pixel of the region. The second
    // shares the single pixel (5, 2), which is enough.
    const RECT inHole{8, 5, 11, 8}, touching{0, 0, 6, 3};
    EXPECT_FALSE(RectInRegion(a, &inHole));
    EXPECT_TRUE(RectInRegion(a, &touching));

    // With no buffer the call returns the size needed, and the second call then fills a buffer of
    // that size.
    const DWORD size = GetRegionData(a, 0, nullptr);
    std::vector<char> data(size);
    ASSERT_EQ(GetRegionData(a, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(a, copy));
    // Same shape, other place: equality covers position as well.
    OffsetRgn(copy, 1, 0);
    EXPECT_FALSE(EqualRgn(a, copy));

    // A header that claims more rectangles than the buffer holds is refused.
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    // The size passed stays the true one. At 16 bytes a rectangle this count needs more than 32
    // bits can hold, so the refusal must not rest on a product that wraps.
    header->nCount = 0x7FFFFFFF;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data())), nullptr);
    for (HRGN h : {a, hole, copy})
        DeleteObject(h);
}

TEST(Region, ShapesAndEmptyRegions)
{
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // Starts with ones so that the zero checked below must have been written by the call.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    EXPECT_EQ(box.right, 0);

    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    EXPECT_FALSE(PtInRegion(ellipse, 19, 9));
    EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
    EXPECT_EQ(box.right - box.left, 20);

    // The long side runs along x + y = 10: (1, 1) lies well inside it and (8, 8) beyond it.
    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN polygon = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(polygon, 1, 1));
    EXPECT_FALSE(PtInRegion(polygon, 8, 8));

    // The corner ellipses are 8 across, so the rounding takes the first 4 pixels of an edge. The
    // corner itself is cut off, and the middles of the top and left edges remain.
    HRGN round = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
    EXPECT_TRUE(PtInRegion(round, 10, 0));
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 10));

    // Copying needs just the first source, so null is accepted for the second; AND needs both and
    // fails.
    EXPECT_EQ(CombineRgn(empty, ellipse, nullptr, RGN_COPY), COMPLEXREGION);
    EXPECT_EQ(CombineRgn(empty, ellipse, nullptr, RGN_AND), ERROR);
    EXPECT_FALSE(DeleteObject(nullptr));
    for (HRGN h : {empty, ellipse, polygon, round})
        EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetRgnBox(round, &box), ERROR) << "a deleted region handle is refused";
}

}  // namespace
