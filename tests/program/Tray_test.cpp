// The player in the notification area: sent there with Ctrl+T, its icon
// clicked for the quick-access popup, which takes the keys at once.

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

}  // namespace
