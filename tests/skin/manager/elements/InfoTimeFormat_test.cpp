/*
 * Checks the format validator against accepted and refused strings, then the formatter against
 * exact output for a fixed set of four values.
 */
#include "skin/manager/elements/InfoTimeFormat.h"

#include <gtest/gtest.h>

#include <array>

TEST(InfoTimeFormat, OnlyIntegerConversionsAndPercentSignsAreAccepted)
{
    const struct {
        const char* format;
        bool valid;
    } cases[] = {
        {"%02d:%02d/%02d:%02d", true}, {"100%% %d", true},  {"%-5d|%+d|% d|%5d", true}, {"plain", true},
        {"%s", false},                 {"%n", false},       {"%f", false},              {"%02ld", false},
        {"%*d", false},                {"%.2d", false},     {"50%", false},             {"%65d", false},
        {"%64d", true},                {"%d%d%d%d%d%d%d%d%d", true}, {"%d%d%d%d%d%d%d%d%d%d", false},
    };
    // The 9 is the most conversions allowed: nine pass and ten fail. Field widths have a limit
    // too, with 64 accepted and 65 refused.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidTimeFormat(c.format, 9), c.valid) << c.format;
}

TEST(InfoTimeFormat, ConversionsTakeTheValuesInOrder)
{
    const std::array<int32_t, 4> values{3, 7, -4, 12345};
    // The sign counts towards the width, so -4 under %03d gives -04.
    EXPECT_EQ(FormatTimeText("%02d:%02d/%03d %d", values), "03:07/-04 12345");
    EXPECT_EQ(FormatTimeText("[%-4d][%4d][%+d][% d]", values), "[3   ][   7][-4][ 12345]");
    // The doubled percent sign uses up no value, so %d still gets the first one, 3.
    EXPECT_EQ(FormatTimeText("100%% of %d", values), "100% of 3");
    // Past the values, a conversion is shown as written rather than read from nowhere.
    EXPECT_EQ(FormatTimeText("%d %d %d %d %d", values), "3 7 -4 12345 %d");
}
