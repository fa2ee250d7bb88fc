/*
 * Pins down the exact texts, numbers and colours that the conversion functions return, mostly
 * through tables of input and expected result.
 */
#include "runtime/text/Conversions.h"

#include <gtest/gtest.h>

TEST(Conversions, ValueTexts)
{
    const BYTE bytes[] = {0x0A, 0xFF, 0x00};
    const BYTE five[] = {0x05};
    // 0x80000000 comes out negative because the DWORD is printed as signed. 2.5 without decimals
    // gives 2, a half going to the even digit, and a decimal count of 7 or -1 falls back to six
    // places. The plus-minus literal is split so that its 0 is not read as part of the hex escape.
    const struct {
        CString actual;
        const char* expected;
    } cases[] = {
        {IntToString(-42), "-42"},
        {DWordToString(0x80000000u), "-2147483648"},
        {Int64ToString(-1234567890123LL), "-1234567890123"},
        {FloatToString(1.5f), "1.500000"},
        {DoubleToString(-0.25), "-0.250000"},
        {FloatToStringDecimals(2.5f, 0), "2"},
        {FloatToStringDecimals(-2.5f, 0), "-2"},
        {FloatToStringDecimals(2.5f, 2), "2.50"},
        {FloatToStringDecimals(2.5f, 7), "2.500000"},
        {FloatToStringDecimals(2.5f, -1), "2.500000"},
        {RectToString({10, 20, 110, 70}), "Rect[10|20|110|70][100|50]"},
        {PointToString({-3, 4}), "Point[-3|4]"},
        {SignedIntToString(5), "+5"},
        {SignedIntToString(-5), "-5"},
        {SignedIntToString(0), "\xC2\xB1" "0"},
        {ColorToHtml(RGB(0x1A, 0x2B, 0x3C)), "#1A2B3C"},
        {DWordToHex(255), "0x000000FF"},
        {DWordToHex(3054), "0x00000BEE"},
        {BytesToHex(bytes, 3), "A FF 0"},
        {BytesToHex(five, 1), "5"},
        {BytesToHex(bytes, 0), ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.actual, c.expected);
}

TEST(Conversions, DecimalsAndHexDigits)
{
    EXPECT_EQ(CountDecimals(0.25), 2);
    EXPECT_EQ(CountDecimals(3.0), 0);
    EXPECT_EQ(CountDecimals(1.0 / 3.0), 6);
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('c'), 12);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), 0);
    EXPECT_EQ(HexToUInt("ff"), 255u);
    // A character that is no hex digit counts as 0, so 1G is 1 * 16 + 0 = 16 and the x of a 0x
    // prefix changes nothing. Past eight digits the leading ones drop out.
    EXPECT_EQ(HexToUInt("1G"), 16u);
    EXPECT_EQ(HexToUInt("0x10"), 16u);
    EXPECT_EQ(HexToUInt(""), 0u);
    EXPECT_EQ(HexToUInt("123456789"), 0x23456789u);
}

TEST(Conversions, TextToColorForms)
{
    // After the # sign, blanks are skipped and digits past the sixth ignored. Decimal parts are
    // clamped to 0..255 and missing ones are 0.
    const struct {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"#fff", RGB(255, 255, 255)},
        {"# 12 34 56", RGB(0x12, 0x34, 0x56)},
        {"#123456789", RGB(0x12, 0x34, 0x56)},
        {"300,-1,20", RGB(255, 255, 20)},
        {"10,20", RGB(10, 20, 0)},
        {"abc", RGB(0, 0, 0)},
        {"#ab", RGB(0, 0, 0)},
        {"", RGB(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToColor(c.text), c.expected) << c.text;
}

TEST(Conversions, TextToColorAlphaForms)
{
    // Hex alpha counts only after a colon, and without one alpha becomes 255, whereas the decimal
    // form without alpha leaves the caller's 7 untouched. A single hex digit is doubled, 4 to
    // 0x44.
    const struct {
        const char* text;
        int callerAlpha;
        COLORREF color;
        int alpha;
    } cases[] = {
        {"#112233:44", 7, RGB(0x11, 0x22, 0x33), 0x44},
        {"#11223344", 7, RGB(0x11, 0x22, 0x33), 255},
        {"#1234", 7, RGB(0x11, 0x22, 0x33), 255},
        {"#123:4", 7, RGB(0x11, 0x22, 0x33), 0x44},
        {"10,20,30", 7, RGB(10, 20, 30), 7},
        {"10,20,30:-5", 7, RGB(10, 20, 30), 0},
        {"10, 20, 30 : 999", 7, RGB(10, 20, 30), 255},
    };
    for (const auto& c : cases) {
        int alpha = c.callerAlpha;
        EXPECT_EQ(TextToColorAlpha(c.text, alpha), c.color) << c.text;
        EXPECT_EQ(alpha, c.alpha) << c.text;
    }
    // Alpha sits in the top byte, then red, green and blue, unlike COLORREF, which keeps red
    // lowest.
    EXPECT_EQ(TextToColorAlphaStd("#112233:44"), 0x44112233u);
    EXPECT_EQ(TextToColorAlphaStd("1,2,3"), 0xFF010203u);
}
