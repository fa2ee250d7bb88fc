/*
 * Checks the spectrum analyzer from its arithmetic up to the pixels in the window. Free functions
 * come first: layout, the value a bar samples, bar heights and history bars. Later tests feed
 * DrawFrom with made-up spectra; an analyzer carries heights, peaks and the last good values from
 * call to call, so the order of the calls is part of each check. Two tests draw the same input
 * into a DIB section and a plain bitmap and demand equal pixels, and the last two play generated
 * sound.
 */
#include "components/xvf/SkinMgr_XVF_SpecAnalyzer.h"
#include "components/xvf/XVFPixelRows.h"
#include "runtime/drawing/GdiHelpers.h"
#include "tests/components/xvf/XVFModeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace xvftest;
using namespace specanalyzer;

// RECT has no comparison operator; an array can be compared by EXPECT_EQ and is printed value by
// value on a failure.
std::array<LONG, 4> Corners(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// A bar takes its own width and one gap column: 200 columns at width 3 hold 49 bars in columns 3
// to 197. Area heights end on a whole block: 97 rows are 49 one-row blocks with 48 gaps, 56 rows
// are 19 two-row blocks with 18 gaps. Without bars the margin is still worked out, as 200 / 2 + 1
// = 101.
TEST(SpecAnalyzerGeometry, BarsAndAreasFollowTheAreaAndTheLevelMeter)
{
    struct Row {
        int width, height, segment, channels, meter;
        RECT channel0, channel1;
        int bars, block, area, margin;
    };
    const Row rows[] = {
        // The layout the bars are designed around: one row of 49 three-pixel bars.
        {200, 100, 3, 1, 0, {0, 2, 200, 99}, {}, 49, 1, 97, 3},
        {200, 100, 3, 1, 7, {0, 10, 200, 91}, {}, 49, 1, 81, 3},
        {200, 100, 3, 2, 0, {0, 1, 200, 48}, {0, 51, 200, 98}, 49, 1, 47, 3},
        {200, 101, 3, 2, 7, {0, 10, 200, 49}, {0, 52, 200, 91}, 49, 1, 39, 3},
        // Blocks of two rows and a one-row gap: heights 2, 5, 8, ...
        {100, 60, 5, 1, 0, {0, 3, 100, 59}, {}, 16, 2, 56, 3},
        // Areas too narrow for one bar or too low for one block show nothing.
        {0, 60, 2, 1, 0, {0, 2, 0, 59}, {}, 0, 1, 57, 1},
        {3, 60, 2, 1, 0, {0, 2, 3, 59}, {}, 0, 1, 57, 2},
        {4, 60, 2, 1, 0, {0, 2, 4, 59}, {}, 1, 1, 57, 1},
        {200, 0, 3, 1, 0, {0, -1, 200, -1}, {}, 0, 1, 0, 101},
        {200, 2, 3, 1, 0, {0, 1, 200, 1}, {}, 0, 1, 0, 101},
        {200, 3, 3, 1, 0, {0, 1, 200, 2}, {}, 49, 1, 1, 3},
        {200, 3, 3, 2, 0, {0, 0, 200, 0}, {0, 3, 200, 3}, 0, 1, 0, 101},
        {200, 20, 3, 1, 7, {0, 10, 200, 11}, {}, 49, 1, 1, 3},
        {200, 18, 3, 1, 7, {0, 9, 200, 9}, {}, 0, 1, 0, 101},
    };
    for (const Row& row : rows) {
        const Geometry g = Layout(row.width, row.height, row.segment, row.channels, row.meter);
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " ch " << row.channels);
        EXPECT_EQ(g.bars, row.bars);
        EXPECT_EQ(g.blockHeight, row.block);
        EXPECT_EQ(g.areaHeight, row.area);
        EXPECT_EQ(g.margin, row.margin);
        EXPECT_EQ(Corners(g.channel0), Corners(row.channel0));
        EXPECT_EQ(Corners(g.channel1), Corners(row.channel1));
    }
}

