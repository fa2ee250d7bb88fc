// The on-screen display as a person meets it: a band across the screen that
// shows the song and takes no clicks, with a compositing manager blending it
// over the desktop and without one.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class OnScreenDisplay : public ProgramTest, public testing::WithParamInterface<bool> {
protected:
    // The main window at the top of the screen and a band across the whole
    // width, placed as given: by default a thin one over its seek bar (50 to
    // 63 pixels down on this screen), clear of the time shown above it. It is
    // up for some eight seconds a song, long enough to be met fading in,
    // shown and fading out.
    void StartUnderTheBand(const std::string& place = "height: 1.0; vertical_offset: 5;")
    {
        if (GetParam()) {
            if (!OnPath("xcompmgr"))
                GTEST_SKIP() << "xcompmgr is not installed (tools/install-deps)";
            m_compositor.emplace(std::vector<std::string>{"xcompmgr"}, Environment{{"DISPLAY", desktop->display}});
            ASSERT_TRUE(WaitFor([&] { return screen->SelectionOwned("_NET_WM_CM_S0"); })) << "xcompmgr did not start";
        }
        WriteBytes(home.Path() / "quorix.cfg",
                   "quorix_cfg {\n"
                   " window { center_on_launch: false; position: 100 0; }\n"
                   " alpha_splash { width: 100; " + place + " alignment: 0;\n"
                   "  timing { fade_in: 1500; hold: 5000; fade_out: 2000; } }\n"
                   "}\n");
        Start({Song("Harbour Lights", 60).string(), Song("Second Song", 60).string(), Song("Third Song", 60).string()});
        ASSERT_TRUE(WaitTitle("Tester - Harbour Lights")) << Title();
    }

    std::optional<ScreenWindow> Band()
    {
        for (const ScreenWindow& window : OtherWindows())
            if (window.name.find("AlphaSplash") != std::string::npos)
                return window;
        return std::nullopt;
    }

    // The next song, paused as it starts: the band shows for it, and the
    // time shown changes only by a seek.
    void NextSongPaused(const std::string& title)
    {
        Click(kNextButton);
        Click(kPlayPauseButton);
        ASSERT_TRUE(WaitTitle("(Paused) Tester - " + title)) << Title();
    }

    // At every moment from the first sight of the band until it has faded
    // out, neither it nor anything holding it takes input, and a click on
    // the seek bar under it reaches the seek bar and moves the time shown.
    void ClickThroughTheBand(double along)
    {
        std::optional<ScreenWindow> band;
        ASSERT_TRUE(WaitFor([&] { return (band = Band()).has_value(); })) << "the display did not show";
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        const int x = main->x + kSeekBar.x + static_cast<int>(kSeekBar.width * along);
        const int y = main->y + kSeekBar.y + kSeekBar.height / 2;
        ASSERT_TRUE(band->Contains(x, y) && !band->Contains(x, main->y + kTimeText.y + kTimeText.height - 1))
            << "the band lies at " << band->x << "," << band->y << " " << band->width << "x" << band->height
            << ", the seek bar at " << x << "," << y;
        const auto fallsThrough = [&](const ScreenWindow& shown) {
            const uint32_t taker = screen->InputTaker(shown.id);
            EXPECT_EQ(taker, 0u) << "the window 0x" << std::hex << taker << " of the band takes clicks";
            EXPECT_EQ(screen->WindowAt(x, y), main->id) << "a click on the seek bar lands elsewhere";
            return !HasFailure();
        };

        fallsThrough(*band);
        const Pixels before = Grab(kTimeText);
        screen->Click(x, y);
        EXPECT_TRUE(Band().has_value()) << "the band was gone by the time of the click";
        EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != before; }, 10s)) << "the click did not reach the seek bar";
        EXPECT_TRUE(WaitFor(
            [&] {
                const auto shown = Band();
                return !shown || !fallsThrough(*shown);
            },
            30s))
            << "the band stayed up";
    }

    std::optional<Child> m_compositor;
};

TEST_P(OnScreenDisplay, ClicksUnderTheBandReachTheSeekBarEachTimeItShows)
{
    StartUnderTheBand();
    if (IsSkipped() || HasFatalFailure())
        return;
    // The band of the first song goes; each later song maps it anew.
    ASSERT_TRUE(WaitFor([&] { return !Band(); }, 30s)) << "the first song's band stayed up";
    NextSongPaused("Second Song");
    if (HasFatalFailure())
        return;
    ClickThroughTheBand(0.75);
    if (HasFailure())
        return;
    EXPECT_TRUE(TitleReads("(Paused) Tester - Second Song")) << Title();
    NextSongPaused("Third Song");
    if (HasFatalFailure())
        return;
    ClickThroughTheBand(0.25);
    EXPECT_TRUE(TitleReads("(Paused) Tester - Third Song")) << Title();
}

// The band over the time and the seek bar: both run on under it, the new
// song's, from the first moment it shows until it has gone.
TEST_P(OnScreenDisplay, TheTimeAndTheSeekKnobUnderTheBandRunWhileItShows)
{
    StartUnderTheBand("height: 4.0; vertical_offset: 2;");
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(WaitFor([&] { return !Band(); }, 30s)) << "the first song's band stayed up";
    Click(kNextButton);
    ASSERT_TRUE(WaitTitle("Tester - Second Song")) << Title();
    std::optional<ScreenWindow> band;
    ASSERT_TRUE(WaitFor([&] { return (band = Band()).has_value(); })) << "the display did not show";
    const auto main = MainWindow();
    ASSERT_TRUE(band->Contains(main->x + kTimeText.x, main->y + kTimeText.y) &&
                band->Contains(main->x + kSeekBar.x, main->y + kSeekBar.y + kSeekBar.height - 1))
        << "the band lies at " << band->x << "," << band->y << " " << band->width << "x" << band->height;
    // Faded in, the band itself stands still: a spot of it over the desktop
    // looks the same twice.
    const auto spot = [&] { return screen->Grab(band->x + 4, band->y + band->height / 2, 16, 4); };
    ASSERT_TRUE(WaitFor([&] {
        const Pixels before = spot();
        std::this_thread::sleep_for(300ms);
        return spot() == before;
    }, 10s)) << "the band did not come to rest";
    // Three turns of the time and the knob while it holds.
    for (int turn = 0; turn < 3; ++turn) {
        const Pixels time = Grab(kTimeText), seek = Grab(kSeekBar);
        EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != time && Grab(kSeekBar) != seek; }, 1500ms))
            << "the time or the knob stood still under the band";
        EXPECT_TRUE(Band().has_value()) << "the band went before the time was seen to run";
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCompositor, OnScreenDisplay, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });

}  // namespace
