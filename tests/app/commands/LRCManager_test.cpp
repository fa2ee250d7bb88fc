/*
 * Runs parsed command lines in the modal runner window and checks its pauses, its texts, its
 * progress heading and the ways to stop it. Run starts the script and DoModal then blocks the
 * test, so whatever must be seen or done in between happens in a Watcher, a timer callback which
 * the modal loop dispatches on the same thread. The -center command leaves a time stamp in the
 * recorder, which tells both when a step ran and whether the rest of a script was skipped.
 */
#include "app/commands/LRCManager.h"

#include "app/commands/CommandLine.h"
#include "app/commands/CommandWindow.h"
#include "config/ConfigStores.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/drawing/TextMeasure.h"
#include "tests/app/IPCFixture.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <chrono>
#include <functional>

namespace {

using namespace quorix::test;
using Clock = std::chrono::steady_clock;

// Runs while the runner's modal loop does: calls the check every 5 ms.
class Watcher {
public:
    // A timer without a window passes no object to its callback, so Tick finds the watcher through
    // s_current. That allows one live Watcher at a time.
    explicit Watcher(std::function<void()> check) : m_check(std::move(check))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 5, Tick);
    }
    ~Watcher()
    {
        ::KillTimer(nullptr, m_timer);
        // KillTimer does not remove timer messages that are already queued; a late tick finds null
        // here and does nothing.
        s_current = nullptr;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current)
            s_current->m_check();
    }
    static inline Watcher* s_current = nullptr;
    std::function<void()> m_check;
    UINT_PTR m_timer = 0;
};

// Takes the main window's place as the command window for as long as it lives, and turns each
// centring into a time stamp.
struct CenterRecorder final : CommandWindow {
    CenterRecorder() { SetCommandWindow(this); }
    ~CenterRecorder() override { SetCommandWindow(nullptr); }
    void PostExit() override {}
    void CenterOnDesktop() override { centred.push_back(Clock::now()); }
    std::vector<Clock::time_point> centred;
};

class LRCManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        ASSERT_TRUE(language.Init());
        GLanguageMgr = &language;
    }
    void TearDown() override
    {
        GLanguageMgr = nullptr;
        g_ConfigSettings.RemoveBlock("quorix_cfg/language_mgr");
    }

    CCommandLine Commands(const char* text)
    {
        CCommandLine commands;
        commands.Parse(text);
        return commands;
    }

    // Members are built from top to bottom and destroyed in reverse, so the services are there
    // before the language manager, the skin and the windows, and outlast them.
    FakeRuntimeServices services;
    LanguageMgr language;
    FakeSkin skin;
    RecordingInputWindow window;
    CenterRecorder recorder;
    ControlsTestOwner owner;
};

TEST_F(LRCManagerTest, EachStepWaitsItsPauseAndTheRunnerClosesAfterTheLast)
{
    CCommandLine commands = Commands("-center -wait=1 -center");
    // Set before Run because the runner's window gets its owner when it is created.
    window.owner = &owner;
    // The runner is given the address of the commands, so they are declared first and outlive it.
    LRCManager runner(&commands);
    ASSERT_TRUE(runner.Run());
    const Clock::time_point started = Clock::now();
    EXPECT_EQ(window.runner, &runner);
    EXPECT_EQ(::GetWindow(runner.m_hWnd, GW_OWNER), owner.m_hWnd);
    char title[64]{};
    ::GetWindowTextA(runner.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Executing ...");

    std::vector<CString> textsAtWait;
    // The count includes the record being carried out. At 2 the wait is current, so the previous,
    // current and next texts are records 0, 1 and 2. The empty() test keeps the first reading,
    // since many ticks fall within the wait.
    Watcher watcher([&] {
        if (runner.GetExecutedCount() == 2 && textsAtWait.empty())
            textsAtWait = {runner.GetPreviousText(), runner.GetCurrentText(), runner.GetNextText()};
    });
    EXPECT_EQ(runner.DoModal(), IDOK);
    const Clock::time_point closed = Clock::now();
    EXPECT_FALSE(runner.IsRunning());

    ASSERT_EQ(recorder.centred.size(), 2u);
    const auto since = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    };
    EXPECT_GE(since(started, recorder.centred[0]), 50);
    // 50 ms after the first record, then the wait's second and 50 ms.
    EXPECT_GE(since(recorder.centred[0], recorder.centred[1]), 1100);
    // The nominal distance is 1100 ms; the rest up to 3000 is room for a busy machine.
    EXPECT_LT(since(recorder.centred[0], recorder.centred[1]), 3000);
    EXPECT_GE(since(recorder.centred[1], closed), 50) << "50 ms after the last record";
    EXPECT_EQ(textsAtWait, (std::vector<CString>{commands.Compose(0), commands.Compose(1), commands.Compose(2)}));
}

