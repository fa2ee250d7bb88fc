/*
 * Checks the colour table that a manager fills from its configuration, the map colours it has from
 * construction on, and the border arithmetic of a part. For the table, each key gets a colour
 * computed from its index, the text is parsed, LoadColorTable runs, and the getters are compared
 * with the same formulas. Parsing has to come first, since the table is read from the parsed
 * configuration. Blend computes the mixed entries separately, so their expected values do not come
 * from the manager.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/gdi/GdiTypes.h"
#include "tests/skin/manager/SkinConfigText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Ties a table index to the configuration key that feeds it. Indexes without a key of their own
// are checked by their rule instead.
struct ColorKey {
    int index;
    const char* key;  // relative to quorix_skin/
    // Set when the value is written with an alpha. The entry's grey colour is then expected to
    // carry that alpha, and to be black otherwise.
    bool rgba;
};

// Every colour of the table with its key; entries 0 and 16..23 are derived.
const ColorKey kColorKeys[] = {
    {1, "playlist/background:color", false},
    {2, "playlist/item/text/color:normal", false},
    {3, "playlist/item/text/color:active", false},
    {4, "playlist/item/text/color:queued", false},
    {5, "playlist/item/text/color:highlighted", false},
    {6, "playlist/item/text/selected/color:normal", false},
    {7, "playlist/item/text/selected/color:active", false},
    {8, "playlist/item/text/selected/color:queued", false},
    {9, "playlist/item/background/highlighted/color:left", true},
    {10, "playlist/item/background/highlighted/color:right", true},
    {11, "playlist/item/selection/color:left", true},
    {12, "playlist/item/selection/color:right", true},
    {13, "playlist/item/selection/color:frame", false},
    {14, "playlist/item/selection/last/color:left", true},
    {15, "playlist/item/selection/last/color:right", true},
    {24, "playlist/item/lineexpand/border/normal:color", false},
    {25, "playlist/item/lineexpand/border/selected:color", false},
    {26, "playlist/item/lineexpand/border/highlighted:color", false},
    {27, "playlist/dragtarget/color:left", true},
    {28, "playlist/dragtarget/color:middle", true},
    {29, "playlist/dragtarget/color:right", true},
    {30, "playlist/progress/color:full", false},
    {31, "playlist/progress/color:empty", false},
    {32, "xvf/spectrum_analyzer/background:color", false},
    {33, "xvf/spectrum_analyzer/middleline:color", false},
    {34, "xvf/spectrum_analyzer/peak/color:current", false},
    {35, "xvf/spectrum_analyzer/peak/color:history", false},
    {36, "xvf/oscilloscope/background:color", false},
    {37, "xvf/vu_meter/background:color", false},
    {38, "xvf/vu_meter/fade/color:solid", false},
    {39, "xvf/vu_meter/fade/color:dynamic_low", false},
    {40, "xvf/vu_meter/fade/color:dynamic_high", false},
    {41, "xvf/vu_meter/fade/color:vertical_top", false},
    {42, "xvf/vu_meter/fade/color:vertical_bottom", false},
    {43, "xvf/voice_print/notifier/color:text", false},
    {44, "xvf/voice_print/notifier/color:outline", false},
    {45, "xvf/level_meter/color:normal", false},
    {46, "xvf/level_meter/color:middle", false},
    {47, "xvf/level_meter/color:high", false},
    {48, "infobox/text/color:normal", false},
    {49, "infobox/text/color:highlighted", false},
    {50, "dialog/background:color", false},
    {51, "dialog/line:color", false},
    {52, "dialog/progress/color:full", false},
    {53, "dialog/progress/color:empty", false},
    {54, "static/text/color:disabled", false},
    {55, "static/text/color:normal", false},
    {56, "static/text/color:highlighted", false},
    {57, "static/highlighted_background/color:left", false},
    {58, "static/highlighted_background/color:right", false},
    {59, "static/border/color:disabled", false},
    {60, "static/border/color:normal", false},
    {61, "checkbox/text/color:disabled", false},
    {62, "checkbox/text/color:normal", false},
    {63, "button/solid_style/text/color:disabled", false},
    {64, "button/solid_style/text/color:normal", false},
    {65, "button/solid_style/text/color:hover", false},
    {66, "button/solid_style/text/color:pressed", false},
    {67, "button/outline_style/background/color:disabled", false},
    {68, "button/outline_style/background/color:normal", false},
    {69, "button/outline_style/background/color:hover", false},
    {70, "button/outline_style/background/color:pressed", false},
    {71, "button/outline_style/text/color:disabled", false},
    {72, "button/outline_style/text/color:normal", false},
    {73, "button/outline_style/text/color:hover", false},
    {74, "button/outline_style/text/color:pressed", false},
    {75, "button/outline_style/border/color:disabled", false},
    {76, "button/outline_style/border/color:normal", false},
    {77, "button/outline_style/border/color:hover", false},
    {78, "button/outline_style/border/color:pressed", false},
    {79, "button/bitmap_style/text/color:disabled", false},
    {80, "button/bitmap_style/text/color:normal", false},
    {81, "button/bitmap_style/text/color:hover", false},
    {82, "button/bitmap_style/text/color:pressed", false},
    {83, "edit/background/color:disabled", false},
    {84, "edit/background/color:normal", false},
    {85, "edit/background/color:focused", false},
    {86, "edit/text/color:disabled", false},
    {87, "edit/text/color:normal", false},
    {88, "edit/text/color:focused", false},
    {89, "edit/border/color:disabled", false},
    {90, "edit/border/color:normal", false},
    {91, "edit/border/color:focused", false},
    {92, "edit/highlighted/background/color:normal", false},
    {93, "edit/highlighted/background/color:focused", false},
    {94, "edit/highlighted/text/color:normal", false},
    {95, "edit/highlighted/text/color:focused", false},
    {96, "edit/highlighted/border/color:normal", false},
    {97, "edit/highlighted/border/color:focused", false},
    {98, "listbox/border/color:disabled", false},
    {99, "listbox/border/color:normal", false},
};

// A colour of its own for every index: red = index, green = 255 - index, blue = 0x40.
COLORREF ColorOf(int index)
{
    // Index 11 gives RGB(11, 244, 64). For the indexes used, 1 to 99, red stays below green, so
    // swapping the two would be noticed.
    return RGB(index, 255 - index, 0x40);
}

int AlphaOf(int index)
{
    // Index 9 gives 0x19 and index 29 gives 0x2D, so the rgba entries have distinct alphas that
    // are neither clear nor opaque.
    return 0x10 + index;
}

std::string ColorText(COLORREF color, int alpha)
{
    // The longer form takes 21 characters and the terminating zero, so 32 is enough for alphas up
    // to 0xFF. A negative alpha selects the form without one. Index 11 with its alpha becomes
    // [rgba:1,1] #0BF440:1B.
    char text[32];
    if (alpha < 0)
        std::snprintf(text, sizeof text, "[rgb:1,1] #%02X%02X%02X", GetRValue(color), GetGValue(color),
                      GetBValue(color));
    else
        std::snprintf(text, sizeof text, "[rgba:1,1] #%02X%02X%02X:%02X", GetRValue(color), GetGValue(color),
                      GetBValue(color), alpha);
    return text;
}

// Per channel background + alpha * (colour - background) / 255, truncated toward zero.
COLORREF Blend(COLORREF background, COLORREF color, int alpha)
{
    // Multiplying before dividing keeps the precision, and plain int allows a negative difference.
    // From 0xFF to 0xDA at alpha 0xA0: 160 * -37 = -5920, divided by 255 is -23, giving 232;
    // rounding down would give 231. Alpha 0 returns the background and 255 the colour exactly.
    const auto channel = [alpha](int b, int c) { return b + alpha * (c - b) / 255; };
    return RGB(channel(GetRValue(background), GetRValue(color)), channel(GetGValue(background), GetGValue(color)),
               channel(GetBValue(background), GetBValue(color)));
}

}  // namespace

TEST(SkinColorTable, EveryEntryComesFromItsKeyOrItsRule)
{
    quorix::test::SkinConfigText config;
    // All keys are set before the one parse, so a key mapped to the wrong index shows up as
    // another entry's colour.
    for (const ColorKey& entry : kColorKeys)
        config.Set(std::string("quorix_skin/") + entry.key,
                   ColorText(ColorOf(entry.index), entry.rgba ? AlphaOf(entry.index) : -1));
    CSkinMgr manager;
    // A failed parse ends the test here with the parser's own report instead of a row of
    // misleading mismatches below.
    ASSERT_TRUE(manager.GetSkinConfig().Parse(config.Text().c_str(), ConfigParse_Full, false))
        << manager.GetSkinConfig().GetErrorReport().GetString();
    manager.LoadColorTable();

    EXPECT_EQ(manager.GetColor(0), RGB(0x00, 0xFF, 0x00));
    for (const ColorKey& entry : kColorKeys) {
        EXPECT_EQ(manager.GetColor(entry.index), ColorOf(entry.index)) << entry.key;
        // The alpha is repeated in all three channels: entry 9 gives RGB(25, 25, 25).
        const int grey = entry.rgba ? AlphaOf(entry.index) : 0;
        EXPECT_EQ(manager.GetGreyColor(entry.index), RGB(grey, grey, grey)) << entry.key;
    }
    // Entries 16 and 17 copy the playlist background, entry 1, unblended.
    EXPECT_EQ(manager.GetColor(16), ColorOf(1));
    EXPECT_EQ(manager.GetColor(17), ColorOf(1));
    // Pairs of target and source. Entry 18 mixes entry 11 over entry 1 with alpha 27: red is 1 +
    // 270 / 255 = 2, green 254 - 270 / 255 = 253, blue stays 64. Entry 13, which has no alpha,
    // feeds none of them.
    const int blended[][2] = {{18, 11}, {19, 12}, {20, 14}, {21, 15}, {22, 9}, {23, 10}};
    for (const auto& [target, source] : blended)
        EXPECT_EQ(manager.GetColor(target), Blend(ColorOf(1), ColorOf(source), AlphaOf(source))) << target;

    // Outside the table: black, never a read past it.
    for (int index : {-1, 100, 1000}) {
        // -1 and 100 lie directly beside the table's ends, 0 and 99, where a wrong bound would
        // show first.
        EXPECT_EQ(manager.GetColor(index), RGB(0, 0, 0));
        EXPECT_EQ(manager.GetGreyColor(index), RGB(0, 0, 0));
    }
}

TEST(SkinColorTable, SelectionBlendsOverTheBackgroundByItsAlpha)
{
    struct Case {
        const char* selection;
        COLORREF expected;
    };
    const Case cases[] = {
        {"[rgba:1,1] #DAD5CB:A0", Blend(RGB(0xFF, 0xFF, 0xF8), RGB(0xDA, 0xD5, 0xCB), 0xA0)},
        {"[rgba:1,1] #DAD5CB:FF", RGB(0xDA, 0xD5, 0xCB)},
        {"[rgba:1,1] #DAD5CB:00", RGB(0xFF, 0xFF, 0xF8)},
        {"[rgb:1,1] #DAD5CB", RGB(0xDA, 0xD5, 0xCB)},  // no alpha counts as opaque
    };
    for (const Case& c : cases) {
        quorix::test::SkinConfigText config;
        // Entry 18 is the only one looked at, and these two keys are the ones it is mixed from.
        config.Set("quorix_skin/playlist/background:color", "[rgb:1,1] #FFFFF8")
            .Set("quorix_skin/playlist/item/selection/color:left", c.selection);
        CSkinMgr manager;
        ASSERT_TRUE(manager.GetSkinConfig().Parse(config.Text().c_str(), ConfigParse_Full, false));
        manager.LoadColorTable();
        EXPECT_EQ(manager.GetColor(18), c.expected) << c.selection;
    }
    // The first case takes its expected value from Blend, so the helper itself is checked here
    // against fixed numbers: 255 - 23 = 0xE8, 255 - 26 = 0xE5, 248 - 28 = 0xDC.
    EXPECT_EQ(Blend(RGB(0xFF, 0xFF, 0xF8), RGB(0xDA, 0xD5, 0xCB), 0xA0), RGB(0xE8, 0xE5, 0xDC));
}

TEST(SkinColorTable, MapColoursAreConvertedAtConstruction)
{
    // No configuration is parsed and no table loaded, so the map colours must be there as soon as
    // the constructor ends.
    CSkinMgr manager;
    EXPECT_EQ(manager.GetMapColor(0), RGB(0x00, 0xFF, 0x00));
    // RGB cannot produce CLR_INVALID, so an index without a map colour cannot be mistaken for
    // black.
    EXPECT_EQ(manager.GetMapColor(8), CLR_INVALID);
    EXPECT_EQ(manager.GetMapColor(35), CLR_INVALID);
    // The three channels differ, so a swap of red and blue would be caught; the green of entry 0
    // looks the same either way.
    EXPECT_EQ(manager.GetMapColor(54), RGB(0xFF, 0xA0, 0x32));
    EXPECT_EQ(manager.GetMapColor(78), RGB(0xFF, 0xFF, 0x00));
    EXPECT_EQ(manager.GetMapColor(79), CLR_INVALID);
}

TEST(PartMetrics, BordersAndSizesOfAnInnerBox)
{
    PartMetrics metrics{};
    // The borders are 12 and 400 - 388 = 12, then 30 and 300 - 270 = 30. Next come their sums 24
    // and 60, the inner size 388 - 12 = 376 by 270 - 30 = 240, and the outer size.
    ComputeMetricBlock(metrics, RECT{12, 30, 388, 270}, 400, 300);
    EXPECT_EQ(metrics, (PartMetrics{12, 12, 30, 30, 24, 60, 376, 240, 400, 300}));
    // The box fills the whole part, so the borders are zero. The same object is reused, so the old
    // values must be overwritten.
    ComputeMetricBlock(metrics, RECT{0, 0, 5, 7}, 5, 7);
    EXPECT_EQ(metrics, (PartMetrics{0, 0, 0, 0, 0, 0, 5, 7, 5, 7}));
}
