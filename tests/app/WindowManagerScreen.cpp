// The whole program on an X server of the test's own with a real window
// manager (openbox) and a notification area that docks icons (XEmbed), as a
// user meets it: the release of the X server decides what is mapped, not the
// program's own state. A program of its own, as it starts servers and the
// player as child processes.
#include "tests/TemporaryFolder.h"
#include "tests/program/Desktop.h"
#include "tests/program/DockingTray.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quorix::test::Child;
using quorix::test::Desktop;
using quorix::test::DockingTray;
using quorix::test::Environment;
using quorix::test::OnPath;
using quorix::test::Output;
using quorix::test::WaitFor;

class WindowManagerScreen : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
            if (!OnPath(program))
                GTEST_SKIP() << program << " is not installed (tools/install-deps)";
        desktop.emplace();
        ASSERT_TRUE(desktop->ready) << desktop->problem;
        tray.emplace(desktop->display);
        ASSERT_TRUE(tray->IsRunning());
    }

    // Starts the player on the desktop with a fresh program folder.
    void StartPlayer(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), QUORIX_EXECUTABLE);
        player.emplace(arguments, Environment{
                                      {"DISPLAY", desktop->display},
                                      {"QUORIX_HOME", home.Path().string()},
                                      {"XDG_RUNTIME_DIR", runtime.Path().string()},
                                      {"SDL_AUDIODRIVER", "quorix-test-none"},
                                      {"QT_QPA_PLATFORM", "xcb"},
                                      {"DBUS_SESSION_BUS_ADDRESS", ""}});
    }

    std::string MapState(const std::string& window) const
    {
        const std::string text = Output(desktop->Run("xwininfo -id " + window));
        const size_t at = text.find("Map State: ");
        return at == std::string::npos ? "" : text.substr(at + 11, text.find('\n', at) - at - 11);
    }

    quorix::test::TemporaryFolder home{"quorix-wm-home"};
    quorix::test::TemporaryFolder runtime{"quorix-wm-runtime"};
    std::optional<Desktop> desktop;
    std::optional<DockingTray> tray;
    std::optional<Child> player;
};

TEST_F(WindowManagerScreen, ImplodingUnmapsTheWindowAndItStaysUnmappedWithTheTrayIconShown)
{
    StartPlayer();
    std::string main;
    ASSERT_TRUE(WaitFor([&] {
        const std::string found = Output(desktop->Run("xdotool search --onlyvisible --name '^Quorix v'"));
        main = found.substr(0, found.find('\n'));
        return !main.empty() && MapState(main) == "IsViewable";
    })) << "the main window never showed";
    // Ready for input once it has drawn itself.
    std::this_thread::sleep_for(2s);

    // The skin's send-to-tray button (what Ctrl+T runs too), by a real click;
    // the main icon comes with the implosion.
    Output(desktop->Run("xdotool mousemove --window " + main + " 364 13 click 1"));
    EXPECT_TRUE(WaitFor([&] { return MapState(main) != "IsViewable"; }, 10s)) << "the window never went";
    // Long enough for the main loop to go idle many times over.
    std::this_thread::sleep_for(2s);
    EXPECT_NE(MapState(main), "IsViewable") << "shown again after going to the tray";
    ASSERT_TRUE(WaitFor([&] { return !tray->Icons().empty(); })) << "the main tray icon never docked";

    EXPECT_TRUE(player->Alive());
}

}  // namespace
