/*
 * Checks how files opened through CreateFile behave: who may share them, what each disposition
 * does to the content, how position and size move, and how byte ranges are locked. POSIX open
 * offers no share modes of this kind, so the tests try the rules between handles of one process,
 * between threads and against a second process. That second process is this same test program,
 * started to run one disabled test; it signals through a file that it holds its handle. Handles
 * are closed before a file is reused, because a handle left open would change what the next open
 * may do.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Thread.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

std::string PathIn(const char* name)
{
    return (quorix::test::Home() / name).string();
}

// The default disposition opens existing files only, so a test must create its file first or ask
// for creation. The caller closes the handle.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
{
    return CreateFile(path.c_str(), access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

constexpr DWORD R = GENERIC_READ;
constexpr DWORD W = GENERIC_WRITE;
constexpr DWORD RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ;
constexpr DWORD SW = FILE_SHARE_WRITE;

}  // namespace

TEST(File, ShareModesBetweenHandles)
{
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    // The check runs both ways: each handle's access must be allowed by the other's share mode.
    // With {W, SR} and then {R, SR}, the writer admits the reader, but the reader's own mode
    // refuses the writing already under way, so the second open fails.
    const Case cases[] = {
        {R, SR, R, SR, true},          // two readers
        {R, SR, W, SR | SW, false},    // reader denies writers
        {W, SR, R, SR | SW, true},     // the writer lets readers in ...
        {W, SR, R, SR, false},         // ... but a reader that denies writing cannot join it
        {W, 0, R, SR | SW, false},     // exclusive (crash report)
        {R, SR | SW, W, SR | SW, true},
        {RW, SR | SW, R, SR | SW, true},
        {R, SW, R, SR | SW, false},    // reader denies other readers
        {R, SR | SW, RW, SR, true},    // denying writes is fine while nobody writes
    };
    const std::string path = PathIn("shared.bin");
    WriteBytes(path, "data");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        HANDLE first = Open(path, c.firstAccess, c.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE) << i;
        HANDLE second = Open(path, c.secondAccess, c.secondShare);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens) << "case " << i;
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << i;
        } else {
            CloseHandle(second);
        }
        // Both handles must be gone before the next round. The reader of the first row, for
        // example, would otherwise refuse the writer that opens the third.
        CloseHandle(first);
    }
}

TEST(File, SharingViolationLeavesTheFileUntouched)
{
    const std::string path = PathIn("kept.xpl");
    WriteBytes(path, "original");
    HANDLE reader = Open(path, R, SR);
    // CREATE_ALWAYS empties an existing file, so the sharing conflict has to be found before
    // anything is truncated. The content check further down would catch the wrong order.
    EXPECT_EQ(Open(path, W, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // An open handle that does not share deletion also blocks DeleteFile; the same call succeeds
    // once the reader is closed.
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(reader);
    EXPECT_EQ(ReadBytes(path), "original");
    EXPECT_TRUE(DeleteFile(path.c_str()));
}

TEST(File, DispositionsAndTheirErrors)
{
    const std::string existing = PathIn("existing.txt");
    const std::string missing = PathIn("missing.txt");
    struct Case {
        std::string path;
        DWORD disposition;
        bool opens;
        DWORD error;
        const char* contentAfter;  // of existing, null when not checked
    };
    // Success sets the last error too. OPEN_ALWAYS and CREATE_ALWAYS report ERROR_ALREADY_EXISTS
    // on a file that was there, which is how a caller learns that it was not new; the other
    // successful opens must reset the code to ERROR_SUCCESS.
    const Case cases[] = {
        {existing, CREATE_NEW, false, ERROR_FILE_EXISTS, "abc"},
        {existing, OPEN_EXISTING, true, ERROR_SUCCESS, "abc"},
        {existing, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "abc"},
        {existing, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {existing, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        {missing, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {missing, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {PathIn("no/such/folder.txt"), CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {missing, CREATE_NEW, true, ERROR_SUCCESS, nullptr},
        {quorix::test::Home().string(), OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},  // a folder
    };
    for (const Case& c : cases) {
        // Each row starts from the same state: some rows empty the existing file and CREATE_NEW
        // leaves the missing one behind, so without this the order of rows would matter.
        WriteBytes(existing, "abc");
        std::remove(missing.c_str());
        HANDLE file = Open(c.path, RW, SR, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.path << " " << c.disposition;
        // Read before CloseHandle, which could change the code.
        EXPECT_EQ(GetLastError(), c.error) << c.path << " " << c.disposition;
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        if (c.contentAfter) {
            EXPECT_EQ(ReadBytes(existing), c.contentAfter) << c.disposition;
        }
    }
}

TEST(File, ReadOnlyAttributeRefusesWritingForEveryUser)
{
    const std::string path = PathIn("locked.cfg");
    WriteBytes(path, "x");
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(path.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    // Permission bits alone do not stop root, so for this to hold under every account the
    // attribute itself must be checked on opening.
    EXPECT_EQ(Open(path, W, SR), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // On POSIX, removing a file depends on the rights of its folder, not of the file, so this
    // refusal needs a check of its own as well.
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE reader = Open(path, R, SR);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    // Setting FILE_ATTRIBUTE_NORMAL clears the read-only state, after which deletion works.
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile(path.c_str()));
}

TEST(File, ReadWriteSeekAndSize)
{
    const std::string path = PathIn("io.bin");
    HANDLE file = Open(path, RW, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, NULL));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(GetFileSize(file, NULL), 10u);

    // Four bytes back from the end of 10 is position 6. The read asks for 8 bytes but gets the 4
    // that remain, so done gives the length, not the buffer size.
    EXPECT_EQ(SetFilePointer(file, -4, NULL, FILE_END), 6u);
    char buffer[8] = {};
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, NULL));
    EXPECT_EQ(std::string(buffer, done), "6789");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, NULL));  // at the end: success, nothing read
    EXPECT_EQ(done, 0u);

    // 10 - 11 would lie before the start of the file, which is an error and not a stop at 0.
    EXPECT_EQ(SetFilePointer(file, -11, NULL, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

    LONG high = 1;  // beyond 4 GiB, without writing there
    // The high word goes in and comes back through the pointer: 1 and 5 together mean position
    // 4294967296 + 5. Moving there does not make the file longer.
    EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(SetFilePointer(file, 3, NULL, FILE_BEGIN), 3u);
    // Cuts the file at the current position, 3, which leaves "012".
    ASSERT_TRUE(SetEndOfFile(file));
    // Starts at 7 so that the 0 expected below proves the call wrote it.
    DWORD sizeHigh = 7;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 3u);
    EXPECT_EQ(sizeHigh, 0u);
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);

    HANDLE reader = Open(path, R, SR);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, NULL));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(reader);
    EXPECT_EQ(ReadBytes(path), "012");
}

TEST(File, LockedRangeKeepsOtherHandlesAndThreadsOut)
{
    const std::string path = PathIn("list.xdb");
    WriteBytes(path, "0123456789");
    HANDLE owner = Open(path, R, SR | SW);  // locks the whole length while parsing, like the database reader
    // Offset and length are each passed as a low and a high half, so this locks bytes 0 to 9.
    ASSERT_TRUE(LockFile(owner, 0, 0, 10, 0));
    // Overlap is refused even for the handle that holds the lock. POSIX record locks would grant
    // this, as they belong to the process.
    EXPECT_FALSE(LockFile(owner, 5, 0, 1, 0));  // overlaps its own lock
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);

    char buffer[4];
    DWORD done = 0;
    EXPECT_TRUE(ReadFile(owner, buffer, 4, &done, NULL));

    // The thread shares the process but uses its own handle, which shows that the lock belongs to
    // the handle. It is joined at once, so buffer is not used by two threads together.
    std::thread([&] {
        HANDLE other = Open(path, RW, SR | SW);
        DWORD got = 0;
        EXPECT_FALSE(ReadFile(other, buffer, 4, &got, NULL));
        EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
        EXPECT_FALSE(WriteFile(other, "x", 1, &got, NULL));
        // Asks for bytes 9 to 13; sharing byte 9 alone is enough to be refused.
        EXPECT_FALSE(LockFile(other, 9, 0, 5, 0));
        SetFilePointer(other, 10, NULL, FILE_BEGIN);
        EXPECT_TRUE(WriteFile(other, "!", 1, &got, NULL));  // past the locked range
        CloseHandle(other);
    }).join();

    // A range must be released exactly as it was locked, so giving back only the first 4 of 10
    // bytes fails and the lock stays.
    EXPECT_FALSE(UnlockFile(owner, 0, 0, 4, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    ASSERT_TRUE(UnlockFile(owner, 0, 0, 10, 0));
    HANDLE other = Open(path, R, SR | SW);
    EXPECT_TRUE(ReadFile(other, buffer, 4, &done, NULL));
    EXPECT_TRUE(LockFile(other, 0, 0, 0, 0));  // an empty file's "whole length"
    CloseHandle(other);
    CloseHandle(owner);
}

// The DISABLED_ prefix keeps this out of normal runs. It is the body of the child process, which
// gets its two paths from the environment.
TEST(DISABLED_FileChild, HoldsFileDenyingWrites)
{
    HANDLE file = Open(std::getenv("SHARED_FILE"), R, SR);
    if (file == INVALID_HANDLE_VALUE)
        _exit(1);
    // Creating this file is the signal, so it must come after the open: once the parent sees it,
    // the share mode is in force.
    std::ofstream(std::getenv("READY_FILE"));
    Sleep(INFINITE);
}

TEST(File, ShareModeHoldsAgainstAnotherProcess)
{
    const std::string path = PathIn("other.xpl");
    const std::string ready = PathIn("ready");
    WriteBytes(path, "x");
    const pid_t child = quorix::test::StartChild("DISABLED_FileChild.HoldsFileDenyingWrites",
                                                 {"SHARED_FILE=" + path, "READY_FILE=" + ready});
    quorix::test::WaitForFile(ready);
    EXPECT_EQ(Open(path, W, SR | SW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // SIGKILL gives the child no chance to close its handle, so its claim on the file must end
    // with the process. Waiting for the child makes sure that it has ended before the file is
    // opened again.
    kill(child, SIGKILL);
    quorix::test::WaitChild(child);
    HANDLE writer = Open(path, W, SR | SW);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}
