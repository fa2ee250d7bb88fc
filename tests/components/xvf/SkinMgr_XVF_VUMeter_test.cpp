/*
 * Tests a stereo level meter in two layers: first its free functions for heights, lengths, weights
 * and positions against worked numbers, then a whole meter built by the fixture. Settings are
 * registered in g_ConfigSettings and reach the meter through LoadConfig, so the tests keep that
 * order. Pushed or sampled levels enter the front of each channel's history, and DrawFrom paints
 * the levels it is given as centre bars with that history spreading outwards on both sides.
 */
#include "components/xvf/SkinMgr_XVF_VUMeter.h"
#include "tests/components/xvf/XVFModeFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace xvftest;
using namespace vumeter;

const COLORREF kSolid = RGB(0xD6, 0xD2, 0xC7);

TEST(VUMeterArithmetic, HeightsLengthsWeightsAndPlaces)
{
    struct HeightRow {
        int level, height, column;
    };
    // Levels run from 0 to 32768. The result is cut down but never falls below 1: level 32767 over
    // 50 rows is 49.998 and gives 49, while level 1 is about 0.0015 and gives 1.
    for (const HeightRow& row : {HeightRow{0, 50, 1}, HeightRow{1, 50, 1}, HeightRow{16384, 50, 25},
                                 HeightRow{32768, 50, 50}, HeightRow{32767, 50, 49}})
        EXPECT_EQ(ColumnHeight(row.level, row.height), row.column) << row.level;

    EXPECT_EQ(HistoryLength(100), 19);
    EXPECT_EQ(HistoryLength(0), 3);
    // Width 100, columns 2 wide: the fade reaches the background after 16.67 columns.
    EXPECT_EQ(FadeWeight(1, 100, 2), 15);
    // One column adds 255 / 16.67 = 15.3 to the weight, so column 16 has 244.8, rounded to 245.
    EXPECT_EQ(FadeWeight(16, 100, 2), 245);
    EXPECT_EQ(LevelColor(RGB(0, 0, 0), RGB(255, 255, 255), 256 + 10), RGB(10, 10, 10)) << "modulo 256";

    struct PlaceRow {
        bool left;
        int column, width, segment, offset, x;
    };
    // Columns 2 wide lie 3 apart. On the left, 50 - 4 - 2 = 44, then 41; on the right, 50 + 4 =
    // 54, then 57. Width 101 has its middle at 50.5: 44.5 becomes 44 but 41.5 becomes 42, so
    // halves go to the even number.
    const PlaceRow places[] = {
        {true, 0, 100, 2, 4, 44},  {false, 0, 100, 2, 4, 54}, {true, 1, 100, 2, 4, 41},
        {false, 1, 100, 2, 4, 57}, {true, 0, 101, 2, 4, 44},  {true, 1, 101, 2, 4, 42},
    };
    for (const PlaceRow& row : places)
        EXPECT_EQ(ColumnX(row.left, row.column, row.width, row.segment, row.offset), row.x)
            << row.left << " " << row.column << " " << row.width;

    const std::vector<int> pattern = StartupHeights(10, 100);
    EXPECT_EQ(pattern.front(), 3);  // 0.65^8 x 100
    EXPECT_EQ(pattern[8], 100);
    EXPECT_EQ(pattern[9], 3) << "the pattern starts again";
    // A height of zero still yields one row, the same floor as in ColumnHeight.
    EXPECT_EQ(StartupHeights(1, 0).front(), 1);
}

TEST_F(XVFModeTest, TheHistoryKeepsItsLengthAndShowsOnlyWhatFitsInTheGradientModes)
{
    auto& meter = MakeEffects<CSkinMgr_XVF_VUMeter>(2, 100, 40);
    ASSERT_EQ(meter.GetHistory(true).size(), 19u) << "the start-up pattern";
    // Thirty pushes exceed the 19 entries kept, so the whole start-up pattern is pushed out and
    // the size must not grow.
    for (int i = 0; i < 30; ++i)
        meter.PushLevels(32768, 0);
    EXPECT_EQ(meter.GetHistory(true).size(), 19u);
    EXPECT_EQ(meter.GetHistory(true).front()->height, 40);
    EXPECT_EQ(meter.GetHistory(false).front()->height, 1) << "a level of 0 still shows one row";

    Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "9");
    meter.LoadConfig();
    EXPECT_EQ(meter.GetColorMode(), 5);
    Picture picture(100, 40);
    meter.DrawFrom(picture.dc, 0, 0);
    // After drawing, the 3 entries of the 19 that do not fit must hold no bitmap.
    int cached = 0;
    for (const auto& record : meter.GetHistory(true))
        cached += record->bitmap.IsCreated() ? 1 : 0;
    EXPECT_EQ(cached, 16);
}

