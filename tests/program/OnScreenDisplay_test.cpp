// The on-screen display as a person meets it: a band across the top of the
// screen that shows the song and takes no clicks, with a compositing manager
// blending it over the desktop and without one.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class OnScreenDisplay : public ProgramTest, public testing::WithParamInterface<bool> {
protected:
    // The main window at the top of the screen, under a band that stays
    // (across the whole width, from 29 to 64 pixels down on this screen).
    void StartUnderThePermanentBand()
    {
        if (GetParam()) {
            if (!OnPath("xcompmgr"))
                GTEST_SKIP() << "xcompmgr is not installed (tools/install-deps)";
            m_compositor.emplace(std::vector<std::string>{"xcompmgr"}, Environment{{"DISPLAY", desktop->display}});
            ASSERT_TRUE(WaitFor([&] { return screen->SelectionOwned("_NET_WM_CM_S0"); })) << "xcompmgr did not start";
        }
        WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n"
                                               " window { center_on_launch: false; position: 100 0; }\n"
                                               " alpha_splash { width: 100; alignment: 0; timing { hold: 5000; } }\n"
                                               "}\n");
        Start({Song("Harbour Lights", 60).string()});
        ASSERT_TRUE(WaitTitle("Tester - Harbour Lights")) << Title();
    }

    std::optional<ScreenWindow> Band()
    {
        for (const ScreenWindow& window : OtherWindows())
            if (window.name.find("AlphaSplash") != std::string::npos)
                return window;
        return std::nullopt;
    }

    std::optional<Child> m_compositor;
};

TEST_P(OnScreenDisplay, AClickOnTheBandReachesTheSeekBarBeneathIt)
{
    StartUnderThePermanentBand();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Paused, the time shown changes only by the seek.
    Click(kPlayPauseButton);
    ASSERT_TRUE(WaitTitle("(Paused) Tester - Harbour Lights")) << Title();
    std::optional<ScreenWindow> band;
    ASSERT_TRUE(WaitFor([&] { return (band = Band()).has_value() && screen->Grab(*band).Colours() > 2; }))
        << "the display never showed";

    const auto main = MainWindow();
    ASSERT_TRUE(main);
    const int x = main->x + kSeekBar.x + kSeekBar.width * 3 / 4;
    const int y = main->y + kSeekBar.y + kSeekBar.height / 2;
    ASSERT_TRUE(band->Contains(x, y)) << "the band lies at " << band->x << "," << band->y << " " << band->width << "x"
                                      << band->height << ", the seek bar at " << x << "," << y;
    std::this_thread::sleep_for(500ms);
    const Pixels before = Grab(kTimeText);
    screen->Click(x, y);
    EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != before; }, 10s)) << "the click did not reach the seek bar";
    EXPECT_TRUE(TitleReads("(Paused) Tester - Harbour Lights")) << Title();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCompositor, OnScreenDisplay, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });

}  // namespace