TEST_F(LRCManagerTest, WhileRunningOkIsRefusedTheStopButtonEndsItAndTheHeadingShowsTheProgress)
{
    // The first record waits far longer than a test may take, so the runner is certain to be in it
    // while the watcher acts, and only a stop ends the loop early.
    CCommandLine commands = Commands("-wait=1000 -center -center -center");
    LRCManager runner(&commands);
    ASSERT_TRUE(runner.Run());
    EXPECT_EQ(::GetWindow(runner.m_hWnd, GW_OWNER), nullptr) << "no owner while the main window is in the tray";

    RECT client{};
    runner.GetClientArea(client);
    std::vector<int> doneColumns, openColumns;
    bool refused = false;
    int step = 0;
    Watcher watcher([&] {
        if (step == 0 && runner.GetExecutedCount() == 1) {
            // Advanced before the messages below, so that a tick dispatched meanwhile does not
            // enter this block again.
            step = 1;
            // Sent and not posted, so OK has been handled by the time the next line looks at the
            // window.
            runner.SendMessage(WM_COMMAND, IDOK);
            refused = ::IsWindow(runner.m_hWnd) && runner.IsRunning();
            // Paints at once what is still pending; otherwise the pixels read below could show the
            // heading from before the first record.
            runner.UpdateWindow();
            for (int y = client.top; y < client.top + 60; ++y)
                for (int x = client.left; x < client.right; ++x) {
                    // Skin colours 52 and 53 fill the done and the open part of the heading.
                    // Collecting their columns finds the border without knowing the window's
                    // layout.
                    const COLORREF color = Pixel(runner, x, y);
                    if (color == FakeSkin::Color(52))
                        doneColumns.push_back(x);
                    else if (color == FakeSkin::Color(53))
                        openColumns.push_back(x);
                }
            const HWND stop = ::GetWindow(runner.m_hWnd, GW_CHILD);
            ASSERT_NE(stop, nullptr);
            EXPECT_TRUE(::IsWindowVisible(stop));
            // The CWnd only borrows the handle so that Click can use it. The handle is taken out
            // again before the object goes, as the button belongs to the runner's window.
            CWnd button;
            button.m_hWnd = stop;
            RECT r{};
            ::GetClientRect(stop, &r);
            Click(button, r.right / 2, r.bottom / 2);
            button.m_hWnd = nullptr;
        }
    });
    EXPECT_EQ(runner.DoModal(), IDCANCEL);
    EXPECT_TRUE(refused) << "OK is refused while running";
    EXPECT_EQ(runner.GetExecutedCount(), 1);
    EXPECT_TRUE(recorder.centred.empty()) << "the rest of the script is skipped";

    // One record of four started: the left quarter of the heading is done.
    ASSERT_FALSE(doneColumns.empty());
    ASSERT_FALSE(openColumns.empty());
    // The heading's two ends come from the coloured pixels themselves, whichever colour reaches
    // farther.
    const int left = std::min(*std::min_element(doneColumns.begin(), doneColumns.end()),
                              *std::min_element(openColumns.begin(), openColumns.end()));
    const int right = std::max(*std::max_element(doneColumns.begin(), doneColumns.end()),
                               *std::max_element(openColumns.begin(), openColumns.end()));
    const int split = *std::max_element(doneColumns.begin(), doneColumns.end());
    // The + 1 lets both colours meet in one column, as text or an edge might make them; the done
    // part may not reach beyond the first open column.
    EXPECT_LT(*std::max_element(doneColumns.begin(), doneColumns.end()),
              *std::min_element(openColumns.begin(), openColumns.end()) + 1);
    // In a heading 400 pixels wide the border has to lie at 100, give or take 20.
    EXPECT_NEAR(split - left, (right - left) / 4, 20);
}

