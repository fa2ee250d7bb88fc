/*
 * Checks thread handles, suspended start, thread-local slots and the interlocked operations.
 * Worker reports through two atomics and then blocks on the event passed as its parameter, so a
 * test decides when the thread ends. The atomics and the counter are shared by the whole file, so
 * a test that depends on a starting value resets it first.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Interlocked.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<DWORD> g_seenId{0};
std::atomic<bool> g_ran{false};

DWORD WINAPI Worker(LPVOID parameter)
{
    // Both results are stored before the wait, so they can be seen while the thread is blocked and
    // are certain once it has ended.
    g_seenId = GetCurrentThreadId();
    g_ran = true;
    WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
    return 42;
}

LONG volatile g_counter = 0;

DWORD WINAPI Count(LPVOID)
{
    for (int i = 0; i < 10000; ++i)
        InterlockedIncrement(&g_counter);
    return 0;
}

}  // namespace

TEST(Thread, HandleGivesIdExitCodeAndSignalsOnReturn)
{
    // The event is unset here, which keeps Worker alive through the STILL_ACTIVE and
    // TerminateThread checks until SetEvent.
    HANDLE go = CreateEvent(NULL, TRUE, FALSE, NULL);
    DWORD id = 0;
    HANDLE thread = CreateThread(NULL, 0, Worker, go, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread), id);

    DWORD code = 0;
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_FALSE(TerminateThread(thread, 0));  // never killed from outside
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(g_seenId.load(), id);
    // The thread has ended, but its open handle still takes and returns a priority.
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);

    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(go);
}

TEST(Thread, CreatedSuspendedWaitsForResume)
{
    g_ran = false;
    // The event is already set, so only the suspension can keep Worker from finishing at once.
    HANDLE go = CreateEvent(NULL, TRUE, TRUE, NULL);
    HANDLE thread = CreateThread(NULL, 64 * 1024, Worker, go, CREATE_SUSPENDED, NULL);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_FALSE(g_ran);
    // The return value is the suspend count before the call: 1 for a thread created suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(g_ran);
    // A running (here: finished) thread cannot be suspended from outside.
    EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(Thread, DuplicateOfCurrentThreadIsARealHandle)
{
    HANDLE real = NULL;
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it. The duplicate
    // names this thread for good, so another thread asking for its id gets this one's.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    DWORD idFromOther = 0;
    std::thread([&] { idFromOther = GetThreadId(real); }).join();
    EXPECT_EQ(idFromOther, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(real, 0), WAIT_TIMEOUT);  // this thread is alive
    CloseHandle(real);
}

TEST(Thread, LocalStorageIsPerThread)
{
    const DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int mine = 1, theirs = 2;
    TlsSetValue(slot, &mine);
    // Starts out non-null, so a null afterwards can only come from TlsGetValue in the new thread.
    LPVOID seenThere = &mine;
    std::thread([&] {
        seenThere = TlsGetValue(slot);
        TlsSetValue(slot, &theirs);
    }).join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(TlsGetValue(slot), &mine);
    EXPECT_TRUE(TlsFree(slot));
}

TEST(Interlocked, CountsExactlyUnderContentionAndReturnsOldValues)
{
    g_counter = 0;
    HANDLE threads[4];
    for (HANDLE& thread : threads)
        thread = CreateThread(NULL, 0, Count, NULL, 0, NULL);
    EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    // Four threads add 10000 each; a single lost update would leave less than 40000.
    EXPECT_EQ(g_counter, 40000);

    // The value goes 5, 7, stays 7 on the mismatch, then 9, 8 and finally 10. Decrement returns
    // the new value, while the exchange, compare and add calls return the old one.
    LONG value = 5;
    EXPECT_EQ(InterlockedExchange(&value, 7), 5);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 1), 7);  // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 7), 7);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedDecrement(&value), 8);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 2), 8);
}