// The bars spread over about 256 values a channel. 49 bars give a step of 5, so in mono bar 0
// reads index 3 and bar 48 reads 48 * 5 + 3 = 243. In stereo the channels' values alternate: bar 1
// lies 2 * 5 = 10 places after bar 0, at 14 after 4, and channel 1 is one place after channel 0.
TEST(SpecAnalyzerValues, EachBarSamplesTheMiddleOfItsGroup)
{
    struct Row {
        int bars, channels, bar, channel, index;
    };
    const Row rows[] = {
        {49, 1, 0, 0, 3},  {49, 1, 1, 0, 8},   {49, 1, 48, 0, 243}, {2, 1, 1, 0, 193},
        {49, 2, 0, 0, 4},  {49, 2, 0, 1, 5},   {49, 2, 1, 0, 14},   {48, 2, 0, 0, 4},
        {3, 2, 0, 0, 44},  {3, 2, 2, 1, 385},
        // Past 512 bars the step rounds to 0: every bar of a row shows one value.
        {600, 1, 0, 0, 1}, {600, 1, 599, 0, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SampleIndex(row.bar, row.bars, row.channels, row.channel), row.index)
            << row.bars << " bars, bar " << row.bar << " channel " << row.channel;
}

TEST(SpecAnalyzerValues, HeightsRiseAtOnceFallAtTheirSpeedAndSnapToWholeBlocks)
{
    EXPECT_EQ(TargetHeight(0.0f, 0, 49, 97), 0);
    // The formula noted below would give 97 x 3 - 3 = 288 here and -3 for silence; the result is
    // held between 0 and the area's height.
    EXPECT_EQ(TargetHeight(1.0f, 0, 49, 97), 97);
    EXPECT_EQ(TargetHeight(0.01f, 0, 49, 97), 26);  // sqrt 0.1 x 97 x 3 - 3
    EXPECT_GT(TargetHeight(0.01f, 48, 49, 97), 26) << "high bars are lifted";

    SpecAnalyzerBar bar;
    Rise(bar, 50, 2);
    EXPECT_EQ(bar.height, 50);
    // Falling moves 2 a call, from 50 to 48, and from 1 it stops at 0 instead of passing below it.
    Rise(bar, 10, 2);
    EXPECT_EQ(bar.height, 48);
    bar.height = 1;
    Rise(bar, 0, 2);
    EXPECT_EQ(bar.height, 0);

    struct Row {
        float height;
        int block, area, drawn;
    };
    // A column of n blocks with the gaps between them takes n * (block + 1) - 1 rows. Blocks of 2
    // therefore allow 2, 5, 8 and so on: a height of 3 goes down to 2, and 4 goes up to 5.
    const Row rows[] = {
        {0, 1, 97, 0},   {1, 1, 97, 1},  {2, 1, 97, 3},   {3, 1, 97, 3},    {96, 1, 97, 97}, {97, 1, 97, 97},
        {1, 2, 56, 0},   {2, 2, 56, 2},  {3, 2, 56, 2},   {4, 2, 56, 5},    {4.5f, 2, 56, 5},
        // Between half a block and one block: one whole block; half or less: nothing.
        {1, 3, 50, 0},   {2, 3, 50, 3},  {1, 5, 50, 0},   {2, 5, 50, 0},    {3, 5, 50, 5},
        {55, 2, 56, 56}, {56, 2, 56, 56},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DrawnHeight(row.height, row.block, row.area), row.drawn)
            << row.height << " in blocks of " << row.block;

    EXPECT_EQ(FallSpeed(105, false), 3);
    EXPECT_EQ(FallSpeed(105, true), 1);
}

// The heights worked out for a layout are DrawnHeight's and the block grid's
// for it: whole heights and fractions, below zero and above the area.
TEST(SpecAnalyzerValues, DrawnHeightsOfALayoutAreDrawnHeight)
{
    for (int block = 1; block <= 5; ++block) {
        for (int area : {0, 1, 2, 5, 17, 56, 97, 1021}) {
            const DrawnHeights drawn(block, area);
            for (int eighths = -24; eighths <= 8 * (area + 3); ++eighths) {
                // Eighths are exact in a float, and nextafter adds the very next value above, so
                // both sides of a rounding limit such as half a block are hit.
                for (float height : {eighths / 8.0f, std::nextafter(eighths / 8.0f, 1e9f)})
                    ASSERT_EQ(drawn(height), DrawnHeight(height, block, area))
                        << height << " in blocks of " << block << " over " << area;
                // A multiple of 8 leaves a whole height, which goes in as an int and must give the
                // same result as its float.
                if (eighths % 8 == 0) {
                    ASSERT_EQ(drawn(eighths / 8), DrawnHeight(eighths / 8.0f, block, area));
                }
            }
            // With blocks of 2, heights 2, 5 and 8 end on the grid. A negative height never does,
            // since % keeps its sign.
            for (int height = -3; height <= area + 3; ++height)
                ASSERT_EQ(drawn.EndsOnGrid(height), height % (block + 1) == block) << height;
        }
    }
}

TEST(SpecAnalyzerValues, HistoryBarsHoldForTheirFramesAndThenSink)
{
    // The first Settle lifts the history value to the bar's 80. The bar then drops to 0, and the
    // loop counts the calls that leave the history value up; the bound of 200 ends the count if it
    // never sinks.
    const auto framesHeld = [](int haltFrames) {
        SpecAnalyzerBar bar{80, 0.0f, 0};
        Settle(bar, haltFrames, 100);
        bar.height = 0;
        int held = 0;
        for (; held < 200; ++held) {
            Settle(bar, haltFrames, 100);
            if (bar.peak < 80.0f)
                break;
        }
        return held;
    };
    EXPECT_EQ(framesHeld(0), 0);
    EXPECT_EQ(framesHeld(10), 10);

    // A sinking history bar loses 1.6 rows a call in an area of 100, from 80 as from 20, and a
    // value of 1 sinks no further.
    SpecAnalyzerBar high{0, 80.0f, 0};
    Settle(high, 0, 100);
    EXPECT_FLOAT_EQ(high.peak, 78.4f);
    SpecAnalyzerBar low{0, 20.0f, 0};
    Settle(low, 0, 100);
    EXPECT_FLOAT_EQ(low.peak, 18.4f);
    SpecAnalyzerBar floor{0, 1.0f, 0};
    for (int i = 0; i < 5; ++i)
        Settle(floor, 0, 100);
    EXPECT_FLOAT_EQ(floor.peak, 1.0f);
}

// The default count serves a stereo frame, which takes 1024 values; a mono frame takes 512 of
// them.
std::vector<float> Spectrum(float value, int count = 1024)
{
    return std::vector<float>(static_cast<size_t>(count), value);
}

TEST_F(XVFModeTest, AFullScaleSpectrumReachesTheTopAndSilenceDrawsNothing)
{
    auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    Picture picture(200, 60);
    const std::vector<float> loud = Spectrum(1.0f);
    // After the context come the source's channels, the play state (1 playing, 3 paused, 0
    // stopped), the values and how many were delivered.
    analyzer.DrawFrom(picture.dc, 1, 1, loud.data(), 512);
    const Geometry& g = analyzer.GetGeometry();
    ASSERT_EQ(g.bars, 49);
    ASSERT_EQ(g.channel0.top, 2);
    // Bar 0 at x 3..5, from the area's top to its bottom, gaps in the paper.
    EXPECT_EQ(picture.At(3, g.channel0.top), kOrange);
    EXPECT_EQ(picture.At(5, g.channel0.bottom - 1), kOrange);
    EXPECT_EQ(picture.At(6, 30), kPaper);
    EXPECT_EQ(picture.At(4, 1), kPaper);

    // Silence from the start draws only the paper.
    auto& quiet = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    Picture blank(200, 60);
    const std::vector<float> silence = Spectrum(0.0f);
    quiet.DrawFrom(blank.dc, 1, 1, silence.data(), 512);
    // Steps of 3 meet each three-column bar once, and rows 6, 12, 18 and so on are block rows, so
    // a bar of more than a few rows would be seen.
    for (int y = 0; y < 60; y += 3)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ(blank.At(x, y), kPaper) << x << ", " << y;
}

TEST_F(XVFModeTest, PausedBarsStayStoppedBarsVanishAndAFailedReadKeepsTheValues)
{
    auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    Picture picture(200, 60);
    const std::vector<float> loud = Spectrum(1.0f);
    analyzer.DrawFrom(picture.dc, 1, 1, loud.data(), 512);
    const int fall = analyzer.GetFallSpeed();
    ASSERT_GT(fall, 0);
    // Paused: no new data and no fall.
    analyzer.DrawFrom(picture.dc, 1, 3, nullptr, 0);
    // 57 is the full area height, rows 2 to 58 of the 60.
    EXPECT_EQ(analyzer.GetBars()[0].height, 57);
    EXPECT_EQ(picture.At(3, 2), kOrange);
    // Playing without a fresh read keeps the last values: the bars stay up.
    analyzer.DrawFrom(picture.dc, 1, 1, nullptr, 0);
    EXPECT_EQ(analyzer.GetBars()[0].height, 57);
    // Too few values delivered: kept as well.
    const std::vector<float> silence = Spectrum(0.0f);
    analyzer.DrawFrom(picture.dc, 1, 1, silence.data(), 256);
    EXPECT_EQ(analyzer.GetBars()[0].height, 57);
    // Only these two complete reads bring a lower target, so the bar ends exactly two falls below
    // 57.
    analyzer.DrawFrom(picture.dc, 1, 1, silence.data(), 512);
    analyzer.DrawFrom(picture.dc, 1, 1, silence.data(), 512);
    EXPECT_EQ(analyzer.GetBars()[0].height, 57 - 2 * fall);
    // The history bar stays at the top behind the falling bar, in its own colour.
    EXPECT_EQ(picture.At(3, 2), kSand);
    // Stopped: nothing but the paper, and the bars keep their values.
    analyzer.DrawFrom(picture.dc, 1, 0, loud.data(), 512);
    EXPECT_EQ(picture.At(3, 2), kPaper);
    EXPECT_EQ(picture.At(3, 50), kPaper);
    EXPECT_EQ(analyzer.GetBars()[0].height, 57 - 2 * fall);
}

TEST_F(XVFModeTest, AStereoSourceGetsTwoMirroredRowsFromZeroAndTheOptionKeepsOne)
{
    auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    Picture picture(200, 60);
    std::vector<float> left(1024, 0.0f);
    // Even places belong to channel 0 and odd ones to channel 1. Bar 0 of the stereo layout reads
    // places 4 and 5, so it gets 1.0 and 0.0.
    for (size_t i = 0; i < left.size(); i += 2)
        left[i] = 1.0f;
    analyzer.DrawFrom(picture.dc, 1, 1, left.data(), 512);
    EXPECT_EQ(analyzer.GetChannelsInUse(), 1);
    analyzer.DrawFrom(picture.dc, 2, 1, left.data(), 1024);
    EXPECT_EQ(analyzer.GetChannelsInUse(), 2);
    const Geometry& g = analyzer.GetGeometry();
    ASSERT_EQ(g.channel0.bottom, 28);
    // Channel 0 grows up to the top of its row, channel 1 stays empty.
    EXPECT_EQ(picture.At(3, g.channel0.top), kOrange);
    // Channel 1 hangs down from its top row, so even its lowest bar would show here.
    EXPECT_EQ(picture.At(3, g.channel1.top), kPaper);
    // The middle line is lit where either channel is active.
    EXPECT_EQ(picture.At(3, g.channel0.bottom + 1), kOrange);

    Register("quorix_cfg/xvf/spectrum_analyzer:show_stereo", ConfigKind_Bool, "false");
    analyzer.LoadConfig();
    // With a single row, 512 values are enough for a stereo source too.
    analyzer.DrawFrom(picture.dc, 2, 1, left.data(), 512);
    EXPECT_EQ(analyzer.GetChannelsInUse(), 1);
    EXPECT_EQ(analyzer.GetGeometry().areaHeight, 57);
}

// A memory context over a 32-bit bitmap: a DIB section, whose pixels the
// analyzer writes straight into, or a plain compatible bitmap, which it
// reaches only through its picture of the bars.
struct Frame {
    Frame(int width, int height, bool section)
    {
        dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        // The negative height makes the DIB top-down, with its first row first in memory.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HDC screen = ::GetDC(nullptr);
        // The plain bitmap is made for the screen, because a new memory context holds a monochrome
        // bitmap and one compatible with it would lose the colours.
        bitmap = section ? ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                         : ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        previous = ::SelectObject(dc, bitmap);
    }
    // A bitmap cannot be deleted while it is selected into a context, so the previous object goes
    // back first.
    ~Frame()
    {
        ::SelectObject(dc, previous);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

TEST_F(XVFModeTest, BarsWrittenIntoTheFramesPixelsAreThoseBlittedThroughTheirPicture)
{
    constexpr int kWidth = 200, kHeight = 60;
    Register("quorix_cfg/xvf:level_meter", ConfigKind_Bool, "true");
    // Loud bars of every height, then quiet ones under their history bars.
    std::vector<float> ramp(1024);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i % 97) / 96.0f;
    const std::vector<float> silence = Spectrum(0.0f);
    // The pixels of each of six frames drawn into a new context of the kind.
    const auto frames = [&](bool section) {
        // A new analyzer for each kind starts both runs from the same empty bars, so equal frame
        // numbers can be compared.
        auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, kWidth, kHeight);
        Frame frame(kWidth, kHeight, section);
        std::vector<std::vector<COLORREF>> pictures;
        for (int i = 0; i < 6; ++i) {
            analyzer.DrawFrom(frame.dc, 2, 1, (i < 2 ? ramp : silence).data(), 1024);
            std::vector<COLORREF>& pixels = pictures.emplace_back();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels.push_back(::GetPixel(frame.dc, x, y));
        }
        return pictures;
    };
    const auto direct = frames(true);
    const auto blitted = frames(false);
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_TRUE(direct[i] == blitted[i]) << "frame " << i;
        // Two blank pictures would be equal as well, so each frame must also contain bars.
        EXPECT_GT(std::count_if(direct[i].begin(), direct[i].end(), [](COLORREF c) { return c == kOrange; }), 0)
            << "frame " << i << " shows bars";
    }
}

