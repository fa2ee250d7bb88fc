/*
 * Steps the splash display's fade by hand, without a window or a timer. Show starts the fade, and
 * each Step moves the level or the state and returns what the window should do next: go on
 * ticking, stop or hide. The normal path runs from idle through fading in, holding and fading out
 * back to idle, while a permanent display stays at its maximum until Hide. The argument of Step
 * says whether the display is allowed at that moment.
 */
#include "components/osd/AlphaSplashFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps until the state leaves the given one (at most limit ticks); the
// number of ticks taken.
int TicksIn(AlphaSplashFade& fade, AlphaSplashFade::State state, int limit = 1000)
{
    int ticks = 0;
    // The limit keeps a fade that never leaves its state from hanging the test. It returns 1000
    // then, which fails the callers' checks.
    while (fade.GetState() == state && ticks < limit) {
        fade.Step(true);
        ++ticks;
    }
    return ticks;
}

TEST(AlphaSplashFade, DefaultTimingFadesInHoldsAndFadesOut)
{
    AlphaSplashFade fade;
    // Maximum level, permanent flag, then the times for fading in, holding and fading out. The
    // counts below fit 50 ms a tick: 1450 / 50 = 29, 750 / 50 = 15 and 4250 / 50 = 85.
    fade.SetTiming(255, false, 1450, 750, 4250);
    EXPECT_TRUE(fade.Show()) << "from idle the window must appear";
    EXPECT_EQ(fade.GetLevel(), 0);
    std::vector<int> levels;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fade.Step(true), AlphaSplashFade::kTick);
        levels.push_back(fade.GetLevel());
    }
    // 255 / 29 is about 8.8 and each step is the rounded 9. After 28 ticks the level is 252, and
    // the 29th is capped at 255.
    EXPECT_EQ(levels, (std::vector<int>{9, 18, 27}));
    EXPECT_EQ(3 + TicksIn(fade, AlphaSplashFade::kFadingIn), 29);
    EXPECT_EQ(fade.GetLevel(), 255);
    // 15 ticks of holding and one more that changes the state.
    EXPECT_EQ(TicksIn(fade, AlphaSplashFade::kHolding), 16);
    fade.Step(true);
    EXPECT_EQ(fade.GetLevel(), 252) << "fade-out steps of 255 / 85";
    // 85 steps of 3 bring 255 down to 0, and one more tick turns to idle.
    EXPECT_EQ(1 + TicksIn(fade, AlphaSplashFade::kFadingOut), 86);
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kIdle);
    EXPECT_EQ(fade.GetLevel(), 0);
}

TEST(AlphaSplashFade, TheLastStepsAskTheWindowToStopAndHide)
{
    AlphaSplashFade fade;
    fade.SetTiming(255, false, 0, 0, 0);
    fade.Show();
    EXPECT_EQ(fade.Step(true), AlphaSplashFade::kTick) << "fade-in 0 jumps to the maximum";
    EXPECT_EQ(fade.GetLevel(), 255);
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kHolding);
    EXPECT_EQ(fade.Step(true), AlphaSplashFade::kTick);
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kFadingOut);
    // The level falls to 0 one tick before kHide, so the window is drawn invisible before it is
    // hidden.
    EXPECT_EQ(fade.Step(true), AlphaSplashFade::kTick);
    EXPECT_EQ(fade.GetLevel(), 0) << "fade-out 0 drops at once";
    EXPECT_EQ(fade.Step(true), AlphaSplashFade::kHide);
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kIdle);
}

TEST(AlphaSplashFade, PermanentStaysAtTheMaximumUntilHidden)
{
    AlphaSplashFade fade;
    fade.SetTiming(128, true, 100, 750, 100);
    fade.Show();
    // 100 ms make two ticks of 64. The second reaches 128 and returns kStop, since a permanent
    // display needs no more ticks. The holding time plays no part.
    EXPECT_EQ(fade.Step(true), AlphaSplashFade::kTick);
    EXPECT_EQ(fade.Step(true), AlphaSplashFade::kStop);
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kPermanent);
    EXPECT_EQ(fade.GetLevel(), 128);
    EXPECT_FALSE(fade.Show()) << "already shown";
    EXPECT_FALSE(fade.StopNow()) << "a permanent display is not an animation";
    EXPECT_TRUE(fade.Hide());
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kFadingOut);
    EXPECT_FALSE(fade.Hide()) << "already fading out";
}

TEST(AlphaSplashFade, ShowWhileFadingOutTurnsBackFromTheCurrentLevel)
{
    AlphaSplashFade fade;
    fade.SetTiming(255, false, 0, 0, 4250);
    fade.Show();
    fade.Step(true);
    fade.Hide();
    fade.Step(true);
    fade.Step(true);
    // Two fade-out steps of 3 from 255. Show returns false because the window is still visible,
    // and fading in goes on from 249 instead of flashing down to 0.
    EXPECT_EQ(fade.GetLevel(), 249);
    EXPECT_FALSE(fade.Show());
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kFadingIn);
    EXPECT_EQ(fade.GetLevel(), 249);
}

TEST(AlphaSplashFade, AFullScreenWindowEndsTheFadeAndHides)
{
    AlphaSplashFade fade;
    fade.SetTiming(255, false, 1450, 750, 4250);
    fade.Show();
    fade.Step(true);
    // Not allowed, so the fade ends at once from whatever level it has.
    EXPECT_EQ(fade.Step(false), AlphaSplashFade::kHide);
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kIdle);
    EXPECT_EQ(fade.GetLevel(), 0);
}

TEST(AlphaSplashFade, NothingVisibleAtMaximumZeroAndFaintFadesStillEnd)
{
    AlphaSplashFade invisible;
    invisible.SetTiming(0, false, 1450, 100, 4250);
    invisible.Show();
    invisible.Step(true);
    EXPECT_EQ(invisible.GetState(), AlphaSplashFade::kHolding) << "fading in finishes at once";
    EXPECT_EQ(invisible.GetLevel(), 0);
    // Fading out from level 0 must not take the full 85 ticks. A fade that got stuck would count
    // 1000 here.
    EXPECT_LT(TicksIn(invisible, AlphaSplashFade::kHolding) + TicksIn(invisible, AlphaSplashFade::kFadingOut), 10);

    // 1 % opacity (level 2) over 85 fade-out ticks would round each step to 0.
    AlphaSplashFade faint;
    faint.SetTiming(2, false, 1450, 0, 4250);
    faint.Show();
    TicksIn(faint, AlphaSplashFade::kFadingIn);
    TicksIn(faint, AlphaSplashFade::kHolding);
    EXPECT_LT(TicksIn(faint, AlphaSplashFade::kFadingOut), 10);
    EXPECT_EQ(faint.GetState(), AlphaSplashFade::kIdle);
}

TEST(AlphaSplashFade, StopNowDropsARunningFadeWithoutHiding)
{
    AlphaSplashFade fade;
    EXPECT_FALSE(fade.StopNow()) << "idle: nothing to stop";
    fade.Show();
    fade.Step(true);
    // True tells the caller that a fade was running. Hiding the window is left to the caller.
    EXPECT_TRUE(fade.StopNow());
    EXPECT_EQ(fade.GetState(), AlphaSplashFade::kIdle);
    EXPECT_EQ(fade.GetLevel(), 0);
}

}  // namespace
