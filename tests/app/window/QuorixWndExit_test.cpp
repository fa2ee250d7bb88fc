// A command line's "-exit" against the main window's input lock: the lock a
// running script takes for itself, and the one a playlist file's load takes,
// refuse the user's close and system commands, never the end a line asked
// for.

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

// While a line waits, the user's close (from the desktop, and Exit from the
// menu) and minimize are refused, as before; once the wait is over, the
// line's own "-exit" ends the program.
TEST_F(QuorixWndExitTest, WhileALineRunsItsLockRefusesTheUsersCloseButNotTheLinesExit)
{
    LRCManager* runner = nullptr;
    int ticksSinceClose = -1;
    bool refused = false;
    RunLine({"-wait=3", "-exit"}, [] {}, [&] {
        if (!runner && GQuorixWnd->GetRunner() && GQuorixWnd->GetRunner()->GetExecutedCount() == 1) {
            runner = GQuorixWnd->GetRunner();
            GQuorixWnd->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
            GQuorixWnd->SendMessage(WM_COMMAND, 242);
            GQuorixWnd->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
            ticksSinceClose = 0;
        } else if (ticksSinceClose >= 0 && ++ticksSinceClose == 40) {
            refused = GQuorixWnd->GetRunner() == runner && runner->GetExecutedCount() == 1 &&
                      !GQuorixWnd->IsMinimized() && GQuorixWnd->IsLocked();
        }
    });
    EXPECT_TRUE(runner) << "the line never ran";
    EXPECT_TRUE(refused) << "the user's close or minimize reached the window while the line ran";
    EXPECT_FALSE(closedByTest) << "the line's -exit did not end the program";
}

}  // namespace