TEST_F(XVFModeTest, HistoryBarsShowOnTheBlockGridWhereTheCurrentBarsLeaveThem)
{
    constexpr int kWidth = 120, kHeight = 90;
    std::vector<float> ramp(1024);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i % 37) / 36.0f;
    const std::vector<float> silence = Spectrum(0.0f);
    for (int segmentWidth : {2, 3, 5, 8, 10}) {
        // Set before the analyzer is made, so that it starts with this width. Other widths bring
        // other block heights: one row at width 3, two at width 5.
        Register("quorix_cfg/xvf/spectrum_analyzer:segment_width", ConfigKind_Int, std::to_string(segmentWidth).c_str());
        auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, kWidth, kHeight);
        Frame frame(kWidth, kHeight, true);
        int historyRows = 0;
        for (int i = 0; i < 8; ++i) {
            analyzer.DrawFrom(frame.dc, 2, 1, (i < 2 ? ramp : silence).data(), 1024);
            // Paused: the bars drawn as they stand now.
            analyzer.DrawFrom(frame.dc, 2, 3, nullptr, 0);
            const Geometry& g = analyzer.GetGeometry();
            for (int channel : {0, 1}) {
                const RECT& area = channel == 0 ? g.channel0 : g.channel1;
                for (int bar = 0; bar < g.bars; ++bar) {
                    // The bars of both channels share one array, all of channel 0 before those of
                    // channel 1.
                    const SpecAnalyzerBar& state = analyzer.GetBars()[static_cast<size_t>(channel * g.bars + bar)];
                    const int peak = DrawnHeight(state.peak, g.blockHeight, g.areaHeight);
                    const int now = DrawnHeight(static_cast<float>(state.height), g.blockHeight, g.areaHeight);
                    // A column's blocks count from its first row: channel 0 grows up, channel 1 down.
                    const auto lit = [&](int y, int drawn) {
                        // For channel 0 the first row is the column's top and moves with the drawn
                        // height; for channel 1 it is the area's fixed top. With blocks of 2 and a
                        // drawn height of 5, offsets 0, 1, 3 and 4 are lit and offset 2 is a gap.
                        const int offset = channel == 0 ? y - (area.bottom - drawn) : y - area.top;
                        return offset >= 0 && offset < drawn && offset % (g.blockHeight + 1) != g.blockHeight;
                    };
                    const int x = g.margin + bar * (segmentWidth + 1);
                    for (int y = area.top; y < area.bottom; ++y) {
                        // The current bar wins over the history bar. Drawn heights differ by whole
                        // blocks with their gaps, so both columns have their gaps on the same
                        // rows, and no history colour may show through the gaps of the current
                        // bar.
                        const COLORREF expected = lit(y, now)                  ? kOrange
                                                  : peak > now && lit(y, peak) ? kSand
                                                                               : kPaper;
                        // Counted so that the check after the frames can tell that the history
                        // colour was really due at this width.
                        historyRows += expected == kSand ? 1 : 0;
                        for (int column : {x, x + segmentWidth - 1})
                            ASSERT_EQ(::GetPixel(frame.dc, column, y), expected)
                                << "width " << segmentWidth << ", frame " << i << ", channel " << channel << ", bar "
                                << bar << ", row " << y << ": now " << now << ", peak " << peak;
                    }
                }
            }
        }
        EXPECT_GT(historyRows, 0) << "width " << segmentWidth;
    }
}

