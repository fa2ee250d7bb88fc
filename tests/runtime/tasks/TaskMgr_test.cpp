/*
 * Checks when TaskMgr runs, holds back and ends its tasks, both timer tasks and thread tasks.
 * Timer tasks run on ManualTimerHost, a clock that moves only inside Advance on the test's own
 * thread, so their run counts are exact. Thread tasks run on real threads, so their tests poll
 * with WaitFor and often sleep briefly to show that no further run follows. The callbacks are
 * plain functions and report through file-level counters, which SetUp zeroes; these are atomic
 * because task threads write them while the test reads.
 */
#include "runtime/tasks/TaskMgr.h"

#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

using quorix::test::WaitFor;

// Timers on a manual clock: Advance fires every armed timer whose time came.
class ManualTimerHost : public TaskTimerHost {
public:
    BOOL CreateCarrier(CTask& task) override
    {
        m_timers[&task] = Timer{};
        return TRUE;
    }
    bool HasCarrier(const CTask& task) const override { return m_timers.count(&task) > 0; }
    UINT_PTR SetTimer(CTask& task, UINT elapse, TIMERPROC proc) override
    {
        // Overwrites the whole entry, so arming again restarts the wait: with interval 50 set at
        // time 1000, the first run is due at 1050 whatever was pending before.
        m_timers[&task] = Timer{true, elapse, proc, m_now + elapse};
        return 1;
    }
    // Keeps the entry, so HasCarrier still answers true for a stopped task; DestroyCarrier is what
    // removes it.
    void KillTimer(CTask& task) override { m_timers[&task].armed = false; }
    void DestroyCarrier(CTask& task) override { m_timers.erase(&task); }

    // Steps one millisecond at a time, so timers with different intervals fire in time order.
    // Timers due in the same millisecond fire in key order, which is by task address, so tests
    // must not depend on it. A callback must not destroy its own carrier, as the loop still stands
    // on that entry.
    void Advance(DWORD ms)
    {
        const DWORD end = m_now + ms;
        while (m_now < end) {
            ++m_now;
            for (auto& [task, timer] : m_timers) {
                if (timer.armed && timer.due <= m_now) {
                    // The next due time is set before the callback runs, so a callback that
                    // retimes or stops its own timer has the last word.
                    timer.due = m_now + timer.interval;
                    timer.proc(nullptr, 0x113, 1, m_now);
                }
            }
        }
    }

private:
    struct Timer {
        bool armed = false;
        UINT interval = 0;
        TIMERPROC proc = nullptr;
        DWORD due = 0;
    };
    std::map<const CTask*, Timer> m_timers;
    DWORD m_now = 0;
};

std::atomic<int> g_runsA{0};
std::atomic<int> g_runsB{0};
std::atomic<int> g_suspends{0};
std::atomic<int> g_resumes{0};
std::atomic<bool> g_release{false};
std::atomic<bool> g_inside{false};

void CALLBACK CountA(HWND, UINT, UINT_PTR, DWORD) { ++g_runsA; }
void CALLBACK CountB(HWND, UINT, UINT_PTR, DWORD) { ++g_runsB; }
void OnSuspend() { ++g_suspends; }
void OnResume() { ++g_resumes; }

// Holds its run until the test releases it.
void CALLBACK HeldRun(HWND, UINT, UINT_PTR, DWORD)
{
    // Tells the test that the run has begun. It is cleared before the count goes up, so a test
    // that sees the new count reads no leftover true from that run.
    g_inside = true;
    while (!g_release)
        std::this_thread::sleep_for(1ms);
    g_inside = false;
    ++g_runsA;
}

class TaskMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_runsA = g_runsB = g_suspends = g_resumes = 0;
        g_release = false;
        SetTaskTimerHost(&m_host);
    }
    void TearDown() override
    {
        // The tasks go while the host is still installed, so anything they ask of it on the way
        // out still reaches it.
        m_tasks.RemoveAllTasks();
        SetTaskTimerHost(nullptr);
    }

    // Declared before m_tasks and so destroyed after it; the manager must not outlive the host
    // that keeps its timers.
    ManualTimerHost m_host;
    TaskMgr m_tasks;
};

}  // namespace

TEST_F(TaskMgrTest, TimerTaskRunsAtItsIntervalAndStopsWhileSuspended)
{
    m_tasks.AddTask("Sync", CountA, 100, false, TASK_KIND_TIMER);
    m_tasks.SetTaskOnSuspend("Sync", OnSuspend);
    m_tasks.SetTaskOnResume("Sync", OnResume);
    // At interval 100 the runs fall at 100, 200 and 300; 350 stops midway to the fourth.
    m_host.Advance(350);
    EXPECT_EQ(g_runsA, 3);
    m_tasks.SuspendTask("Sync");
    m_host.Advance(500);
    EXPECT_EQ(g_runsA, 3);
    EXPECT_FALSE(m_tasks.IsTaskExecuting("Sync"));
    m_tasks.ResumeTask("Sync");
    // Resumed at 850, the timer waits a full interval afresh and fires at 950, the last
    // millisecond of this step.
    m_host.Advance(100);
    EXPECT_EQ(g_runsA, 4);
    EXPECT_EQ(g_suspends, 1);
    EXPECT_EQ(g_resumes, 1);
}

