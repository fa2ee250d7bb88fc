/*
 * Calls the bodies of the main window's timer tasks directly and checks what they do to the
 * player's displays and to their own intervals. Recording windows take the place of the visible
 * components, and timers that never fire stand behind the task manager, so a body runs only when a
 * test calls it. The bodies reach the player, the window and the task manager through globals,
 * which each fixture or test sets and clears again.
 */
#include "app/window/TaskBodies.h"

#include "app/PlaylistServicesImpl.h"
#include "app/window/QuorixWnd.h"
#include "playlist/player/Player.h"
#include "runtime/crash/report/CrashReportTexts.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/tasks/TaskTimerHost.h"
#include "tests/app/RecordingComponentWindows.h"

#include <gtest/gtest.h>

#include <ctime>
#include <utility>
#include <vector>

namespace {

// The visual effects as a window in VU-meter or voice-print mode whose frame task runs.
class FeedWindows : public RecordingComponentWindows {
public:
    bool XVF_Exists() override { return true; }
    bool XVF_IsFrameTaskRunning() override { return true; }
    int32_t XVF_GetMode() override { return mode; }
    void XVF_SampleLevels() override { ++levels; }
    void XVF_AddColumn() override { ++columns; }

    // Mode 2 is the VU meter, fed through XVF_SampleLevels, and mode 3 the voice print, fed
    // through XVF_AddColumn.
    int32_t mode = 2;
    int levels = 0;
    int columns = 0;
};

class TaskBodiesTest : public testing::Test {
protected:
    TaskBodiesTest()
    {
        GPlayer = &player;
        GQuorixWnd = &window;
        // The counter outlives a single test; from zero, eight ticks hold exactly two fourth ones.
        XVFFeedCounter() = 0;
    }
    // Cleared before the members are destroyed, so the globals do not point at dead objects in the
    // next test.
    ~TaskBodiesTest() override
    {
        GPlayer = nullptr;
        GQuorixWnd = nullptr;
    }