TEST_F(XVFModeTest, TheLevelMeterWrittenIntoTheFramesPixelsIsThatDrawnThroughItsContext)
{
    constexpr int kWidth = 200, kHeight = 60;
    // Painted under the meter before each case: a pixel still in this colour was left alone by it.
    constexpr COLORREF kUnder = RGB(1, 2, 3);
    Register("quorix_cfg/xvf:level_meter", ConfigKind_Bool, "true");
    MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, kWidth, kHeight);
    // A paint makes the gradient.
    window->Invalidate(FALSE);
    window->UpdateWindow();
    struct Case {
        DWORD left, right;
        int segmentWidth, leftOffset;
    };
    // Levels run from 0 to 32768, which is full scale. The cases mix silence, a level of 1, equal
    // channels and one just below full scale with several segment widths and offsets.
    const Case cases[] = {{0, 32768, 3, 2},    {1, 16384, 3, 2},     {9000, 100, 3, 2},
                          {32768, 32767, 5, 1}, {20000, 20000, 2, 3}, {32768, 32768, 10, 0}};
    // The pixels after each case drawn over the colour under it, into a context of the kind.
    const auto frames = [&](bool section) {
        Frame frame(kWidth, kHeight, section);
        xvf::PixelRows pixels;
        // The rows of a DIB section can be reached directly, while the plain bitmap must be
        // refused. In that case the meter is given no rows and draws through the context.
        EXPECT_EQ(xvf::PixelRows::OfContext(frame.dc, kWidth, kHeight, pixels), section);
        std::vector<std::vector<COLORREF>> pictures;
        for (const Case& c : cases) {
            FillSolidRectXYWH(frame.dc, 0, 0, kWidth, kHeight, kUnder);
            window->DrawLevelMeterOf(c.left, c.right, frame.dc, c.segmentWidth, c.leftOffset, kPaper,
                                     section ? &pixels : nullptr);
            std::vector<COLORREF>& picture = pictures.emplace_back();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    picture.push_back(::GetPixel(frame.dc, x, y));
        }
        return pictures;
    };
    const auto direct = frames(true);
    const auto drawn = frames(false);
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_TRUE(direct[i] == drawn[i]) << "case " << i;
        const auto at = [&](int x, int y) { return direct[i][static_cast<size_t>(y * kWidth + x)]; };
        // The meter fills its strips at the top and bottom with paper, the corner included, and
        // must not touch the rows between them.
        EXPECT_EQ(at(0, 0), kPaper) << "case " << i;
        EXPECT_EQ(at(kWidth / 2, kHeight / 2), kUnder) << "case " << i << ": the middle is not the meter's";
    }
    // Both bars show their gradient where their channels are loud.
    EXPECT_EQ(direct[0][static_cast<size_t>((kHeight - 4) * kWidth + 3)], RGB(0xD6, 0xD2, 0xC7));
    // Row 4 lies in the left channel's strip and row 56, read above, in the right one's. Each
    // column is one past its case's leftOffset, at the low end of the gradient.
    EXPECT_EQ(direct[3][static_cast<size_t>(4 * kWidth + 2)], RGB(0xD6, 0xD2, 0xC7));
}

