/*
 * Tests named shared memory between real processes: who creates it, who joins it, and when its
 * memory and name vanish. The DISABLED tests are not checks of their own but bodies of child
 * processes, which the FileMapping tests start by name and feed through NAME=value settings. A
 * child reports through its _exit code, through marker files and through the shared text itself,
 * where the parent's "hello" becomes "world". MemoryOf reads the lock file to learn which memory
 * file to look for, so a test has to take that path while the name still exists and check the
 * file's absence afterwards.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileMapping.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Sync.h"
#include "tests/TestHome.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using quorix::test::Argument;
using quorix::test::WaitForFile;

constexpr DWORD kSize = 264;  // a slot table: a header and 260 bytes

// The process id keeps two runs of the tests at the same time off each other's names. A child must
// be given the finished name, since its own id would yield another one.
std::string UniqueName(const char* base)
{
    return std::string(base) + "_" + std::to_string(getpid());
}

// Where the named mapping's memory lies, as its lock file names it (after the
// two bytes that carry the locks); empty once the name is gone.
std::filesystem::path MemoryOf(const std::string& name)
{
    // A missing lock file needs no check: the stream fails to open, the note stays empty and so
    // does the returned path.
    std::ifstream lock(GetRuntimeFolder() + "/map-" + name, std::ios::binary);
    std::string note((std::istreambuf_iterator<char>(lock)), std::istreambuf_iterator<char>());
    // A note of two bytes or fewer names no memory. The rest is appended without a separator, so
    // the folder or the note has to bring the slash itself.
    return note.size() > 2 ? std::filesystem::path(GetSharedMemoryFolder() + note.substr(2)) : std::filesystem::path();
}

}  // namespace

// Joins the parent's mapping and makes one of its own, then ends with both handles and a view
// still open, so that only LeaveAllAtEnd can give them up.
TEST(DISABLED_FileMappingChild, JoinsMakesAndEndsAtOnce)
{
    HANDLE joined = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, Argument("MAP_NAME"));
    const std::string own = Argument("OWN_NAME");
    HANDLE made = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, own.c_str());
    // The view makes the child hold its own memory twice, by handle and by view. Any failure here
    // ends with 1, which the parent's comparison with 0 reports.
    if (!joined || !made || !MapViewOfFile(made, FILE_MAP_WRITE, 0, 0, 0))
        _exit(1);
    // Must come before LeaveAllAtEnd, after which the name is gone and MemoryOf gives nothing. The
    // temporary stream closes at the end of this statement, so the path is on file before _exit,
    // which flushes no streams.
    std::ofstream(Argument("OWN_MEMORY_FILE")) << MemoryOf(own).string();
    // As the display's loss and a signal end the program: no destructor runs.
    NamedLock::LeaveAllAtEnd();
    _exit(0);
}

// Proves from a second process that the name leads to the caller's memory. Exit code 1 means the
// mapping failed or was newly made, 2 that the view failed or lacks "hello"; after 0 the caller
// finds "world" in its own view.
TEST(DISABLED_FileMappingChild, ReadsAndAnswers)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, Argument("MAP_NAME"));
    // A valid handle alone does not tell joining from creating; only the last error does, and it
    // has to be read before another call can change it.
    if (!mapping || GetLastError() != ERROR_ALREADY_EXISTS)
        _exit(1);
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!text || std::strcmp(text, "hello") != 0)
        _exit(2);
    std::strcpy(text, "world");
    UnmapViewOfFile(text);
    CloseHandle(mapping);
    _exit(0);
}

// Plays the owner that crashes: it holds a mapping, a view and an owned mutex when the parent's
// SIGKILL arrives.
TEST(DISABLED_FileMappingChild, CreatesWritesAndIsKilled)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, Argument("MAP_NAME"));
    HANDLE mutex = CreateMutex(NULL, TRUE, (std::string(Argument("MAP_NAME")) + "_Mutex").c_str());
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!text || !mutex)
        _exit(1);
    std::strcpy(text, "stale");
    // Creates an empty file and closes it at once. It comes last because the parent goes ahead as
    // soon as the file exists, and by then the mapping, the mutex and the text must be there.
    std::ofstream(Argument("READY_FILE"));
    pause();
    _exit(0);
}

// One of four contenders for a name. Each leaves a marker file telling how it fared, then keeps
// its handle until the parent releases them all.
TEST(DISABLED_FileMappingChild, RacesToCreate)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, Argument("MAP_NAME"));
    // A failed creation also counts as joined here; the exit code below is what tells it apart.
    const bool created = mapping && GetLastError() == ERROR_SUCCESS;
    // The process id gives each contender its own marker, such as child.created1234 beside
    // child.joined1235.
    std::ofstream(std::string(Argument("READY_FILE")) + (created ? ".created" : ".joined") + std::to_string(getpid()));
    // Holding on matters: if the creator closed early, the name could die and a late starter would
    // rightly create it again, making two creators. The wait is bounded at 2000 times 5 ms, about
    // ten seconds.
    for (int i = 0; i < 2000 && !std::filesystem::exists(Argument("RELEASE_FILE")); ++i)
        usleep(5000);
    _exit(mapping && CloseHandle(mapping) ? 0 : 1);
}

// Runs with the parent's mapping name but another XDG_RUNTIME_DIR, and so must get new memory
// rather than join.
TEST(DISABLED_FileMappingChild, CreatesItsOwnInItsOwnRuntimeFolder)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, Argument("MAP_NAME"));
    if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS)
        _exit(1);
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    // New memory reads as zeros; the parent's "hello" would show up here as 'h'.
    if (!text || text[0] != 0)
        _exit(2);
    // Leaves a trace that would overwrite the parent's "hello" if the memory were shared after
    // all; ReadsAndAnswers, run next, would then end with 2.
    std::strcpy(text, "other");
    UnmapViewOfFile(text);
    CloseHandle(mapping);
    _exit(0);
}

TEST(FileMapping, AProgramWithARuntimeFolderOfItsOwnNeverMeetsAnothersMemory)
{
    const std::string name = UniqueName("Quorix_Test_Apart");
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, name.c_str());
    ASSERT_NE(mapping, nullptr);
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(text, nullptr);
    std::strcpy(text, "hello");
    EXPECT_EQ(quorix::test::RunChild("DISABLED_FileMappingChild.CreatesItsOwnInItsOwnRuntimeFolder",
                                     {"MAP_NAME=" + name, "XDG_RUNTIME_DIR=" + quorix::test::PrivateRuntimeFolder()}),
              0);
    // A later process beside this one still finds this memory.
    EXPECT_EQ(quorix::test::RunChild("DISABLED_FileMappingChild.ReadsAndAnswers", {"MAP_NAME=" + name}), 0);
    EXPECT_STREQ(text, "world");
    UnmapViewOfFile(text);
    CloseHandle(mapping);
}

TEST(FileMapping, ExactlyOneOfManyStartingProcessesCreates)
{
    const std::string name = "MAP_NAME=" + UniqueName("Quorix_Test_Race");
    const auto home = quorix::test::Home();
    const std::string ready = "READY_FILE=" + (home / "child").string();
    const std::string release = "RELEASE_FILE=" + (home / "release").string();
    pid_t children[4];
    for (pid_t& child : children)
        child = quorix::test::StartChild("DISABLED_FileMappingChild.RacesToCreate", {name, ready, release});
    // Counts the marker files by prefix: rfind with position 0 matches only at the start of the
    // name, so "child.created" finds child.created1234.
    auto count = [&](const std::string& kind) {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(home))
            n += entry.path().filename().string().rfind("child." + kind, 0) == 0;
        return n;
    };
    // Stops as soon as all four have reported, or after about twenty seconds, so a child that
    // never starts fails the counts instead of hanging the test.
    for (int i = 0; i < 4000 && count("created") + count("joined") < 4; ++i)
        usleep(5000);
    EXPECT_EQ(count("created"), 1);
    EXPECT_EQ(count("joined"), 3);
    // Only now may the children let go, after both counts were taken with every contender still
    // holding on.
    std::ofstream(home / "release");
    for (pid_t child : children)
        EXPECT_EQ(quorix::test::WaitChild(child), 0);
}

TEST(FileMapping, SharedBetweenProcessesByName)
{
    const std::string name = UniqueName("Quorix_Test_Slots");
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, name.c_str());
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(text, nullptr);
    std::strcpy(text, "hello");

    EXPECT_EQ(quorix::test::RunChild("DISABLED_FileMappingChild.ReadsAndAnswers", {"MAP_NAME=" + name}), 0);
    EXPECT_STREQ(text, "world");

    // The same process opening it again reaches the same memory.
    HANDLE again = OpenFileMapping(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str());
    ASSERT_NE(again, nullptr);
    // Only five bytes are asked for, which leaves out the terminating zero of "world"; hence the
    // string is built with an explicit length.
    auto* second = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 5));
    EXPECT_EQ(std::string(second, 5), "world");
    UnmapViewOfFile(second);
    CloseHandle(again);

    // The view keeps the mapping alive after its handle is closed.
    CloseHandle(mapping);
    HANDLE stillThere = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    EXPECT_NE(stillThere, nullptr);
    CloseHandle(stillThere);
    UnmapViewOfFile(text);

    // With the last view unmapped and every handle closed, nothing holds the mapping, so its name
    // must be unknown again.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileMapping, NothingStaleSurvivesACrashedOwner)
{
    const std::string name = UniqueName("Quorix_Test_Crash");
    const auto ready = quorix::test::Home() / "ready";
    const pid_t child = quorix::test::StartChild("DISABLED_FileMappingChild.CreatesWritesAndIsKilled",
                                                 {"MAP_NAME=" + name, "READY_FILE=" + ready.string()});
    WaitForFile(ready);
    HANDLE whileAlive = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    EXPECT_NE(whileAlive, nullptr);
    CloseHandle(whileAlive);
    // Taken before the kill, because the failing open below clears away the record that leads to
    // this path.
    const std::filesystem::path left = MemoryOf(name);
    kill(child, SIGKILL);
    // The child must have really ended before the next look, or it could still count as a holder.
    // Its status is ignored, as a killed process has no good one.
    quorix::test::WaitChild(child);

    // A new first instance: the mapping is new and empty, the mutex free;
    // the memory the dead owner left is gone once a look found no holder.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(left)) << left << " was left behind";
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], '\0');
    HANDLE mutex = CreateMutex(NULL, TRUE, (name + "_Mutex").c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // A zero timeout only asks. WAIT_OBJECT_0 rather than WAIT_ABANDONED shows that the dead
    // owner's hold did not carry over to this mutex.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    UnmapViewOfFile(text);
    CloseHandle(mapping);
    CloseHandle(mutex);
}

// A process that ends without its destructors takes away the memory that
// only it held, and leaves what another process holds working.
TEST(FileMapping, AnEndWithoutDestructorsTakesAwayOnlyTheMemoryNobodyElseHolds)
{
    const std::string shared = UniqueName("Quorix_Test_Held");
    const std::string own = UniqueName("Quorix_Test_Own");
    const auto ownMemoryFile = quorix::test::Home() / "own-memory";
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kSize, shared.c_str());
    auto* text = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(text, nullptr);
    std::strcpy(text, "hello");
    const std::filesystem::path sharedMemory = MemoryOf(shared);
    ASSERT_FALSE(sharedMemory.empty());

    EXPECT_EQ(quorix::test::RunChild("DISABLED_FileMappingChild.JoinsMakesAndEndsAtOnce",
                                     {"MAP_NAME=" + shared, "OWN_NAME=" + own, "OWN_MEMORY_FILE=" + ownMemoryFile.string()}),
              0);
    std::ifstream ownFile(ownMemoryFile);
    std::string ownMemory;
    std::getline(ownFile, ownMemory);
    // An empty path would let the existence check below pass without proving anything.
    ASSERT_FALSE(ownMemory.empty());
    EXPECT_FALSE(std::filesystem::exists(ownMemory)) << ownMemory << " was left behind";
    EXPECT_TRUE(MemoryOf(own).empty());
    EXPECT_TRUE(std::filesystem::exists(sharedMemory));
    // The shared name must still be joinable after the other process left it, not merely have its
    // memory file in place.
    EXPECT_EQ(quorix::test::RunChild("DISABLED_FileMappingChild.ReadsAndAnswers", {"MAP_NAME=" + shared}), 0);
    EXPECT_STREQ(text, "world");
    UnmapViewOfFile(text);
    CloseHandle(mapping);
    EXPECT_FALSE(std::filesystem::exists(sharedMemory));
}

// The memory a killed holder left stays while another holds it, and goes
// once nobody does.
TEST(FileMapping, AbandonedMemoryIsTakenAwayOnlyOnceNobodyHoldsIt)
{
    const std::string name = UniqueName("Quorix_Test_Abandoned");
    const auto ready = quorix::test::Home() / "ready";
    const pid_t child = quorix::test::StartChild("DISABLED_FileMappingChild.CreatesWritesAndIsKilled",
                                                 {"MAP_NAME=" + name, "READY_FILE=" + ready.string()});
    WaitForFile(ready);
    const std::filesystem::path memory = MemoryOf(name);
    ASSERT_FALSE(memory.empty());
    // The child is alive and holds the memory, so this call must change nothing.
    RemoveAbandonedFileMapping(name.c_str());
    EXPECT_TRUE(std::filesystem::exists(memory));
    HANDLE whileAlive = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(whileAlive, nullptr);
    // This process holds it now, too.
    kill(child, SIGKILL);
    quorix::test::WaitChild(child);
    RemoveAbandonedFileMapping(name.c_str());
    EXPECT_TRUE(std::filesystem::exists(memory));
    // The killed child no longer counts, so this handle is the last hold and closing it removes
    // the memory without a further call.
    CloseHandle(whileAlive);
    EXPECT_FALSE(std::filesystem::exists(memory));

    // Second round, with nobody but the killed child holding the memory. The marker gets a "2"
    // because the first one still exists and would end the wait at once.
    const pid_t killed = quorix::test::StartChild("DISABLED_FileMappingChild.CreatesWritesAndIsKilled",
                                                  {"MAP_NAME=" + name, "READY_FILE=" + ready.string() + "2"});
    WaitForFile(ready.string() + "2");
    const std::filesystem::path left = MemoryOf(name);
    kill(killed, SIGKILL);
    quorix::test::WaitChild(killed);
    // A killed process cleans up nothing, so the file must still be here; otherwise the check
    // after the removal would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(left));
    RemoveAbandonedFileMapping(name.c_str());
    EXPECT_FALSE(std::filesystem::exists(left)) << left << " was left behind";
    EXPECT_TRUE(MemoryOf(name).empty());
}

TEST(FileMapping, RefusesWhatItCannotDo)
{
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 0, "zero"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HANDLE unnamed = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 100, NULL);
    ASSERT_NE(unnamed, nullptr);
    // One byte more than the 100 the mapping has; the next line starts beyond its end instead.
    EXPECT_EQ(MapViewOfFile(unnamed, FILE_MAP_READ, 0, 0, 101), nullptr);
    EXPECT_EQ(MapViewOfFile(unnamed, FILE_MAP_READ, 0, 4096, 0), nullptr);
    // A length of zero asks for everything from the offset to the end of the mapping.
    void* view = MapViewOfFile(unnamed, FILE_MAP_WRITE, 0, 0, 0);
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The first call already gave the view up, so the same address is now unknown and must be
    // refused.
    EXPECT_FALSE(UnmapViewOfFile(view));
    CloseHandle(unnamed);
}
