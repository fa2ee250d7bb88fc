/*
 * Tests a scrolling or wiping spectrum picture, from single pixel values up to the drawn image. A
 * spectrum passes through PixelOf and RowStep into a column of 8-bit values from 128 to 255,
 * AddColumnFrom stores it in the image, and Draw shows it through a palette whose upper half is
 * the fade. Values below 128 are left for the background, 0, and the marker, 1. The image and its
 * marker persist between calls, so the expected columns depend on how many were added before.
 */
#include "components/xvf/SkinMgr_XVF_VoicePrint.h"
#include "tests/components/xvf/XVFModeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace xvftest;
using namespace voiceprint;

TEST(VoicePrintArithmetic, LevelsRowsAndScales)
{
    EXPECT_EQ(PixelOf(0.0f), 128);
    EXPECT_EQ(PixelOf(1.0f), 255);
    // Small values are lifted strongly: 0.01 already takes 38 of the 127 steps. Negative input is
    // held at 128, so it cannot reach the marker or background values.
    EXPECT_EQ(PixelOf(0.01f), 128 + 38);
    EXPECT_EQ(PixelOf(-1.0f), 128);

    EXPECT_EQ(RowStep(100.0f), 1);
    EXPECT_EQ(RowStep(25.0f), 4);
    EXPECT_EQ(RowStep(1.0f), 100);
    // Scale 1 in a 2048-value spectrum: rows above 20 lie past its end.
    const std::vector<float> loud(2048, 1.0f);
    // The step is 100 at scale 1, so row 20 reads value 2000 and row 21 would read 2100, past the
    // 2048 available; it gets the silent level instead.
    const std::vector<BYTE> column = Column(loud.data(), 2048, 30, 1.0f);
    EXPECT_EQ(column[20], 255);
    EXPECT_EQ(column[21], 128);

    struct Row {
        float scale;
        short delta;
        float next;
    };
    // A notch moves the scale by 5, cuts it down to a multiple of 5 and keeps it within 1 to 100:
    // 3 + 5 = 8 gives 5, 27.5 - 5 = 22.5 gives 20, and 1 - 5 is held at 1.
    for (const Row& row : {Row{25, 120, 30}, Row{25, -120, 20}, Row{3, 120, 5}, Row{1, -120, 1},
                           Row{100, 120, 100}, Row{27.5f, -120, 20}})
        EXPECT_FLOAT_EQ(WheelScale(row.scale, row.delta), row.next) << row.scale << " " << row.delta;
}

TEST(VoicePrintArithmetic, TheFadeBlendsBetweenItsStepsAndHoldsBeyondThem)
{
    RGBQUAD palette[256]{};
    // Step positions run from 1 to 128 and land on palette entries 128 to 255, so position 1 sets
    // entry 128.
    BuildFade(palette, {{1, RGB(0, 0, 0)}, {128, RGB(254, 127, 0)}});
    EXPECT_EQ(palette[128].rgbRed, 0);
    EXPECT_EQ(palette[128 + 127].rgbRed, 254);
    EXPECT_EQ(palette[128 + 64].rgbRed, 127);
    EXPECT_EQ(palette[128 + 64].rgbGreen, 63);
    for (int i = 129; i < 256; ++i)
        EXPECT_GE(palette[i].rgbRed, palette[i - 1].rgbRed);

    RGBQUAD flat[256]{};
    BuildFade(flat, {{64, RGB(10, 20, 30)}});
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(flat[i].rgbBlue, 30) << i;

    RGBQUAD none[256]{};
    // Positions 0 and 129 both lie just outside the range. The preset 99 shows that the fade
    // entries are cleared, not merely left alone.
    none[200].rgbRed = 99;
    BuildFade(none, {{0, RGB(255, 0, 0)}, {129, RGB(255, 0, 0)}});
    EXPECT_EQ(none[200].rgbRed, 0) << "no usable step: black";
    EXPECT_EQ(none[2].rgbRed, 0);
}

// The pixel at column x of row y (0 = bottom).
BYTE At(const CSkinMgr_XVF_VoicePrint& print, int x, int y)
{
    // Rows follow each other without padding because the image width is a multiple of 4. The image
    // must exist and x and y must lie inside it; nothing is checked here.
    const CBitmap_8bit& image = print.GetImage();
    return image.GetBits()[static_cast<size_t>(y) * image.GetWidth() + x];
}