TEST_F(TaskMgrTest, RetimingASuspendedTimerTaskRearmsItsTimer)
{
    m_tasks.AddTask("Scroll", CountA, 100, true, TASK_KIND_TIMER);
    m_host.Advance(1000);
    EXPECT_EQ(g_runsA, 0);
    // A new interval arms the timer although the task is suspended: it runs at 1050 and 1100 while
    // the state still reads suspended.
    m_tasks.SetTaskInterval("Scroll", 50);
    m_host.Advance(100);
    EXPECT_EQ(g_runsA, 2);
    EXPECT_EQ(m_tasks.FindTask("Scroll")->GetState(), TASK_STATE_SUSPEND);
}

TEST_F(TaskMgrTest, ARestingTimerTaskKeepsItsStateButDoesNotRun)
{
    m_tasks.AddTask("Seek", CountA, 100, false, TASK_KIND_TIMER);
    m_tasks.AddTask("Scroll", CountB, 100, true, TASK_KIND_TIMER);
    m_tasks.SetTaskResting("Seek", true);
    m_tasks.SetTaskResting("Scroll", true);
    m_host.Advance(500);
    EXPECT_EQ(g_runsA, 0);
    EXPECT_TRUE(m_tasks.IsTaskExecuting("Seek"));

    // Resumed or retimed while resting, a task still waits for its rest to end.
    m_tasks.ResumeTask("Scroll");
    m_tasks.SetTaskInterval("Seek", 50);
    m_host.Advance(500);
    EXPECT_EQ(g_runsA + g_runsB, 0);
    EXPECT_TRUE(m_tasks.IsTaskExecuting("Scroll"));

    m_tasks.SetTaskResting("Seek", false);
    m_tasks.SetTaskResting("Scroll", false);
    // Both timers start anew at 1000. Seek uses the interval set during its rest and runs at 1050
    // and 1100, Scroll at 1100 only.
    m_host.Advance(100);
    EXPECT_EQ(g_runsA, 2);
    EXPECT_EQ(g_runsB, 1);

    // A suspended task stays off when its rest ends.
    m_tasks.SuspendTask("Seek");
    m_tasks.SetTaskResting("Seek", true);
    m_tasks.SetTaskResting("Seek", false);
    m_host.Advance(100);
    EXPECT_EQ(g_runsA, 2);
}

TEST_F(TaskMgrTest, ByNameOperationsReachTheFirstTaskOfThatName)
{
    m_tasks.AddTask("Twin", CountA, 10, false, TASK_KIND_TIMER);
    m_tasks.AddTask("Twin", CountB, 10, false, TASK_KIND_TIMER);
    m_tasks.SuspendTask("Twin");
    // Neither call may stop the second Twin, which makes 10 runs in 100 ms at interval 10.
    m_tasks.SuspendTask("twin");
    m_host.Advance(100);
    EXPECT_EQ(g_runsA, 0);
    EXPECT_EQ(g_runsB, 10);
    EXPECT_EQ(m_tasks.GetTaskAt(1)->GetCallback(), CountB);
    EXPECT_EQ(m_tasks.GetTaskAt(2), nullptr);
    EXPECT_EQ(m_tasks.GetTaskAt(-1), nullptr);
    EXPECT_FALSE(m_tasks.HasTask("Missing"));
    EXPECT_FALSE(m_tasks.IsTaskExecuting("Missing"));
}

TEST_F(TaskMgrTest, ResumingAnUnknownTaskWritesOneErrorLogEntry)
{
    // Suspending an unknown name leaves no log entry, resuming one does. Equal positions from find
    // and rfind show that the name occurs just once.
    m_tasks.SuspendTask("Nobody");
    m_tasks.ResumeTask("Nobody");
    const std::string log = quorix::test::ReadBytes(quorix::test::Home() / "Error.log");
    EXPECT_NE(log.find("| TaskMgr: Trying to resume unknown Task: Nobody\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Nobody"), log.rfind("Nobody"));
}