TEST_F(XVFModeTest, TinyAreasDrawNothingOutsideThemselves)
{
    const std::vector<float> loud = Spectrum(1.0f);
    // Each size serves once as the width and once as the height, against 20. The picture of 24 by
    // 24 leaves at least 4 columns and rows beyond the area, where a stray pixel would show.
    for (int size : {0, 1, 2, 3}) {
        for (auto [width, height] : {std::pair{size, 20}, std::pair{20, size}}) {
            auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, width, height);
            Picture picture(24, 24);
            for (int channels : {1, 2})
                analyzer.DrawFrom(picture.dc, channels, 1, loud.data(), 1024);
            EXPECT_TRUE(picture.UntouchedBeyond(width, height)) << width << " x " << height;
        }
    }
}

TEST_F(XVFModeTest, TheWheelStepsTheBarWidthWithinItsRangeAndStoresIt)
{
    auto& analyzer = MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    const auto stored = [] {
        return g_ConfigSettings.GetValue("quorix_cfg/xvf/spectrum_analyzer:segment_width").GetVariant(0).GetInt();
    };
    analyzer.Wheel(120);
    EXPECT_EQ(analyzer.GetSegmentWidth(), 4);
    EXPECT_EQ(stored(), 4);
    // Two steps lead from 4 down to the limit of 2; the other eight must change nothing.
    for (int i = 0; i < 10; ++i)
        analyzer.Wheel(-120);
    EXPECT_EQ(analyzer.GetSegmentWidth(), 2);
    EXPECT_EQ(stored(), 2);
    Register("quorix_cfg/xvf/spectrum_analyzer:segment_width", ConfigKind_Int, "10");
    analyzer.LoadConfig();
    // The setting alone changes to 7, without LoadConfig, so the analyzer still stands at its
    // upper limit of 10. If the step without effect stored its width, 10 would replace the 7.
    Register("quorix_cfg/xvf/spectrum_analyzer:segment_width", ConfigKind_Int, "7");
    analyzer.Wheel(120);
    EXPECT_EQ(analyzer.GetSegmentWidth(), 10);
    EXPECT_EQ(stored(), 7) << "a step that changes nothing writes nothing";
}

