// A command line's "-exit" and the user's close against the main window's
// input lock: the lock a running script takes for itself refuses the user's
// system commands and menu commands but the close, never the end a line
// asked for; the one a playlist file's load takes refuses neither close.

#include "app/commands/LRCManager.h"
#include "app/window/QuorixWnd.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "tests/app/QuorixAppFixture.h"

#include <gtest/gtest.h>

namespace {

class QuorixWndExitTest : public QuorixAppFixture {
protected:
    // Queues the line, then runs the set-up (which may open a box), then the
    // watch at every tick. The line's "-exit" ends the program; should it
    // not within about fifteen seconds, the test closes the window:
    // closedByTest.
    void RunLine(std::vector<CString> line, std::function<void()> setUp, std::function<void()> watch = [] {})
    {
        std::deque<std::function<void()>> steps{[=] {
            GQuorixWnd->QueueCommandArguments(line);
            setUp();
        }};
        for (int i = 0; i < 3000; ++i)
            steps.push_back(watch);
        steps.push_back([this] {
            closedByTest = true;
            GQuorixWnd->PostMessage(WM_CLOSE);
        });
        Run({}, std::move(steps));
    }
};

// What holds the lock or is open when the line comes.
enum class Around { Nothing, PlaylistApplied, BoxOpen };

struct ExitCase {
    const char* name;
    std::vector<const char*> line;
    Around around;
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class EveryExit : public QuorixWndExitTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(EveryExit, EndsTheProgramWhateverHoldsTheInputLockOrIsOpen)
{
    const ExitCase& c = GetParam();
    bool boxEnded = false;
    RunLine(std::vector<CString>(c.line.begin(), c.line.end()), [&] {
        if (c.around == Around::PlaylistApplied)
            GQuorixWnd->Lock(true);
        if (c.around == Around::BoxOpen) {
            SkinMessageBox_Info("Open while the line runs");
            boxEnded = true;
        }
    });
    EXPECT_FALSE(closedByTest) << "the line's -exit did not end the program";
    EXPECT_EQ(boxEnded, c.around == Around::BoxOpen) << "the box outlived the program's end";
}

INSTANTIATE_TEST_SUITE_P(
    LinesAndLocks, EveryExit,
    testing::Values(
        // The runner's own lock, from its first step to its last.
        ExitCase{"AfterAWait", {"-wait=1", "-exit"}, Around::Nothing},
        ExitCase{"AfterAVolumeSlide", {"-volume_slide=0,1", "-exit"}, Around::Nothing},
        ExitCase{"Twice", {"-wait=1", "-exit", "-exit"}, Around::Nothing},
        ExitCase{"WithABoxOpen", {"-wait=1", "-exit"}, Around::BoxOpen},
        // The lock a playlist file's load holds while it is applied.
        ExitCase{"WhileAPlaylistFileIsApplied", {"-exit"}, Around::PlaylistApplied}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// While a line waits, the user's minimize and the menu's commands are
// refused, as before, and its close (Exit from the menu) ends the program
// at once: the line stops before its own "-exit".
TEST_F(QuorixWndExitTest, WhileALineWaitsItsLockRefusesTheUsersCommandsButTheClose)
{
    LRCManager* runner = nullptr;
    int ticks = -1;
    bool refused = false;
    bool endedByTheClose = false;
    RunLine({"-wait=30", "-exit"}, [] {}, [&] {
        if (!runner && GQuorixWnd->GetRunner() && GQuorixWnd->GetRunner()->GetExecutedCount() == 1) {
            runner = GQuorixWnd->GetRunner();
            GQuorixWnd->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
            // "Send to tray" from the menu.
            GQuorixWnd->SendMessage(WM_COMMAND, 283);
            ticks = 0;
        } else if (ticks >= 0 && ++ticks == 40) {
            refused = GQuorixWnd->GetRunner() == runner && runner->GetExecutedCount() == 1 &&
                      !GQuorixWnd->IsMinimized() && !GQuorixWnd->IsInTray() && GQuorixWnd->IsLocked();
            endedByTheClose = true;
            GQuorixWnd->SendMessage(WM_COMMAND, 242);
        }
    });
    EXPECT_TRUE(runner) << "the line never ran";
    EXPECT_TRUE(refused) << "the user's minimize or menu command reached the window while the line ran";
    EXPECT_TRUE(endedByTheClose && !closedByTest) << "the user's close did not end the program during the wait";
}

// The user's close from the desktop against what holds the input lock or is
// up: neither a read's lock nor a line's refuses it (the end cuts them
// short), the lock of anything else does; a box that is up takes it as its
// Esc, and the program goes on.
enum class Holding { ARead, ALine, AReadAndALine, OtherWork, ABox };

struct UserCloseCase {
    const char* name;
    Holding holding;
    bool ends;
};

void PrintTo(const UserCloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserClose : public QuorixWndExitTest, public testing::WithParamInterface<UserCloseCase> {};

TEST_P(UserClose, EndsTheProgramUnlessOtherWorkHoldsTheLockOrABoxTakesIt)
{
    const UserCloseCase& c = GetParam();
    bool boxEnded = false;
    std::deque<std::function<void()>> steps{[&] {
        if (c.holding == Holding::ARead || c.holding == Holding::AReadAndALine)
            GQuorixWnd->LockForRead(true);
        if (c.holding == Holding::ALine || c.holding == Holding::AReadAndALine)
            GQuorixWnd->LockForLine(true);
        if (c.holding == Holding::OtherWork)
            GQuorixWnd->Lock(true);
        GQuorixWnd->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        if (c.holding == Holding::ABox) {
            SkinMessageBox_Info("Up when the close comes");
            boxEnded = true;
        }
    }};
    for (int i = 0; i < 200; ++i)
        steps.push_back([] {});
    steps.push_back([this] {
        closedByTest = true;
        GQuorixWnd->PostMessage(WM_CLOSE);
    });
    Run({}, std::move(steps));
    EXPECT_EQ(!closedByTest, c.ends) << (c.ends ? "the close was refused" : "the close ended the program");
    EXPECT_EQ(boxEnded, c.holding == Holding::ABox) << "the box did not take the close";
}

INSTANTIATE_TEST_SUITE_P(
    Holds, UserClose,
    testing::Values(UserCloseCase{"WhileAPlaylistFileIsApplied", Holding::ARead, true},
                    UserCloseCase{"WhileALineRuns", Holding::ALine, true},
                    UserCloseCase{"WhileALineAppliesAPlaylistFile", Holding::AReadAndALine, true},
                    UserCloseCase{"WhileOtherWorkLocksTheInput", Holding::OtherWork, false},
                    UserCloseCase{"WithABoxUp", Holding::ABox, false}),
    [](const testing::TestParamInfo<UserCloseCase>& info) { return std::string(info.param.name); });

}  // namespace