TEST_F(XVFModeTest, WipingWritesBehindAMarkerAndScrollingEntersAtTheRight)
{
    auto& print = MakeEffects<CSkinMgr_XVF_VoicePrint>(3, 8, 4);
    const std::vector<float> loud(2048, 1.0f);
    print.AddColumnFrom(loud.data(), 2048);
    ASSERT_EQ(print.GetImage().GetWidth(), 8);
    // The marker starts at height - 1 = 3; column 3 gets the spectrum, column 4 the marker.
    EXPECT_EQ(At(print, 3, 0), 255);
    EXPECT_EQ(At(print, 4, 0), 1);
    EXPECT_EQ(print.GetMarker(), 4);
    // The marker moves through 5, 6 and 7 to 0, and columns 4 to 7 receive the loud spectrum.
    for (int i = 0; i < 4; ++i)
        print.AddColumnFrom(loud.data(), 2048);
    EXPECT_EQ(print.GetMarker(), 0) << "wraps at the image's width";
    EXPECT_EQ(At(print, 0, 3), 1);

    print.Click();
    ASSERT_TRUE(print.IsScrolling());
    const std::vector<float> quiet(2048, 0.0f);
    print.AddColumnFrom(quiet.data(), 2048);
    // Scrolling shifts the picture one column to the left: the quiet column enters at 7, and the
    // loud one that stood there is now at 6.
    EXPECT_EQ(At(print, 7, 0), 128);
    EXPECT_EQ(At(print, 6, 0), 255);
}

TEST_F(XVFModeTest, TheMarkerStaysInsideNarrowImagesAndTinyAreasDrawNothingOutside)
{
    const std::vector<float> loud(2048, 1.0f);
    // The marker starts at height - 1, which a narrow or flat area puts outside the image: 2 x 20
    // would give 19 in an image 4 wide, and 20 x 0 would give -1.
    for (int size : {0, 1, 2, 3}) {
        for (auto [width, height] : {std::pair{size, 20}, std::pair{20, size}}) {
            auto& print = MakeEffects<CSkinMgr_XVF_VoicePrint>(3, width, height);
            for (int i = 0; i < 3; ++i)
                print.AddColumnFrom(loud.data(), 2048);
            Picture picture(24, 24);
            print.Draw(picture.dc);
            if (print.GetImage().IsCreated()) {
                EXPECT_GE(print.GetMarker(), 0);
                EXPECT_LT(print.GetMarker(), print.GetImage().GetWidth()) << width << " x " << height;
            }
            // The image is as wide as the area rounded up to 4: that much may be drawn.
            EXPECT_TRUE(picture.UntouchedBeyond((width + 3) / 4 * 4, height)) << width << " x " << height;
        }
    }
}

TEST_F(XVFModeTest, ThePaletteComesFromTheSkinAndTheImageSurvivesAPaletteRebuild)
{
    auto& print = MakeEffects<CSkinMgr_XVF_VoicePrint>(3, 8, 4);
    const std::vector<float> loud(2048, 1.0f);
    print.AddColumnFrom(loud.data(), 2048);
    // Building the buffer again at the same size must keep the columns already collected.
    print.CreateBuffer();
    EXPECT_EQ(At(print, 3, 0), 255);
    Picture picture(8, 4);
    print.Draw(picture.dc);
    // The picture counts rows from the top and the image from the bottom, so row 3 here is image
    // row 0.
    EXPECT_EQ(picture.At(3, 3), RGB(255, 255, 255)) << "the fade's last colour";
    EXPECT_EQ(picture.At(4, 3), RGB(255, 255, 255)) << "the marker";
    EXPECT_EQ(picture.At(0, 3), RGB(0, 0, 0)) << "the background";
}

TEST_F(XVFModeTest, AWheelStepChangesTheScaleAndAnnouncesOnlyAChange)
{
    auto& print = MakeEffects<CSkinMgr_XVF_VoicePrint>(3, 200, 60);
    EXPECT_FALSE(print.IsNotifying());
    print.Wheel(120);
    EXPECT_FLOAT_EQ(print.GetScale(), 30.0f);
    EXPECT_FLOAT_EQ(g_ConfigSettings.GetValue("quorix_cfg/xvf/voice_print:scale").GetVariant(0).GetFloat(), 30.0f);
    EXPECT_TRUE(print.IsNotifying());
    Picture picture(200, 60);
    print.Draw(picture.dc);
    // The notice's text, in its font made when first shown, lies over the middle.
    int marked = 0;
    // No column was added, so the image is plain and a pixel unlike the one at (2, 2) belongs to
    // the notice.
    for (int y = 15; y < 45; ++y)
        for (int x = 70; x < 130; ++x)
            marked += picture.At(x, y) != picture.At(2, 2);
    EXPECT_GT(marked, 20);

    auto& other = MakeEffects<CSkinMgr_XVF_VoicePrint>(3, 200, 60);
    g_ConfigSettings.GetValue("quorix_cfg/xvf/voice_print:scale").GetVariant(0).SetFloat(100.0f);
    other.LoadConfig();
    // The scale is already at its upper limit, so this notch changes nothing and no notice may
    // appear.
    other.Wheel(120);
    EXPECT_FALSE(other.IsNotifying());
}

}  // namespace