// The window's close stops a running script as Esc does: its close button
// (Cancel, as for any modal skinned window), the desktop's Close and
// WM_CLOSE. The rest of the script is skipped.
TEST_F(LRCManagerTest, TheWindowsCloseStopsTheScriptAsEscDoes)
{
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
    } closes[] = {
        {"Cancel", WM_COMMAND, IDCANCEL},
        {"the desktop's Close", WM_SYSCOMMAND, SC_CLOSE},
        {"WM_CLOSE", WM_CLOSE, 0},
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.name);
        recorder.centred.clear();
        // If a close were ignored, the script would go on after three seconds and centre the
        // window, so the test fails instead of hanging.
        CCommandLine commands = Commands("-wait=3 -center");
        LRCManager runner(&commands);
        ASSERT_TRUE(runner.Run());
        bool sent = false;
        Watcher watcher([&] {
            if (!sent && runner.GetExecutedCount() == 1) {
                // A count of 1 means that the wait is running. The message is posted, so it
                // reaches the runner through its modal loop after this callback has returned, and
                // the flag keeps later ticks from posting it again.
                sent = true;
                ::PostMessageA(runner.m_hWnd, close.message, close.wParam, 0);
            }
        });
        EXPECT_EQ(runner.DoModal(), IDCANCEL);
        EXPECT_FALSE(runner.IsRunning());
        EXPECT_EQ(runner.GetExecutedCount(), 1);
        EXPECT_TRUE(recorder.centred.empty()) << "the rest of the script ran";
    }
}

// A keyboard user stops a running script: the runner takes the keyboard as
// it shows, Esc stops it, and Enter or Space press its focused Stop button.
// Other keys leave it running.
TEST_F(LRCManagerTest, EscEnterAndSpaceStopTheScriptFromTheKeyboard)
{
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key);
        recorder.centred.clear();
        // A script that a key does not stop ends by itself, having centred.
        CCommandLine commands = Commands("-wait=10 -center");
        LRCManager runner(&commands);
        ASSERT_TRUE(runner.Run());
        // Checked before the loop starts: the keys below are posted straight to the window and
        // would arrive even if it were not active.
        EXPECT_EQ(::GetActiveWindow(), runner.m_hWnd) << "the runner did not take the keyboard";
        int step = 0;
        bool runningAfterOtherKey = false;
        Watcher watcher([&] {
            if (step == 0 && runner.GetExecutedCount() == 1) {
                // From here step counts ticks, with this one as the first.
                step = 1;
                ::PostMessageA(runner.m_hWnd, WM_KEYDOWN, 'A', 0);
                ::PostMessageA(runner.m_hWnd, WM_KEYDOWN, VK_F5, 0);
            } else if (step > 0 && ++step == 20) {
                // Reached nineteen ticks after the other keys were posted, so they have been
                // handled by now. The state is read before the stopping key is posted, which would
                // otherwise hide an earlier stop.
                runningAfterOtherKey = runner.IsRunning();
                ::PostMessageA(runner.m_hWnd, WM_KEYDOWN, key, 0);
            }
        });
        EXPECT_EQ(runner.DoModal(), IDCANCEL);
        EXPECT_TRUE(runningAfterOtherKey) << "another key stopped the script";
        EXPECT_EQ(runner.GetExecutedCount(), 1);
        EXPECT_TRUE(recorder.centred.empty()) << "the rest of the script ran";
    }
}

}  // namespace
