/*
 * Exercises AccessLockMgr, a lock that returns an id from Acquire, takes that id back to nest
 * further holds, and wants it again in Release together with the section name. Built with a name
 * alone, the lock reports a conflict and lets the caller go on; built with true as well, it makes
 * another thread wait for the owner. Most tests also look at the error log in the test home. Two
 * of them point the global GDumpContext at a local console, which must be created first and
 * unhooked before it goes out of scope.
 */
#include "runtime/locks/AccessLockMgr.h"

#include "platform/win32/kernel/Thread.h"
#include "runtime/log/DumpContext.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"
#include "tests/runtime/FakeConsole.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

namespace {

std::string ErrorLog()
{
    return quorix::test::ReadBytes(quorix::test::Home() / "Error.log");
}

}  // namespace

TEST(AccessLockMgr, HandsOutNewIdsAndNestsWithTheReturnedId)
{
    AccessLockMgr lock("Playlist");
    const ULONGLONG first = lock.Acquire("A", ACCESS_ID_NONE);
    // Ids count up from 0, so 0 is a valid id. Callers have to compare with ACCESS_ID_NONE and
    // must not test for zero.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(lock.Acquire("A", first), first);
    EXPECT_EQ(lock.GetRecursionCount(), 2u);
    // Two acquisitions need two releases: this one takes the count from 2 to 1 and A stays active,
    // the next one clears owner and section.
    lock.Release("A", first);
    EXPECT_STREQ(lock.GetActiveSection(), "A");
    lock.Release("A", first);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_STREQ(lock.GetActiveSection(), "");
    // Freeing the lock does not reset the counter: after id 0 the next hold gets 1.
    EXPECT_EQ(lock.Acquire("B", ACCESS_ID_NONE), 1u);
    lock.Release("B", 1);
    EXPECT_TRUE(ErrorLog().empty());
}

// Passing ACCESS_ID_NONE while the same thread already holds the lock is the error case. The call
// is logged and returns ACCESS_ID_NONE at once instead of hanging, yet it raises the count to 2,
// so it needs a Release of its own.
TEST(AccessLockMgr, SecondSectionOnTheOwningThreadReportsDeadLock)
{
    FakeConsole* window = nullptr;
    // The pointer is still null here and is filled in when Create() makes the console, so it must
    // not be read before that.
    FakeConsoleInstall install(window);
    DumpContext console;
    ASSERT_TRUE(console.Create());
    GDumpContext = &console;

    AccessLockMgr lock("Playlist");
    const ULONGLONG id = lock.Acquire("A", ACCESS_ID_NONE);
    EXPECT_EQ(lock.Acquire("B", ACCESS_ID_NONE), ACCESS_ID_NONE);
    EXPECT_EQ(lock.GetRecursionCount(), 2u);
    lock.Release("B", ACCESS_ID_NONE);
    lock.Release("A", id);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);

    const std::string log = ErrorLog();
    EXPECT_NE(log.find("| AccessLockMgr (Playlist): DeadLock\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("|  active Section: A\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("|  second Section: B\r\n"), std::string::npos) << log;
    // Log lines are queued until a tick of timer 1 hands them to the window; without this call
    // lines[0] would still be empty.
    console.OnTimer(1);
    ASSERT_EQ(window->lines[0].size(), 1u);
    EXPECT_TRUE(window->lines[0][0].ends_with(" - ALM(Playlist): AccessID-DeadLock: -A- (active) | -B-"));
    // The console is a local, so the global must stop pointing at it before it is destroyed.
    GDumpContext = nullptr;
}