TEST_F(XVFModeTest, BarsAndColumnsInTheSolidAndTheLevelColours)
{
    auto& meter = MakeEffects<CSkinMgr_XVF_VUMeter>(2, 100, 40);
    Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "3");
    meter.LoadConfig();
    // The push fills history column 1, while DrawFrom's levels set only the centre bars. The left
    // values differ so that the two can be told apart: full height at x 41, half at x 44.
    meter.PushLevels(32768, 0);
    Picture picture(100, 40);
    meter.DrawFrom(picture.dc, 16384, 0);
    // Centre bars at x 44 and 54 (offsets 4), history column 1 at 41 and 57.
    EXPECT_EQ(picture.At(44, 20), kSolid);
    // Columns are centred vertically: 20 of 40 rows cover rows 10 to 29, which leaves row 9 as
    // paper. A single row lies at row 20.
    EXPECT_EQ(picture.At(44, 9), kPaper) << "half the height";
    EXPECT_EQ(picture.At(54, 20), kSolid) << "silence still shows one row";
    EXPECT_EQ(picture.At(54, 19), kPaper);
    EXPECT_EQ(picture.At(41, 0), kSolid);
    EXPECT_EQ(picture.At(57, 20), kSolid);
    EXPECT_EQ(picture.At(57, 19), kPaper);

    // Level colours: a full bar in the high colour.
    Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "4");
    // Nothing is pushed between the modes, so the same history entry has to appear in the colours
    // of each newly loaded mode, whatever was drawn for it earlier.
    meter.LoadConfig();
    meter.DrawFrom(picture.dc, 32768, 32768);
    EXPECT_EQ(picture.At(44, 0), LevelColor(RGB(0xE1, 0xE0, 0xD9), kOrange, 255));
    EXPECT_EQ(picture.At(41, 0), LevelColor(RGB(0xE1, 0xE0, 0xD9), kOrange, 255));

    // Mode 1 fades the columns towards the paper; mode 2 lays the paper over the edges.
    Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "1");
    meter.LoadConfig();
    meter.DrawFrom(picture.dc, 32768, 32768);
    EXPECT_NE(picture.At(41, 0), LevelColor(RGB(0xE1, 0xE0, 0xD9), kOrange, 255));
    EXPECT_EQ(picture.At(44, 0), LevelColor(RGB(0xE1, 0xE0, 0xD9), kOrange, 255));
    Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "2");
    meter.LoadConfig();
    meter.DrawFrom(picture.dc, 32768, 32768);
    EXPECT_EQ(picture.At(0, 20), kPaper);
}

TEST_F(XVFModeTest, ClicksCycleTheColourModesAndTheWheelStaysInRange)
{
    auto& meter = MakeEffects<CSkinMgr_XVF_VUMeter>(2, 100, 40);
    Register("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, "0");
    meter.LoadConfig();
    for (int expected : {1, 2, 3, 4, 5, 0}) {
        meter.Click();
        EXPECT_EQ(meter.GetColorMode(), expected);
        EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/xvf/vu_meter:color_mode").GetVariant(0).GetInt(), expected);
    }
    const auto stored = [] {
        return g_ConfigSettings.GetValue("quorix_cfg/xvf/vu_meter:segment_width").GetVariant(0).GetInt();
    };
    Register("quorix_cfg/xvf/vu_meter:segment_width", ConfigKind_Int, "2");
    meter.LoadConfig();
    // Registered without LoadConfig, so the meter still works with 2. The 7 serves as a marker
    // that any write would replace.
    Register("quorix_cfg/xvf/vu_meter:segment_width", ConfigKind_Int, "7");
    meter.Wheel(-120);
    EXPECT_EQ(meter.GetSegmentWidth(), 2);
    EXPECT_EQ(stored(), 7) << "nothing written";
    // The step starts from the meter's own 2, not from the stored 7, and so writes 3.
    meter.Wheel(120);
    EXPECT_EQ(stored(), 3);
}

TEST_F(XVFModeTest, TheFeedTakesLevelsOnlyWhilePlaying)
{
    auto& meter = MakeEffects<CSkinMgr_XVF_VUMeter>(2, 100, 40);
    const int before = meter.GetHistory(true).front()->height;
    meter.SampleLevels();
    EXPECT_EQ(meter.GetHistory(true).front()->height, before);
    Load({media::Wav("xvf-square.wav", "20 square 100 sine 0 gain 1")});
    player->Play();
    ASSERT_TRUE(quorix::test::PumpUntil([&] { return core->IsPlaying(); }));
    // Each try takes a new sample, since the first ones may come before the sound. A full left and
    // a silent right channel also show that the two are not swapped.
    EXPECT_TRUE(quorix::test::PumpUntil([&] {
        meter.SampleLevels();
        return meter.GetHistory(true).front()->height == 40 && meter.GetHistory(false).front()->height == 1;
    }));
}

}  // namespace