TEST_F(XVFModeTest, AFullScaleToneReachesTheTopOfTheAnalyzerWhileItPlays)
{
    MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    // The bins lie 44100 / 1024 = 43.07 Hz apart and the tone is exactly 24 of them, so its energy
    // centres on one bin. Bar 4 samples index 4 * 5 + 3 = 23. By the height formula above, about
    // an eighth of the full value there already fills the 57 rows.
    Load({media::Wav("xvf-tone.wav", "20 sine 1033.59375", 44100, 1)});
    player->Play();
    ASSERT_TRUE(quorix::test::PumpUntil([&] { return core->IsPlaying(); }));
    // 1033.6 Hz lies in bin 24 of the 1024-point spectrum, next to bar 4's sample.
    // A loaded machine may be late with the first spectra: the picture counts, not the time.
    EXPECT_TRUE(quorix::test::PumpUntil([&] { return Shown(3 + 4 * 4 + 1, 2) == kOrange; }, std::chrono::seconds(15)));
}

TEST_F(XVFModeTest, TheLevelMeterFillsSegmentsUpToEachChannelsLevel)
{
    Register("quorix_cfg/xvf:level_meter", ConfigKind_Bool, "true");
    MakeEffects<CSkinMgr_XVF_SpecAnalyzer>(0, 200, 60);
    // Full scale on the left, silence on the right.
    Load({media::Wav("xvf-meter.wav", "20 square 100 sine 0 gain 1")});
    player->Play();
    ASSERT_TRUE(quorix::test::PumpUntil([&] { return core->IsPlaying(); }));
    const COLORREF high = RGB(0xDE, 0x4A, 0x00);
    // 32768 on 200 pixels with bars 3 wide: to column 200, cut every 4 from the margin of 3.
    ASSERT_TRUE(quorix::test::PumpUntil([&] { return Shown(199, 4) == high; }));
    // Segments start at columns 3, 7 and so on up to 195 and 199, so 197 ends one, 198 is its gap
    // and 199 begins the next.
    EXPECT_EQ(Shown(197, 4), high);
    EXPECT_EQ(Shown(198, 4), kPaper) << "a gap";
    EXPECT_EQ(Shown(1, 4), kPaper) << "the margin";
    EXPECT_EQ(Shown(3, 4), RGB(0xD6, 0xD2, 0xC7)) << "the low end";
    EXPECT_EQ(Shown(0, 0), kPaper);
    // Row 4 belongs to the left channel's strip and row 56 to the right one's, which must stay
    // paper at both its low and its high end.
    EXPECT_EQ(Shown(3, 60 - 4), kPaper) << "the right channel is silent";
    EXPECT_EQ(Shown(199, 60 - 4), kPaper);
}

}  // namespace