// Without the waiting mode another thread is not blocked: Acquire logs the conflict and returns
// the id it was given, here 77. The matching Release must leave the owner, its count of 1 and its
// section as they were.
TEST(AccessLockMgr, AnotherThreadIsReportedAndGoesOnWithoutTheLock)
{
    AccessLockMgr lock("FlacDecoder");
    const ULONGLONG id = lock.Acquire("Decode", ACCESS_ID_NONE);
    const DWORD owner = lock.GetOwnerThread();
    ULONGLONG result = 0;
    std::thread other([&] {
        result = lock.Acquire("Seek", 77);
        lock.Release("Seek", result);
    });
    // The join makes the other thread's write to result visible here, so a plain variable is
    // enough.
    other.join();
    EXPECT_EQ(result, 77u);
    EXPECT_EQ(lock.GetOwnerThread(), owner);
    EXPECT_EQ(lock.GetRecursionCount(), 1u);
    EXPECT_STREQ(lock.GetActiveSection(), "Decode");
    lock.Release("Decode", id);
    EXPECT_NE(ErrorLog().find("| AccessLockMgr (FlacDecoder): WaitingLock\r\n"), std::string::npos);
}

// A wait that ends by itself is no fault: the debug console tells of it,
// the error log does not.
TEST(AccessLockMgr, AWaitingLockHoldsTheOtherThreadUntilTheOwnerReleasesAndLogsNoError)
{
    FakeConsole* window = nullptr;
    FakeConsoleInstall install(window);
    DumpContext console;
    ASSERT_TRUE(console.Create());
    GDumpContext = &console;

    AccessLockMgr lock("Playlist", true);
    const ULONGLONG id = lock.Acquire("CPlaylist::AppendSong()", ACCESS_ID_NONE);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        const ULONGLONG otherId = lock.Acquire("CPlaylist::RemoveSongAt()", ACCESS_ID_NONE);
        taken = true;
        EXPECT_EQ(lock.Acquire("CPlaylist::RemoveSongAt()", otherId), otherId);
        lock.Release("CPlaylist::RemoveSongAt()", otherId);
        lock.Release("CPlaylist::RemoveSongAt()", otherId);
    });
    // The other thread runs into the lock at an unknown moment, so the timer is driven by hand
    // until its message shows. From then on the lock is known to be contested, and taken must
    // still be false.
    ASSERT_TRUE(quorix::test::WaitFor([&] {
        console.OnTimer(1);
        return !window->lines[0].empty();
    }));
    EXPECT_TRUE(window->lines[0][0].ends_with(
        " - ALM(Playlist): WaitingLock: -CPlaylist::AppendSong()- (active) | -CPlaylist::RemoveSongAt()-"))
        << window->lines[0][0];
    EXPECT_FALSE(taken);
    // The owner can nest while another thread waits. The first release below undoes only this
    // hold, so the other thread gets in after the second one.
    EXPECT_EQ(lock.Acquire("CPlaylist::AppendSong()", id), id);
    lock.Release("CPlaylist::AppendSong()", id);
    EXPECT_FALSE(taken);
    lock.Release("CPlaylist::AppendSong()", id);
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_EQ(ErrorLog(), "");
    GDumpContext = nullptr;
}

// TryAcquire needs no id: on the owning thread it returns the id already in force and adds to the
// count. On another thread it returns ACCESS_ID_NONE, and then there is nothing to release.
TEST(AccessLockMgr, TryAcquireNeverWaitsForAnotherThreadAndNestsOnItsOwn)
{
    AccessLockMgr lock("Playlist", true);
    const ULONGLONG id = lock.TryAcquire("Paint");
    ASSERT_NE(id, ACCESS_ID_NONE);
    EXPECT_EQ(lock.TryAcquire("Paint"), id);
    EXPECT_EQ(lock.GetRecursionCount(), 2u);

    // Starts at 0, which differs from ACCESS_ID_NONE, so the check after the join proves that the
    // thread stored the refusal.
    ULONGLONG otherId = 0;
    std::thread([&] { otherId = lock.TryAcquire("Other"); }).join();
    EXPECT_EQ(otherId, ACCESS_ID_NONE);

    lock.Release("Paint", id);
    lock.Release("Paint", id);
    std::thread([&] {
        otherId = lock.TryAcquire("Other");
        lock.Release("Other", otherId);
    }).join();
    EXPECT_NE(otherId, ACCESS_ID_NONE);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_TRUE(ErrorLog().empty());
}