    CPlayer player;
    CQuorixWnd window;
};

TEST_F(TaskBodiesTest, TheSeekTaskAndThePlayersDisplaysNameTheSkinsBars)
{
    RecordingComponentWindows windows;
    VirtualTask_SeekSync(nullptr, 0, 0, 0);
    PlaylistServicesImpl services;
    services.SkinMgr_UpdateVolumeProgress();
    services.SkinMgr_UpdateSeekProgress();
    // The first entry comes from the seek task, the other two from the services in the order of
    // the calls.
    EXPECT_EQ(windows.Names(), (std::vector<std::string>{"progbar 1", "progbar 0", "progbar 1"}))
        << "the skin's bars: 0 volume, 1 seek";
}

// Timers that are only noted.
class NotedTimers : public TaskTimerHost {
public:
    BOOL CreateCarrier(CTask&) override { return TRUE; }
    bool HasCarrier(const CTask&) const override { return true; }
    // Any value but zero counts as a timer that was set, as with the Win32 call.
    UINT_PTR SetTimer(CTask&, UINT, TIMERPROC) override { return 1; }
    void KillTimer(CTask&) override {}
    void DestroyCarrier(CTask&) override {}
};

// The seek task sleeps until the bar's knob moves on, within its bounds.
TEST_F(TaskBodiesTest, TheSeekTaskWakesWhenTheKnobMovesOnAndAtLeastOnceASecond)
{
    NotedTimers host;
    // The host has to be in place before AddTask, which may ask it for a timer.
    SetTaskTimerHost(&host);
    TaskMgr tasks;
    GTaskMgr = &tasks;
    tasks.AddTask("SeekSync", VirtualTask_SeekSync, kSeekSyncInterval, false, TASK_KIND_TIMER);
    RecordingComponentWindows windows;
    // Pairs of the bar's next step and the interval expected from it. 400 and 75 pass unchanged,
    // 10 is raised to the lower bound, and INFINITE and 5000 are cut to the upper one of 1000 ms.
    for (const auto& [step, interval] : std::vector<std::pair<DWORD, DWORD>>{
             {400, 400}, {10, kSeekSyncInterval}, {INFINITE, kSeekSyncLongestInterval}, {75, 75}, {5000, 1000}}) {
        windows.nextStep = step;
        VirtualTask_SeekSync(nullptr, 0, 0, 0);
        EXPECT_EQ(tasks.FindTask("SeekSync")->GetInterval(), interval) << step;
    }
    // The tasks go while the manager and the timer host are still installed; only then are the
    // globals cleared.
    tasks.RemoveAllTasks();
    GTaskMgr = nullptr;
    SetTaskTimerHost(nullptr);
}

// The crash handler writes the crash's own second from the notes: they are
// made again only when the local offset changes, a day later at the latest,
// not every second.
TEST_F(TaskBodiesTest, TheCrashDataTaskSleepsUntilTheNotesNeedMakingAgain)
{
    NotedTimers host;
    SetTaskTimerHost(&host);
    TaskMgr tasks;
    GTaskMgr = &tasks;
    tasks.AddTask("UpdateCrashdata", VirtualTask_UpdateCrashdata, 1000, false, TASK_KIND_TIMER);
    VirtualTask_UpdateCrashdata(nullptr, 0, 0, 0);
    const DWORD interval = tasks.FindTask("UpdateCrashdata")->GetInterval();
    // The clock may have turned a second meanwhile.
    EXPECT_NEAR(interval, CrashReportTexts::NextUpdateIn(time(nullptr)) * 1000.0, 1000.0);
    // The task was added with 1000 ms, so a larger value shows that the body set its interval
    // anew.
    EXPECT_GT(interval, 1000u);
    tasks.RemoveAllTasks();
    GTaskMgr = nullptr;
    SetTaskTimerHost(nullptr);
}

// The time box shows whole seconds: the time task runs once each, just after it begins.
TEST(TimeSyncInterval, TheTimeTaskWakesJustAfterTheNextWholeSecondOfTheSong)
{
    struct Case {
        double position, speed;
        DWORD interval;
    };
    // The rest of the second is divided by the speed and 5 ms are added: 5.25 leaves 750 ms, so
    // 755; 5.5 at double speed leaves 250 ms, so 255. At 5.999 the sum of 6 is raised to 50. A
    // quarter of the speed would give 2005 and is cut to 1005, which is also the answer at speed
    // 0, where nothing can be divided.
    for (const Case& c : std::vector<Case>{{5.0, 1, 1005},
                                           {5.25, 1, 755},
                                           {5.999, 1, 50},
                                           {5.5, 2, 255},
                                           {5.5, 0.25, 1005},
                                           {0.0, 0, 1005}})
        EXPECT_EQ(TimeSync_NextSecondIn(c.position, c.speed), c.interval) << c.position << " at " << c.speed;
}

TEST_F(TaskBodiesTest, TheVUMeterIsSampledOnEveryFourthTickAndTheVoicePrintOnEach)
{
    FeedWindows windows;
    for (int i = 0; i < 8; ++i)
        VirtualTask_XVFFFTFlush(nullptr, 0, 0, 0);
    EXPECT_EQ(windows.levels, 2);
    EXPECT_EQ(windows.columns, 0);

    windows.mode = 3;
    for (int i = 0; i < 8; ++i)
        VirtualTask_XVFFFTFlush(nullptr, 0, 0, 0);
    EXPECT_EQ(windows.columns, 8);
    EXPECT_EQ(windows.levels, 2);

    // A count this high is put back to zero before the tick is counted, which leaves 1.
    XVFFeedCounter() = 1ull << 62;
    VirtualTask_XVFFFTFlush(nullptr, 0, 0, 0);
    EXPECT_EQ(XVFFeedCounter(), 1u) << "the counter restarts instead of running over";
}

TEST_F(TaskBodiesTest, AHeldSeekButtonStartsOneSeekAndItsReleaseEndsIt)
{
    SeekButtons_OnResume();
    EXPECT_TRUE(window.IsSeekActive());
    EXPECT_FALSE(window.WasPausedBeforeSeek());
    // The held button calls this again and again; a seek already running must stay the same one.
    SeekButtons_OnResume();
    EXPECT_TRUE(window.IsSeekActive());
    SeekButtons_OnSuspend();
    EXPECT_FALSE(window.IsSeekActive());
    // The result tells whether there was a seek to end, so a caller can act on the release just
    // once.
    EXPECT_FALSE(window.EndButtonSeek()) << "a second release ends nothing";
}

}  // namespace
