/*
 * Checks critical sections, events, mutexes and waits, first between threads and then between
 * processes. Thread tests put the competing call on a second thread, because ownership is
 * recursive and the owner would simply succeed again. Cross-process tests start one of the
 * DISABLED_ child roles, hand it the mutex name as a setting, and read its verdict from the exit
 * code. Variables shared with a helper thread are either atomic or read only after join.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Thread.h"
#include "tests/TestHome.h"
#include "tests/ThreadSleeps.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using quorix::test::Argument;
using quorix::test::ThreadSleeps;
using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    // The cast drops fractions, so 29.9 ms counts as 29 and a wait that ends slightly early fails
    // a check for 30.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A name no other test run uses at the same time.
std::string UniqueName(const char* base)
{
    return std::string(base) + "\\" + std::to_string(getpid());
}

}  // namespace

TEST(CriticalSection, ReentersOnOwnerAndExcludesOthers)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    bool otherEntered = true;
    // The attempt runs on another thread because the owner would just enter a third time. The join
    // orders the write to otherEntered before the check.
    std::thread([&] { otherEntered = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(otherEntered);
    // Two enters need two leaves; after only one, the section would still be owned and the next
    // thread's attempt would fail.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        otherEntered = TryEnterCriticalSection(&cs);
        if (otherEntered)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(otherEntered);
    DeleteCriticalSection(&cs);
}

TEST(Event, AutoResetReleasesOneWaitAndManualResetStays)
{
    HANDLE autoEvent = CreateEvent(NULL, FALSE, TRUE, NULL);
    HANDLE manualEvent = CreateEvent(NULL, TRUE, FALSE, NULL);
    ASSERT_NE(autoEvent, nullptr);

    // The event was created signalled. The first wait takes that signal, so the second finds
    // nothing even though no one called ResetEvent.
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
    SetEvent(manualEvent);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    ResetEvent(manualEvent);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);

    // Events with a name are refused, unlike mutexes, which may be named.
    EXPECT_EQ(CreateEvent(NULL, FALSE, FALSE, "named"), nullptr);
    CloseHandle(autoEvent);
    CloseHandle(manualEvent);
}

TEST(Wait, TimesOutNoEarlierThanAskedAndWakesOnSet)
{
    HANDLE event = CreateEvent(NULL, FALSE, FALSE, NULL);
    const auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
    EXPECT_GE(ElapsedMs(start), 30);

    std::thread setter([&] {
        // The delay lets the main thread normally reach the wait first. If it does not, the result
        // is the same, since an auto-reset event stays set until a wait takes it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

TEST(Wait, AnyGivesFirstSignalledAndAllTakesNothingUntilComplete)
{
    HANDLE stop = CreateEvent(NULL, FALSE, FALSE, NULL);
    HANDLE wake = CreateEvent(NULL, FALSE, TRUE, NULL);
    HANDLE both[] = {stop, wake};
    // Only wake is set, so the result carries its index 1, and this wait also resets it.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(stop);
    SetEvent(wake);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // the stop event comes first

    // wake is still set; a wait-all that fails on stop must leave it set.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(wake, 0), WAIT_OBJECT_0);

    SetEvent(stop);
    SetEvent(wake);
    // Both are set, so the wait-all succeeds and takes both signals at once; that is why the wait
    // on stop just below times out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_TIMEOUT);

    // One entry that is no handle fails the whole wait, even beside a valid one.
    HANDLE bad[] = {stop, reinterpret_cast<HANDLE>(0x7)};
    EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(stop);
    CloseHandle(wake);
}

TEST(Wait, SleepsThroughChangesOfOtherObjectsAndWakesOnItsOwn)
{
    HANDLE awaited = CreateEvent(NULL, FALSE, FALSE, NULL);
    HANDLE other = CreateEvent(NULL, FALSE, FALSE, NULL);
    HANDLE otherMutex = CreateMutex(NULL, FALSE, NULL);
    HANDLE pair[] = {awaited, other};
    std::atomic<pid_t> waiterId{0};
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        waiterId = gettid();
        result = WaitForSingleObject(awaited, INFINITE);
    });
    // The waiter publishes its thread id just before it waits; until then there is no id to look
    // up sleeps for.
    while (waiterId == 0)
        std::this_thread::yield();
    // Asleep in the wait: its count stops moving.
    long before = ThreadSleeps(waiterId);
    for (long now = -2; now != before; before = now) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = ThreadSleeps(waiterId);
    }
    for (int i = 0; i < 200; ++i) {
        // Each round changes two objects the waiter does not wait for: the event is set and taken,
        // then the mutex is taken and released. The pair also holds awaited, which stays unset, so
        // index 1 is the expected answer.
        SetEvent(other);
        ASSERT_EQ(WaitForMultipleObjects(2, pair, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
        ASSERT_EQ(WaitForSingleObject(otherMutex, INFINITE), WAIT_OBJECT_0);
        ReleaseMutex(otherMutex);
    }
    // Woken by every change of the others, it would have slept 200 times more.
    EXPECT_LT(ThreadSleeps(waiterId) - before, 20);
    // The waiter must still react to its own event after all the unrelated changes; result is read
    // only after the join.
    SetEvent(awaited);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    for (HANDLE handle : {awaited, other, otherMutex})
        CloseHandle(handle);
}

TEST(Wait, ObjectGivenTwiceInOneWait)
{
    HANDLE event = CreateEvent(NULL, FALSE, FALSE, NULL);
    HANDLE twice[] = {event, event};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SetEvent(event);
    });
    // One signal satisfies both entries, and the lower index 0 is reported. The next wait times
    // out, which shows the signal was used up just once.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, INFINITE), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 10), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Mutex, RecursiveOwnershipAndOnlyOwnerReleases)
{
    // Created owned, the mutex counts one; the wait below makes it two. Hence two releases succeed
    // and the third fails with ERROR_NOT_OWNER.
    HANDLE mutex = CreateMutex(NULL, TRUE, NULL);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // again, on the owner

    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    std::thread([&] {
        // A release from a thread that is not the owner must fail and leave the count alone,
        // otherwise the two releases further down would not both succeed.
        otherRelease = ReleaseMutex(mutex);
        otherWait = WaitForSingleObject(mutex, 10);
    }).join();
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);

    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

    std::thread([&] {
        otherWait = WaitForSingleObject(mutex, 0);
        // Released on the thread that took it, since no other thread may do so.
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(NamedMutex, SecondCreateInProcessFindsTheFirst)
{
    const std::string name = UniqueName("Quorix_Test_Mutex");
    HANDLE first = CreateMutex(NULL, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    DWORD existed = 0, waited = 0;
    // A second thread is needed: on the first one the wait would succeed as a recursive take and
    // prove nothing about ownership.
    std::thread([&] {
        HANDLE second = CreateMutex(NULL, TRUE, name.c_str());
        existed = GetLastError();
        waited = WaitForSingleObject(second, 10);  // initial ownership was not granted
        CloseHandle(second);
    }).join();
    EXPECT_EQ(existed, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(waited, WAIT_TIMEOUT);

    ReleaseMutex(first);
    CloseHandle(first);
    // Closing the last handle removes the name, so opening it finds nothing.
    EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Child roles, run by the tests below in a second process.
TEST(DISABLED_NamedMutexChild, FindsOwnedMutex)
{
    // The child asks for ownership, yet must not get it because the parent holds the mutex. _exit
    // ends the process at once with the verdict: 0 as expected, 1 if the mutex did not exist, 2 if
    // the wait did anything but time out.
    HANDLE other = CreateMutex(NULL, TRUE, Argument("MUTEX_NAME"));
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        _exit(1);
    _exit(WaitForSingleObject(other, 10) == WAIT_TIMEOUT ? 0 : 2);
}

TEST(DISABLED_NamedMutexChild, TakesAndDiesOwning)
{
    HANDLE other = OpenMutex(SYNCHRONIZE, FALSE, Argument("MUTEX_NAME"));
    // Leaves while still owning the mutex, with no release or close; the parent relies on that.
    // Code 3 means it could not be opened or taken.
    _exit(other && WaitForSingleObject(other, 5000) == WAIT_OBJECT_0 ? 0 : 3);
}

TEST(DISABLED_NamedMutexChild, WaitsUntilReleased)
{
    HANDLE other = CreateMutex(NULL, FALSE, Argument("MUTEX_NAME"));
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        _exit(4);
    // Proves that the parent still owns the mutex before the ready file invites it to release.
    if (WaitForSingleObject(other, 0) != WAIT_TIMEOUT)
        _exit(5);
    // The unnamed stream creates an empty file and closes it; its existence alone is the message.
    std::ofstream(Argument("READY_FILE"));
    _exit(WaitForSingleObject(other, 10000) == WAIT_OBJECT_0 ? 0 : 6);
}

TEST(NamedMutex, ExcludesAnotherProcessAndPassesOnWhenItsOwnerDies)
{
    const std::string name = "MUTEX_NAME=" + UniqueName("Quorix_Test_Shared");
    // "MUTEX_NAME=" has 11 characters, so adding 11 skips to the bare name, while the whole string
    // serves as the child's setting.
    HANDLE mutex = CreateMutex(NULL, TRUE, name.c_str() + 11);
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

    // While this process owns it, the other sees it exist and cannot take it.
    EXPECT_EQ(quorix::test::RunChild("DISABLED_NamedMutexChild.FindsOwnedMutex", {name}), 0);

    // Once released, the other takes it, and ends without releasing it.
    ASSERT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(quorix::test::RunChild("DISABLED_NamedMutexChild.TakesAndDiesOwning", {name}), 0);
    // The dead owner's mutex must be handed over as a plain WAIT_OBJECT_0, not as WAIT_ABANDONED.
    EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_OBJECT_0);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(NamedMutex, WaiterInAnotherProcessGetsItWhenReleased)
{
    const std::string name = "MUTEX_NAME=" + UniqueName("Quorix_Test_Handover");
    HANDLE mutex = CreateMutex(NULL, TRUE, name.c_str() + 11);
    const auto ready = quorix::test::Home() / "waiting";
    const pid_t child =
        quorix::test::StartChild("DISABLED_NamedMutexChild.WaitsUntilReleased", {name, "READY_FILE=" + ready.string()});
    // The release must come after the file appears. Released earlier, the mutex would be free at
    // the child's zero-length wait and the child would exit with 5.
    quorix::test::WaitForFile(ready);
    ReleaseMutex(mutex);
    EXPECT_EQ(quorix::test::WaitChild(child), 0);
    CloseHandle(mutex);
}
