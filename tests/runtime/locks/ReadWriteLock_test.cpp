/*
 * Checks the read/write lock with its two guards, the reentrant critical section and the busy
 * counter, on one thread and on several. Readers share the read/write lock and exclude writers,
 * and a reader that arrives while a writer waits still gets in. A guard made for a limited attempt
 * may end up without the lock, so its user has to ask IsAcquired() before touching the data.
 */
#include "runtime/locks/BusyCounterGuard.h"
#include "runtime/locks/CriticalSectionLock.h"
#include "runtime/locks/ReadLockGuard.h"
#include "runtime/locks/WriteLockGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(ReadWriteLock, NestedReadersOnOneThreadLeaveTheLockFree)
{
    CReadWriteLock lock;
    lock.LockRead();
    lock.LockRead();
    // The count starts at -1 for no reader, so one hold reads as 0 and two as 1. Nested holds of
    // one thread count separately, and each needs its UnlockRead.
    EXPECT_EQ(lock.GetReaderCount(), 1);
    lock.UnlockRead();
    lock.UnlockRead();
    EXPECT_EQ(lock.GetReaderCount(), -1);
    ASSERT_TRUE(lock.TryLockWrite());
    EXPECT_NE(lock.GetWriterThread(), static_cast<DWORD>(-1));
    lock.UnlockWrite();
    EXPECT_EQ(lock.GetWriterThread(), static_cast<DWORD>(-1));
}

TEST(ReadWriteLock, TryWriteGuardGivesUpWhileReadersHoldAndReleasesNothing)
{
    CReadWriteLock lock;
    CReadLockGuard reader(lock);
    const auto start = std::chrono::steady_clock::now();
    {
        // With true the constructor gives up after a few milliseconds, at least 3 here, instead of
        // waiting for the reader. Its destructor must then leave the lock alone.
        CWriteLockGuard writer(lock, true);
        EXPECT_FALSE(writer.IsAcquired());
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3ms);
    // The failed guard released nothing: the reader still holds the lock.
    EXPECT_EQ(lock.GetReaderCount(), 0);
}

TEST(ReadWriteLock, WriteLockDoesNotNest)
{
    CReadWriteLock lock;
    CWriteLockGuard writer(lock);
    ASSERT_TRUE(writer.IsAcquired());
    // The thread that holds the write lock is refused like any other, so code running under it
    // cannot take it a second time.
    EXPECT_FALSE(lock.TryLockWrite());
}

TEST(ReadWriteLock, ArrivingReadersTakePrecedenceOverAWaitingWriter)
{
    CReadWriteLock lock;
    lock.LockRead();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        CWriteLockGuard guard(lock);
        written = true;
    });
    // Gives the writer time to reach its wait. A slower writer does not upset the test, since the
    // read lock held here keeps it out anyway.
    std::this_thread::sleep_for(20ms);
    // A second reader on another thread enters although the writer waits.
    std::atomic<bool> entered{false};
    std::thread reader([&] {
        CReadLockGuard guard(lock);
        entered = true;
    });
    reader.join();
    EXPECT_TRUE(entered);
    EXPECT_FALSE(written);
    lock.UnlockRead();
    writer.join();
    EXPECT_TRUE(written);
}

TEST(ReadWriteLock, NoWriterEverOverlapsAReaderOrAnotherWriter)
{
    CReadWriteLock lock;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    std::atomic<int> writes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                CReadLockGuard guard(lock);
                ++readers;
                // The counters only observe: a reader that sees a writer inside, or a writer that
                // is not alone, adds a violation.
                if (writers != 0)
                    ++violations;
                --readers;
            }
        });
    }
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Thread 0 makes limited attempts and may skip rounds; the other two wait until
                // they have the lock.
                CWriteLockGuard guard(lock, t == 0);
                if (!guard.IsAcquired())
                    continue;
                if (++writers != 1 || readers != 0)
                    ++violations;
                ++writes;
                --writers;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(violations, 0);
    // The two waiting writers alone make 2 * 500 = 1000 writes; what thread 0 manages comes on
    // top.
    EXPECT_GE(writes, 1000);
    EXPECT_EQ(lock.GetReaderCount(), -1);
}

TEST(CriticalSectionLock, IsReentrantOnOneThread)
{
    CCriticalSectionLock lock(true);
    lock.Lock();
    lock.Lock();
    // One of two holds is given back, so the lock is still taken and the other thread must stay
    // outside until the second Unlock.
    lock.Unlock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.Lock();
        entered = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(entered);
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(BusyCounter, NeverDropsBelowZeroAndGuardLeavesOnce)
{
    CBusyCounter counter;
    // Leaving at 0 has no effect, so the Enter below brings the count to 1 and not back to 0.
    counter.Leave();
    EXPECT_EQ(counter.GetCount(), 0);
    counter.Enter();
    {
        CBusyCounterGuard guard(counter);
        EXPECT_EQ(counter.GetCount(), 2);
        // Gives up the guard's share early, taking the count from 2 to 1. The destructor must not
        // leave again, or the count would end at 0.
        guard.Release();
        EXPECT_EQ(counter.GetCount(), 1);
    }
    EXPECT_EQ(counter.GetCount(), 1);
}