TEST_F(TaskMgrTest, OneShotThreadTaskRunsOncePerResume)
{
    m_tasks.AddTask("SongInfo", CountA, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(g_runsA, 0);
    // The task suspends itself after its single run, so each resume brings exactly one more.
    // Waiting for the end of execution as well as the count keeps the next resume from landing
    // inside the run that just counted.
    for (int i = 1; i <= 3; ++i) {
        m_tasks.ResumeTask("SongInfo");
        ASSERT_TRUE(WaitFor([&] { return g_runsA == i && !m_tasks.IsTaskExecuting("SongInfo"); }));
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(g_runsA, 3);
    EXPECT_EQ(m_tasks.FindTask("SongInfo")->GetState(), TASK_STATE_SUSPEND);
}

TEST_F(TaskMgrTest, ResumeDuringAOneShotRunRunsItOnceMore)
{
    m_tasks.AddTask("PlaylistAction", HeldRun, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
    m_tasks.ResumeTask("PlaylistAction");
    ASSERT_TRUE(WaitFor([] { return g_inside.load(); }));
    // This resume arrives while the first run is held. It must be remembered and lead to a second
    // run, which passes straight through because g_release stays true.
    m_tasks.ResumeTask("PlaylistAction");
    g_release = true;
    ASSERT_TRUE(WaitFor([&] { return g_runsA == 2 && !m_tasks.IsTaskExecuting("PlaylistAction"); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(g_runsA, 2);
}

TEST_F(TaskMgrTest, BodyRunningOutlastsASuspendDuringTheRun)
{
    m_tasks.AddTask("PlaylistAction", HeldRun, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
    CTask* task = m_tasks.FindTask("PlaylistAction");
    EXPECT_FALSE(task->IsBodyRunning());
    m_tasks.ResumeTask("PlaylistAction");
    ASSERT_TRUE(WaitFor([] { return g_inside.load(); }));
    // Returns although the body is still held, since g_release is set only further down. The state
    // changes at once, while IsBodyRunning follows the callback itself.
    m_tasks.SuspendTask("PlaylistAction");
    EXPECT_FALSE(task->IsExecuting());
    EXPECT_TRUE(task->IsBodyRunning());
    g_release = true;
    ASSERT_TRUE(WaitFor([&] { return !task->IsBodyRunning(); }));
    EXPECT_EQ(g_runsA, 1);
}

TEST_F(TaskMgrTest, RemoveAllTasksEndsASuspendedThreadTask)
{
    m_tasks.AddTask("VolumeSlide", CountA, 5, true, TASK_KIND_THREAD);
    CTask* task = m_tasks.FindTask("VolumeSlide");
    EXPECT_TRUE(task->GetStatusText().Find("VolumeSlide | Thread 0x") == 0);
    EXPECT_TRUE(task->GetStatusText().Find(" | Loop: 5ms | TET: 0.000sec | Suspend") > 0);
    m_tasks.RemoveAllTasks();
    EXPECT_EQ(m_tasks.GetTaskCount(), 0);
    EXPECT_EQ(g_runsA, 0);
}

TEST_F(TaskMgrTest, PeriodicThreadTaskRunsUntilSuspended)
{
    m_tasks.AddTask("WindowsTimeSync", CountA, 1, false, TASK_KIND_THREAD);
    ASSERT_TRUE(WaitFor([] { return g_runsA >= 3; }));
    m_tasks.SuspendTask("WindowsTimeSync");
    // A run under way when the suspension came finishes first.
    std::this_thread::sleep_for(50ms);
    const int runs = g_runsA;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(g_runsA, runs);
}

// A body that sleeps until its waker ends the wait, as one on a file
// descriptor does.
std::mutex g_wakeLock;
std::condition_variable g_wakeSignal;
bool g_wakeRequested = false;

void CALLBACK WaitForWaker(HWND, UINT, UINT_PTR, DWORD)
{
    std::unique_lock guard(g_wakeLock);
    ++g_runsA;
    // The predicate lets a wake that comes before the wait count too; clearing the flag afterwards
    // makes the next run wait again.
    g_wakeSignal.wait(guard, [] { return g_wakeRequested; });
    g_wakeRequested = false;
}

void WakeTheBody()
{
    {
        std::lock_guard guard(g_wakeLock);
        g_wakeRequested = true;
    }
    g_wakeSignal.notify_all();
}

TEST_F(TaskMgrTest, ABodyThatWaitsOfItsOwnIsWokenBySuspendAndByTheEnd)
{
    m_tasks.AddTask("WindowsTimeSync", WaitForWaker, 1, false, TASK_KIND_THREAD);
    m_tasks.SetTaskWaker("WindowsTimeSync", WakeTheBody);
    CTask* task = m_tasks.FindTask("WindowsTimeSync");
    ASSERT_TRUE(WaitFor([&] { return g_runsA == 1 && task->IsBodyRunning(); }));

    m_tasks.SuspendTask("WindowsTimeSync");
    ASSERT_TRUE(WaitFor([&] { return !task->IsBodyRunning(); })) << "the suspension ends the wait";
    EXPECT_EQ(g_runsA, 1);

    m_tasks.ResumeTask("WindowsTimeSync");
    ASSERT_TRUE(WaitFor([&] { return g_runsA == 2 && task->IsBodyRunning(); }));
    // Returns only once the thread has ended: without the waker it would wait for good.
    m_tasks.RemoveAllTasks();
    EXPECT_EQ(g_runsA, 2);
}

TEST(Task, StatusTextOfATimerTaskAndTimerTasksWithoutAHost)
{
    // A plain TEST without the fixture, so that no ManualTimerHost is installed. A task that was
    // never started reports itself as a timer task with interval -1.
    CTask task;
    EXPECT_STREQ(task.GetStatusText(), "(Unknown) | Timer | Loop: -1ms | TET: 0.000sec | Shutdown");
    task.Start("Orphan", CountA, 100, false, TASK_KIND_TIMER);
    // Without a timer host the task has no window, so it cannot be suspended or resumed.
    task.Suspend();
    EXPECT_EQ(task.GetState(), TASK_STATE_EXECUTION);
}
