/*
 * Pins down the codes that rectangle comparison and adjacency return for known pairs, and the
 * arithmetic of the helpers that build, shift and move a RECT in place.
 */
#include "runtime/drawing/RectUtils.h"

#include <gtest/gtest.h>

TEST(RectUtils, CompareRects)
{
    // The codes read from a to b: 0 apart, 1 equal, 2 a inside b, 3 b inside a, 4 a partial
    // overlap.
    const struct {
        RECT a;
        RECT b;
        int expected;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0},  // right edges are exclusive
        {{0, 0, 10, 10}, {0, 0, 10, 10}, 1},
        {{2, 2, 5, 5}, {0, 0, 10, 10}, 2},
        {{0, 0, 10, 10}, {2, 2, 5, 5}, 3},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, 4},
        {{0, 20, 10, 30}, {0, 0, 10, 10}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareRects(c.a, c.b), c.expected);
    EXPECT_TRUE(IsRectInside({2, 2, 5, 5}, {0, 0, 10, 10}));
    EXPECT_FALSE(IsRectInside({0, 0, 10, 10}, {2, 2, 5, 5}));
}

TEST(RectUtils, Adjacency)
{
    int horizontal = 0, vertical = 0;
    EXPECT_FALSE(GetRectAdjacency({0, 0, 10, 10}, {5, 5, 15, 15}, horizontal, vertical));
    ASSERT_TRUE(GetRectAdjacency({0, 0, 10, 10}, {10, 0, 20, 10}, horizontal, vertical));
    EXPECT_EQ(horizontal, 4);
    EXPECT_EQ(vertical, 1);
    // A gap still counts: a starts at 20, ten below b's bottom, and gives 3, while b starting
    // where a ends gave 4 above. Equal edges on an axis give 1.
    ASSERT_TRUE(GetRectAdjacency({0, 20, 10, 30}, {0, 0, 10, 10}, horizontal, vertical));
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(vertical, 3);
}

TEST(RectUtils, Geometry)
{
    RECT r = MakeRectXYWH(5, 6, 10, 20);
    EXPECT_EQ(RectWidth(r), 10);
    EXPECT_EQ(RectHeight(r), 20);
    OffsetRectBy(r, 1, -1);
    EXPECT_EQ(r.left, 6);
    // 6 + 20 - 1 = 25.
    EXPECT_EQ(r.bottom, 25);
    MoveRectTo(r, 0, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 10);
    const RECT origin = RectAtOrigin(r);
    EXPECT_EQ(origin.left, 0);
    EXPECT_EQ(origin.top, 0);
    EXPECT_EQ(origin.bottom, 20);
}
