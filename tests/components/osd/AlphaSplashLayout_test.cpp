/*
 * Checks the arithmetic that turns the splash settings and a screen size into the band's
 * rectangle, its text area and the font size, and the rules that change the case of the text.
 * Expected values are written out as whole pixels, so a change in rounding shows up.
 */
#include "components/osd/AlphaSplashLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(AlphaSplashLayout, PlacesTheBandAndItsTextByTheSettings)
{
    // The window is in screen coordinates, the text area in those of the window. Width, height and
    // offset are percentages, and the border is added above and below. The offset applies to the
    // room left over, so 100 % puts the band at the bottom edge: 600 - 70 = 530.
    struct Case {
        const char* name;
        int width;
        float height;
        float verticalOffset;
        BYTE border;
        BYTE alignment;
        int screenWidth, screenHeight;
        RECT window, text;
    };
    // 1920 x 1080 with the defaults: 1344 wide, trunc(33.48 + 4) = 37 high,
    // trunc(1043 * 0.03) = 31 down, against the right edge.
    const Case cases[] = {
        {"defaults", 70, 3.1f, 3.0f, 2, 2, 1920, 1080, {576, 31, 1920, 68}, {21, 2, 1323, 35}},
        {"left", 70, 3.1f, 3.0f, 2, 0, 1920, 1080, {0, 31, 1344, 68}, {21, 2, 1323, 35}},
        // Centred: each half truncated on its own (640 - 339).
        {"centre odd", 53, 10.0f, 50.0f, 0, 1, 1280, 1024, {301, 461, 979, 563}, {10, 0, 667, 102}},
        {"fractional offset", 100, 3.1f, 3.5f, 2, 2, 1280, 1024, {0, 34, 1280, 69}, {20, 2, 1260, 33}},
        {"bottom", 50, 5.0f, 100.0f, 20, 2, 800, 600, {400, 530, 800, 600}, {6, 20, 393, 50}},
    };
    for (const Case& c : cases) {
        AlphaSplashPreviewSettings look;
        look.width = c.width;
        look.height = c.height;
        look.verticalOffset = c.verticalOffset;
        look.borderHeight = c.border;
        look.alignment = c.alignment;
        const AlphaSplashLayout layout = ComputeAlphaSplashLayout(look, c.screenWidth, c.screenHeight);
        EXPECT_EQ(layout.window.left, c.window.left) << c.name;
        EXPECT_EQ(layout.window.top, c.window.top) << c.name;
        EXPECT_EQ(layout.window.right, c.window.right) << c.name;
        EXPECT_EQ(layout.window.bottom, c.window.bottom) << c.name;
        // The side margins are 1/64 of the width, and each edge is truncated on its own. For a
        // width of 678 that is 10.6, giving 10 on the left and 667, not 668, on the right.
        EXPECT_EQ(layout.text.left, c.text.left) << c.name;
        EXPECT_EQ(layout.text.top, c.text.top) << c.name;
        EXPECT_EQ(layout.text.right, c.text.right) << c.name;
        EXPECT_EQ(layout.text.bottom, c.text.bottom) << c.name;
    }
}

TEST(AlphaSplashLayout, FontSizeFollowsTheTextHeightAndItsOffset)
{
    // Without an offset the size is 4 * 33 = 132. The offset is relative to that: -100 leaves 0,
    // not 32.
    AlphaSplashPreviewSettings look;  // text area 33 high
    EXPECT_EQ(ComputeAlphaSplashLayout(look, 1920, 1080).fontSize, 132 + 19);
    look.fontSizeOffset = -100;
    EXPECT_EQ(ComputeAlphaSplashLayout(look, 1920, 1080).fontSize, 0);
    look.fontSizeOffset = 0;
    EXPECT_EQ(ComputeAlphaSplashLayout(look, 1920, 1080).fontSize, 132);
}

TEST(AlphaSplashLayout, CaseRules)
{
    struct Case {
        const char* text;
        int rule;
        const char* shown;
    };
    // Rule 1 starts a word only after a space, so the letters after the digit in "4ever" and after
    // the apostrophe stay small, and repeated spaces are kept. Rules 2 and 3 change all letters,
    // while 0 and an unknown number leave the text alone.
    const Case cases[] = {
        {"the QUICK brown fox", 1, "The Quick Brown Fox"},
        {"4ever o'neil", 1, "4ever O'neil"},
        {"  two  spaces", 1, "  Two  Spaces"},
        {"Mixed Case 1", 2, "MIXED CASE 1"},
        {"Mixed Case 1", 3, "mixed case 1"},
        {"Mixed Case 1", 0, "Mixed Case 1"},
        {"Mixed Case 1", 7, "Mixed Case 1"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ApplyAlphaSplashCase(c.text, c.rule), c.shown) << c.text << " / " << c.rule;
}

}  // namespace
