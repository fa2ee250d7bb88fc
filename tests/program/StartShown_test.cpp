// A start shows every window and box it asks for, however slowly the X
// server answers: a server held still as the start begins (a loaded
// machine, a busy compositor) is waited for, never taken for a missing
// display, and a machine under load shows each box of the start.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class StartShown : public ProgramTest {
protected:
    // A settings file cut short: the start says so in a box before its main window.
    void CutSettings()
    {
        WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg\r\n{\r\n\tplayback\r\n\t{\r\n\t\tshuffle: ");
    }

    // The box about the settings is on the screen, drawn; answered, the main window follows.
    void AnswerSettingsBox()
    {
        const std::optional<ScreenWindow> box = WaitStartBox(" Warning", 90s);
        ASSERT_TRUE(box) << "the box about the settings was not shown; still runs: " << player->Alive() << "\n"
                         << ReadBytes(home.Path() / "output.txt");
        screen->Click(box->x + box->width / 2, box->y + box->height / 2);
        screen->Key("Return");
    }
};

struct HeldStart {
    const char* name;
    bool cutSettings;  // else the main window is the start's first window
    // Held from just before the start, or a moment into it, while the start
    // may have reached the server already.
    std::chrono::milliseconds heldAfter;
};

class HeldServer : public StartShown, public testing::WithParamInterface<HeldStart> {};

TEST_P(HeldServer, TheStartWaitsForTheServerAndShowsItsWindows)
{
    if (GetParam().cutSettings)
        CutSettings();
    if (GetParam().heldAfter == 0ms)
        desktop->HoldServer();
    Launch();
    if (GetParam().heldAfter > 0ms) {
        std::this_thread::sleep_for(GetParam().heldAfter);
        desktop->HoldServer();
    }
    std::this_thread::sleep_for(7s);
    desktop->LetServerGo();
    if (GetParam().cutSettings)
        AnswerSettingsBox();
    WaitMainWindow();
    EXPECT_EQ(ReadBytes(home.Path() / "output.txt").find("no display"), std::string::npos)
        << ReadBytes(home.Path() / "output.txt");
    EXPECT_TRUE(player->Terminate(60s));
}

INSTANTIATE_TEST_SUITE_P(Starts, HeldServer,
                         testing::Values(HeldStart{"MainWindow", false, 0ms}, HeldStart{"SettingsBox", true, 0ms},
                                         HeldStart{"MainWindowHeldAMomentIntoTheStart", false, 50ms}),
                         [](const testing::TestParamInfo<HeldStart>& info) { return std::string(info.param.name); });

// A window manager that publishes an empty work area (one that is starting,
// or one that does so for good): the start's box is shown all the same.
TEST_F(StartShown, ABoxShowsWhileTheWorkAreaIsEmpty)
{
    // A window manager still starting writes its own work area over ours: set until it stays.
    ASSERT_TRUE(WaitFor([&] {
        Output(desktop->Run("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 0, 0'"));
        std::this_thread::sleep_for(200ms);
        return Output(desktop->Run("xprop -root _NET_WORKAREA")).find("= 0, 0, 0, 0") != std::string::npos;
    }));
    CutSettings();
    Launch();
    AnswerSettingsBox();
    WaitMainWindow();
    EXPECT_TRUE(player->Terminate(60s));
}

// Many starts beside a load on every core: each shows its box, then its main window.
TEST_F(StartShown, UnderLoadEveryStartShowsItsBoxAndMainWindow)
{
    std::optional<Child> load;
    if (OnPath("stress-ng"))
        load.emplace(std::vector<std::string>{"stress-ng", "--cpu", "8", "--timeout", "900"}, Environment{});
    else
        load.emplace(std::vector<std::string>{"sh", "-c", "while :; do :; done"}, Environment{});
    for (int round = 0; round < 12 && !HasFailure(); ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        CutSettings();
        ForgetMainWindow();
        Launch();
        AnswerSettingsBox();
        WaitMainWindow();
        EXPECT_TRUE(player->Terminate(60s));
    }
}

}  // namespace
