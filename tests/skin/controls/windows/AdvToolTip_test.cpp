/*
 * These tests step a tooltip window through its fade by sending it timer messages directly, so no
 * real time passes. ShowAt, FadeOut and Hide move it between hidden, fading in, shown and fading
 * out, with an alpha from 0 to 255. Fading depends on optional system entry points, which the
 * fixture loads for each test and one test frees again. The last test checks size and pixels.
 */
#include "skin/controls/windows/AdvToolTip.h"

#include "runtime/drawing/OptionalEntryPoints.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

class AdvToolTipTest : public testing::Test {
protected:
    void SetUp() override { LoadOptionalEntryPoints(); }
    void TearDown() override { FreeOptionalEntryPoints(); }
    void Tick(CAdvToolTip& tip, int n)
    {
        // Timer 3 drives the fade, one step per message; timer 2 is the display time-out.
        for (int i = 0; i < n; ++i)
            tip.SendMessage(WM_TIMER, 3);
    }

    FakeSkin skin;
    ControlsTestOwner owner;
};

TEST_F(AdvToolTipTest, FadesInAndOutInTwelveSteps)
{
    CAdvToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, "Tip", 0));
    tip.ShowAt(30, 40, -1);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kFadingIn);
    EXPECT_EQ(tip.GetAlpha(), 0);
    EXPECT_TRUE(tip.IsWindowVisible());
    RECT at{};
    tip.GetWindowRect(&at);
    EXPECT_EQ(at.left, 30);
    EXPECT_EQ(at.top, 40);
    Tick(tip, 11);
    // Eleven steps of 21 make 231. A twelfth would give 252, so the last step has to land on 255
    // itself. Fading out mirrors this: 255 - 231 = 24.
    EXPECT_EQ(tip.GetAlpha(), 231);
    tip.ShowAt(50, 60, -1);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kFadingIn) << "moving a visible tip does not restart its fade";
    tip.GetWindowRect(&at);
    EXPECT_EQ(at.left, 50);
    Tick(tip, 1);
    EXPECT_EQ(tip.GetAlpha(), 255);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kShown);

    tip.FadeOut();
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kFadingOut);
    Tick(tip, 11);
    EXPECT_EQ(tip.GetAlpha(), 24);
    Tick(tip, 1);
    EXPECT_EQ(tip.GetAlpha(), 0);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kHidden);
    EXPECT_TRUE(tip.IsWindowVisible()) << "shown, fully transparent";

    // The time-out starts the fade out.
    tip.ShowAt(0, 0, 0);
    Tick(tip, 12);
    tip.SendMessage(WM_TIMER, 2);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kFadingOut);
    // Unlike a finished fade out, Hide takes the window off the screen at once.
    tip.Hide();
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kHidden);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(AdvToolTipTest, WithoutLayeredWindowsTheTipAppearsAndGoesAtOnce)
{
    // This undoes SetUp, and TearDown frees a second time, so freeing must be repeatable.
    FreeOptionalEntryPoints();
    CAdvToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, "Tip", 0));
    tip.ShowAt(10, 10, -1);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kShown);
    EXPECT_EQ(tip.GetAlpha(), 255);
    tip.FadeOut();
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kHidden);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(AdvToolTipTest, LeavingTheTipFadesItWhenAsked)
{
    CAdvToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, "Tip", 1));
    tip.ShowAt(10, 10, -1);
    Tick(tip, 12);
    // Windows sends WM_MOUSELEAVE after tracking was requested, so a move comes first, as in real
    // use.
    tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    tip.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(tip.GetState(), CAdvToolTip::kFadingOut);
}

TEST_F(AdvToolTipTest, SizesAndColoursFollowTextStyleAndSlots)
{
    CAdvToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, "Some tip", 0));
    const SIZE bordered = tip.GetSize();
    // Style 1 stays on from here, so later widths are compared with each other and not with the
    // first size.
    tip.SetStyle(1, 1);
    EXPECT_EQ(tip.GetSize().cx, bordered.cx + 1);
    tip.SetStyle(0, 0);
    EXPECT_EQ(tip.GetMargins().top, -1);
    EXPECT_EQ(tip.GetSize().cy, bordered.cy - 3);
    tip.SetStyle(0, 1);

    tip.SetFontSize(9);
    const SIZE nine = tip.GetSize();
    tip.SetFontSize(5);
    EXPECT_EQ(tip.GetSize().cx, nine.cx) << "5 counts as 9";
    tip.SetFontSize(85);
    const SIZE large = tip.GetSize();
    EXPECT_GT(large.cx, nine.cx) << "the same text is measured anew in a new font";
    tip.SetText("Some longer tip", false);
    EXPECT_GT(tip.GetSize().cx, large.cx);
    // Going back to the shorter text must shrink the tip again.
    tip.SetText("Some tip", false);
    EXPECT_EQ(tip.GetSize().cx, large.cx);

    // Setting slot 2 fills slots 3 and 4 as well; while those two are equal the background is
    // solid.
    tip.SetColor(2, RGB(0, 0, 200));
    EXPECT_EQ(tip.GetColor(3), RGB(0, 0, 200));
    EXPECT_EQ(tip.GetColor(4), RGB(0, 0, 200));
    tip.SetColor(1, RGB(200, 0, 0));
    // Slot 5 is out of range: the call is ignored and reading it gives 0.
    tip.SetColor(5, RGB(1, 1, 1));
    EXPECT_EQ(tip.GetColor(5), 0u);
    tip.ShowAt(0, 0, -1);
    Tick(tip, 12);
    EXPECT_EQ(Pixel(tip, 0, 0), RGB(200, 0, 0)) << "the border";
    EXPECT_EQ(Pixel(tip, 1, 1), RGB(0, 0, 200)) << "a solid background";
    tip.SetColor(4, RGB(0, 200, 0));
    const SIZE size = tip.GetSize();
    // Column cx - 2 is the last one inside the border, where the gradient is farthest from its
    // starting colour.
    EXPECT_NE(Pixel(tip, size.cx - 2, 1), RGB(0, 0, 200)) << "now a gradient";
}

}  // namespace
