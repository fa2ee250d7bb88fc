// The player in the notification area: sent there with Ctrl+T, its icon
// clicked for the quick-access popup, which takes the keys at once; on a
// desktop without one, sent to the task bar instead; and brought back to the
// front by a second start.

#include "tests/program/ProgramTest.h"
#include "tests/program/DockingTray.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class Tray : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        tray.emplace(desktop->display);
        ASSERT_TRUE(tray->IsRunning());
    }

    // The program's icon shown in the notification area: the one window of
    // the icons' size along the top of the screen.
    std::optional<ScreenWindow> Icon()
    {
        for (const ScreenWindow& window : screen->Windows())
            if (window.y == 0 && window.width == DockingTray::kIconSize && window.height == DockingTray::kIconSize)
                return window;
        return std::nullopt;
    }

    // The quick-access popup: a window of ours as tall as most of the screen.
    std::optional<ScreenWindow> Popup()
    {
        for (const ScreenWindow& window : OtherWindows())
            if (window.height > screen->Height() / 2)
                return window;
        return std::nullopt;
    }

    std::optional<DockingTray> tray;
};

TEST_F(Tray, TheIconsClickOpensTheQuickAccessPopupAndEscapeClosesIt)
{
    Start({Song("Alpha", 30).string(), Song("Beta", 30, 500).string()});
    ASSERT_TRUE(WaitTitle("Tester - Alpha"));
    const auto main = MainWindow();
    FocusMainWindow();
    screen->Chord("ctrl", "t");
    ASSERT_TRUE(WaitFor([&] {
        for (const ScreenWindow& window : screen->Windows())
            if (window.id == main->id)
                return false;
        return true;
    })) << "Ctrl+T left the main window on the screen";
    std::optional<ScreenWindow> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = Icon()).has_value(); })) << "no icon in the notification area";

    screen->Click(icon->x + icon->width / 2, icon->y + icon->height / 2);
    std::optional<ScreenWindow> popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Popup()).has_value(); })) << "the click opened no popup";
    // It stands in the bottom right corner with both songs in it.
    EXPECT_EQ(popup->x + popup->width, screen->Width());
    EXPECT_GT(screen->Grab(popup->x, popup->y + 20, popup->width, 2 * kPlaylistRowHeight).Colours(), 2u);

    // The popup has the keys without a click of its own.
    std::this_thread::sleep_for(500ms);
    screen->Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !Popup(); }, 10s)) << "Escape left the popup open";
}

// Sent away with Ctrl+T, on a desktop without a notification area unless a test makes one.
class SentAway : public ProgramTest {
protected:
    // Ctrl+T on the playing player; returns once its window left the screen.
    void Implode()
    {
        Start({Song("Alpha", 60).string()});
        ASSERT_TRUE(WaitTitle("Tester - Alpha"));
        main = *MainWindow();
        FocusMainWindow();
        screen->Chord("ctrl", "t");
        ASSERT_TRUE(WaitFor([&] { return !OnTheScreen(); })) << "Ctrl+T left the main window on the screen";
    }

    bool OnTheScreen()
    {
        for (const ScreenWindow& window : screen->Windows())
            if (window.id == main.id)
                return true;
        return false;
    }

    std::string Id() const
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", main.id);
        return hex;
    }

    // The topmost of the program's windows but the on-screen display, which stands above all.
    uint32_t Topmost()
    {
        const std::vector<ScreenWindow> others = OtherWindows();
        uint32_t topmost = 0;
        for (const ScreenWindow& window : screen->Windows()) {
            if (window.id == main.id)
                topmost = main.id;
            for (const ScreenWindow& other : others)
                if (window.id == other.id && other.name.find("AlphaSplash") == std::string::npos)
                    topmost = other.id;
        }
        return topmost;
    }

    // Back on the screen, the topmost window there, and playing on.
    void ExpectBackInFront()
    {
        ASSERT_TRUE(WaitFor([&] { return OnTheScreen(); })) << "the player stayed away";
        EXPECT_TRUE(WaitFor([&] { return Topmost() == main.id; }, 10s)) << "another window covers the player";
        const Pixels time = Grab(kTimeText);
        EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != time; }, 10s)) << "the time stood still";
        std::this_thread::sleep_for(2s);
        EXPECT_TRUE(OnTheScreen()) << "the window went away again";
    }

    std::optional<DockingTray> tray;
    ScreenWindow main;
};

TEST_F(SentAway, WithoutANotificationAreaTheWindowWaitsMinimizedOnTheTaskBar)
{
    Implode();
    if (HasFatalFailure())
        return;
    const std::string state = screen->Run("xprop -id " + Id() + " WM_STATE");
    EXPECT_NE(state.find("Iconic"), std::string::npos) << state;
    EXPECT_NE(screen->Run("xprop -root _NET_CLIENT_LIST").find(Id()), std::string::npos)
        << "the window is not among the desktop's windows";
    // Brought back from there, as a click on its task-bar button does.
    screen->Run("xdotool windowactivate " + Id());
    ExpectBackInFront();
}

class SecondStart : public SentAway, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SentAway::SetUp();
        if (!HasFatalFailure() && !IsSkipped() && GetParam())
            tray.emplace(desktop->display);
    }
};

TEST_P(SecondStart, WithoutArgumentsItBringsTheSentAwayPlayerBackToTheFront)
{
    Implode();
    if (HasFatalFailure())
        return;
    Child second = StartAgain({});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    ExpectBackInFront();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutNotificationArea, SecondStart, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Tray" : "NoTray"; });

}  // namespace
