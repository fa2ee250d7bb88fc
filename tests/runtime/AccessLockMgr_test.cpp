/*
 * Pins down how a named lock counts nested acquisitions, and what it reports when a second section
 * or another thread runs into a held one. A conflict does not block for good: the call returns,
 * and the tests read the lock's counters and the text written to Error.log in the test home. The
 * deadlock case also routes the message to a fake console window.
 */
#include "runtime/AccessLockMgr.h"

#include "runtime/DumpContext.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/runtime/FakeConsole.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(first, 0u);
    // Handing back the id from the first call (0) nests: the count goes to 2, and the section
    // stays active until the second Release.
    EXPECT_EQ(lock.Acquire("A", first), first);
    EXPECT_EQ(lock.GetRecursionCount(), 2u);
    lock.Release("A", first);
    EXPECT_STREQ(lock.GetActiveSection(), "A");
    lock.Release("A", first);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_STREQ(lock.GetActiveSection(), "");
    EXPECT_EQ(lock.Acquire("B", ACCESS_ID_NONE), 1u);
    lock.Release("B", 1);
    EXPECT_TRUE(ErrorLog().empty());
}

TEST(AccessLockMgr, SecondSectionOnTheOwningThreadReportsDeadLock)
{
    FakeConsole* window = nullptr;
    // Must come before Create: window stays null until the installed factory has made the fake.
    FakeConsoleInstall install(window);
    DumpContext console;
    ASSERT_TRUE(console.Create());
    GDumpContext = &console;

    AccessLockMgr lock("Playlist");
    const ULONGLONG id = lock.Acquire("A", ACCESS_ID_NONE);
    EXPECT_EQ(lock.Acquire("B", ACCESS_ID_NONE), ACCESS_ID_NONE);
    // The refused section is still counted, 1 + 1 = 2, so B needs its own Release before the owner
    // is cleared.
    EXPECT_EQ(lock.GetRecursionCount(), 2u);
    lock.Release("B", ACCESS_ID_NONE);
    lock.Release("A", id);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);

    const std::string log = ErrorLog();
    EXPECT_NE(log.find("| AccessLockMgr (Playlist): DeadLock\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("|  active Section: A\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("|  second Section: B\r\n"), std::string::npos) << log;
    console.OnTimer(1);
    ASSERT_EQ(window->lines[0].size(), 1u);
    EXPECT_TRUE(window->lines[0][0].ends_with(" - ALM(Playlist): AccessID-DeadLock: -A- (active) | -B-"));
    GDumpContext = nullptr;
}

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
    // The owner still holds the lock here, so this join returns only because Acquire gives up
    // waiting. It also makes result readable.
    other.join();
    // The caller gets its own 77 back, and its Release leaves the owner's count at 1.
    EXPECT_EQ(result, 77u);
    EXPECT_EQ(lock.GetOwnerThread(), owner);
    EXPECT_EQ(lock.GetRecursionCount(), 1u);
    EXPECT_STREQ(lock.GetActiveSection(), "Decode");
    lock.Release("Decode", id);
    EXPECT_NE(ErrorLog().find("| AccessLockMgr (FlacDecoder): WaitingLock\r\n"), std::string::npos);
}
