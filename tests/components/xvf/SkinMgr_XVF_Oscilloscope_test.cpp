/*
 * Tests how interleaved 16-bit stereo samples become an oscilloscope line. The tests without a
 * fixture check free functions: the row of a sample, the chain of points across the area and the
 * pen for a named style. The others use the fixture's effect, player and settings to check drawing
 * into a memory picture, a playing file in the window and the wheel.
 */
#include "components/xvf/SkinMgr_XVF_Oscilloscope.h"
#include "tests/components/xvf/XVFModeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace xvftest;
using namespace oscilloscope;

// Full scale up takes the first free row, full scale down the last. Zero lies just below the
// middle of the 16-bit range: row 24 of 50, and the exact middle, row 25, of 51. A meter only
// narrows the rows the same mapping runs over.
TEST(OscilloscopePoints, SamplesMapFromTopToBottomAndStayBetweenTheMeterStrips)
{
    struct Row {
        int sample, height, meter, y;
    };
    const Row rows[] = {
        {32767, 50, 0, 0}, {0, 50, 0, 24},  {-32768, 50, 0, 49}, {0, 51, 0, 25},
        // Level meter 7 rows high: between y 9 and 40 of 50.
        {32767, 50, 7, 9}, {-32768, 50, 7, 40}, {0, 50, 7, 24},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PointY(row.sample, row.height, row.meter), row.y) << row.sample << " in " << row.height;
}

TEST(OscilloscopePoints, OnePointPerStepAndALastOneAtTheRightEdge)
{
    // Left and right values alternate, hence index 2 * x and 4 bytes for each column.
    std::vector<int16_t> frames(2 * 95, 0);
    for (int x = 0; x < 95; ++x)
        frames[static_cast<size_t>(2 * x)] = static_cast<int16_t>(x == 90 ? 32767 : 0);
    const std::vector<POINT> points = Points(frames.data(), 4 * 95, 95, 50, 10, 0);
    ASSERT_EQ(points.size(), 11u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(points[i].x, static_cast<LONG>(10 * i));
    EXPECT_EQ(points[9].y, 0);
    EXPECT_EQ(points[10].x, 95);
    EXPECT_EQ(points[10].y, 0) << "the last segment keeps the last point's height";

    // Resolution 2 on a 4-pixel area: the point on the last column is moved to the edge.
    const std::vector<POINT> narrow = Points(frames.data(), 16, 4, 50, 3, 0);
    // A step of 3 gives columns 0 and 3. Column 3 is the last one, so its x becomes 4, and the
    // closing point makes three.
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_EQ(narrow[1].x, 4);
}

TEST(OscilloscopePoints, OnlyDeliveredSamplesAreReadAndTooFewDrawNothing)
{
    // Half the bytes the area needs: the first half of the line, then flat to the edge.
    const std::vector<int16_t> half(100, 1000);
    // The 100 values are 50 frames of 4 bytes, enough for columns 0 to 49. Half of the 400 bytes
    // is just accepted; 199 bytes give no points.
    const std::vector<POINT> points = Points(half.data(), 200, 100, 50, 2, 0);
    ASSERT_FALSE(points.empty());
    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_LT(points[i].x, 50);
    EXPECT_EQ(points.back().x, 100);
    EXPECT_TRUE(Points(half.data(), 199, 100, 50, 2, 0).empty());
    EXPECT_TRUE(Points(half.data(), 0, 0, 50, 2, 0).empty());
    EXPECT_TRUE(Points(nullptr, 400, 100, 50, 2, 0).empty());
}

// The style name is matched without regard to case, and an unknown one such as wavy falls back to
// a solid pen.
TEST(OscilloscopePoints, OnlyWiderLinesTakeTheNamedStyles)
{
    struct Row {
        const char* style;
        int size, pen;
    };
    const Row rows[] = {
        {"dashed", 1, PS_SOLID},          {"dashed", 2, PS_DASH},        {"DOTTED", 3, PS_DOT},
        {"dashes_dots", 2, PS_DASHDOT},   {"Dashes_Double_Dots", 2, PS_DASHDOTDOT},
        {"wavy", 2, PS_SOLID},            {"solid", 4, PS_SOLID},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PenStyle(row.style, row.size), row.pen) << row.style << " " << row.size;
}

TEST_F(XVFModeTest, TheLineCrossesTheAreaOverItsBaselineInTheSkinsColours)
{
    auto& scope = MakeEffects<CSkinMgr_XVF_Oscilloscope>(1, 100, 41);
    Picture picture(100, 41);
    // Full scale up on the left half, silence on the right half.
    std::vector<int16_t> frames(2 * 100 + 25, 0);
    // In 41 rows a zero sample falls on row 20, the baseline's row. The silent half therefore
    // covers the baseline, while the loud half runs along row 0 and leaves it in view.
    for (int x = 0; x < 50; ++x)
        frames[static_cast<size_t>(2 * x)] = 32767;
    scope.DrawFrom(picture.dc, frames.data(), 4 * 100 + 50);
    EXPECT_EQ(picture.At(20, 0), kOrange);
    EXPECT_EQ(picture.At(80, 20), kOrange);
    EXPECT_EQ(picture.At(20, 20), RGB(0xD7, 0xD7, 0xCF)) << "baseline";
    EXPECT_EQ(picture.At(20, 35), kPaper);

    // Too few bytes: only the background.
    Picture empty(100, 41);
    scope.DrawFrom(empty.dc, frames.data(), 100);
    EXPECT_EQ(empty.At(80, 19), kPaper);
    EXPECT_EQ(empty.At(20, 0), kPaper);
}

TEST_F(XVFModeTest, TheOscilloscopeFollowsAWiderAreaWithoutASkinLoad)
{
    MakeEffects<CSkinMgr_XVF_Oscilloscope>(1, 60, 41);
    Load({media::Wav("xvf-scope.wav", "20 square 100", 44100, 2)});
    player->Play();
    ASSERT_TRUE(quorix::test::PumpUntil([&] { return core->IsPlaying(); }));
    // Scans the whole column, since the wave may cross it at any height, and asks for a new paint
    // on each try.
    const auto lineAt = [&](int x) {
        return quorix::test::PumpUntil(
            [&] {
                window->Invalidate(FALSE);
                for (int y = 0; y < 41; ++y)
                    if (Pixel(*window, x, y) == kOrange)
                        return true;
                return false;
            },
            std::chrono::seconds(10));
    };
    EXPECT_TRUE(lineAt(50));
    // Column 190 lies outside the old 60 columns, so a line there needs both the new bounds and
    // samples for them.
    window->m_Rect.right = window->m_Rect.left + 200;
    window->LoadConfig();
    EXPECT_TRUE(lineAt(190)) << "the waveform is read for the area's new width";
}

TEST_F(XVFModeTest, TheWheelStepsTheResolutionWithinItsRangeAndStoresIt)
{
    auto& scope = MakeEffects<CSkinMgr_XVF_Oscilloscope>(1, 100, 41);
    const auto stored = [] {
        return g_ConfigSettings.GetValue("quorix_cfg/xvf/oscilloscope:resolution").GetVariant(0).GetInt();
    };
    scope.Wheel(-120);
    EXPECT_EQ(scope.GetResolution(), 2);
    // Eight of the twelve steps lead from 2 to 10; the other four must change nothing.
    for (int i = 0; i < 12; ++i)
        scope.Wheel(120);
    EXPECT_EQ(scope.GetResolution(), 10);
    EXPECT_EQ(stored(), 10);
    scope.Wheel(-120);
    EXPECT_EQ(stored(), 9);
}

}  // namespace