// The playlist window's paint waits a little for a loader's append instead
// of missing its frame, but never long for a holder that keeps the lock.
TEST(AccessLockMgr, TryAcquireWaitsAtMostItsWaitForAnotherThread)
{
    AccessLockMgr lock("Playlist", true);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        const ULONGLONG id = lock.Acquire("CPlaylist::AppendSong()", ACCESS_ID_NONE);
        held = true;
        while (!release)
            std::this_thread::yield();
        // Keeps the lock a little past the signal, so that the second TryAcquire normally meets a
        // held lock and has to wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock.Release("CPlaylist::AppendSong()", id);
    });
    // Without this the main thread could reach the free lock first, and the attempt that should
    // fail would succeed.
    while (!held)
        std::this_thread::yield();
    // The holder does not let go before release is set, so this 1 ms has to run out.
    EXPECT_EQ(lock.TryAcquire("Paint", std::chrono::milliseconds(1)), ACCESS_ID_NONE);
    EXPECT_NE(lock.GetOwnerThread(), GetCurrentThreadId());

    release = true;
    // The minute is an upper limit, not a delay: the call returns once the holder has released,
    // some 20 ms after the signal.
    const ULONGLONG id = lock.TryAcquire("Paint", std::chrono::minutes(1));
    holder.join();
    ASSERT_NE(id, ACCESS_ID_NONE);
    EXPECT_EQ(lock.GetOwnerThread(), GetCurrentThreadId());
    EXPECT_EQ(lock.GetActiveSection(), "Paint");
    lock.Release("Paint", id);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_TRUE(ErrorLog().empty());
}

// A long job that takes the lock in runs goes behind every thread that waits
// for it when it is given back, so that such a thread waits one run at most.
TEST(AccessLockMgr, TryAcquireBehindOthersLetsTheThreadsWaitingGoFirst)
{
    AccessLockMgr lock("Playlist", true);
    // Held from the start so that all three threads below have to queue up before one of them gets
    // the lock.
    const ULONGLONG id = lock.Acquire("Run", ACCESS_ID_NONE);
    std::mutex orderLock;
    std::vector<std::string> order;
    // Adds the name while the lock is held, so order records the sequence in which the threads got
    // it. The pause before the release keeps the remaining threads waiting in the meantime.
    const auto take = [&](const char* who, ULONGLONG taken) {
        ASSERT_NE(taken, ACCESS_ID_NONE) << who;
        {
            std::lock_guard guard(orderLock);
            order.push_back(who);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock.Release(who, taken);
    };
    // Started first and still expected last: serving the threads by arrival would tend to put the
    // job in front.
    std::thread job([&] { take("job", lock.TryAcquireBehindOthers("job", std::chrono::minutes(1))); });
    std::thread waiting([&] { take("main", lock.Acquire("main", ACCESS_ID_NONE)); });
    std::thread trying([&] { take("paint", lock.TryAcquire("paint", std::chrono::minutes(1))); });
    // Both in their waits by then, on any machine this runs on.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.Release("Run", id);
    job.join();
    waiting.join();
    trying.join();
    ASSERT_EQ(order.size(), 3u);
    // Only the last place is fixed; main and paint may come in either order.
    EXPECT_EQ(order.back(), "job");

    // With no holder and nobody waiting, even a wait of 0 ms gets the lock.
    const ULONGLONG free = lock.TryAcquireBehindOthers("job", std::chrono::milliseconds(0));
    EXPECT_NE(free, ACCESS_ID_NONE) << "free: at once";
    EXPECT_EQ(lock.GetOwnId(), free);
    lock.Release("job", free);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
}
