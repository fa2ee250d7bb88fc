#include "app/instance/ProgramFolderLock.h"

#include "tests/platform/win32/ChildProcess.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace quorix::test;
namespace fs = std::filesystem;
using Outcome = ProgramFolderLock::Outcome;

// A process's lock does not stand against the process itself: another
// process takes it here. Its exit status is the outcome.
int TakeElsewhere(const fs::path& lock, bool asAnotherUser = false)
{
    return RunChild("ProgramFolderLockChild.DISABLED_Take",
                    {"QUORIX_TEST_LOCK=" + lock.string(), std::string("QUORIX_TEST_OTHER_USER=") + (asAnotherUser ? "1" : "")});
}

TEST(ProgramFolderLockChild, DISABLED_Take)
{
    if (Argument("QUORIX_TEST_OTHER_USER")[0] && (setgid(65534) != 0 || setuid(65534) != 0))
        _exit(9);
    ProgramFolderLock lock;
    _exit(static_cast<int>(lock.Take(Argument("QUORIX_TEST_LOCK"))));
}

TEST(ProgramFolderLock, APlayerHoldsItsFolderUntilItsLockEnds)
{
    const TemporaryFolder folder("quorix-folder-lock");
    const fs::path path = folder.Path() / "Quorix.lock";
    {
        ProgramFolderLock lock;
        ASSERT_EQ(lock.Take(path), Outcome::Taken);
        EXPECT_EQ(TakeElsewhere(path), static_cast<int>(Outcome::Held));
    }
    EXPECT_EQ(TakeElsewhere(path), static_cast<int>(Outcome::Taken));
}

// A lock file there that cannot be opened for locking may be the one a
// player holds, or keeps any from holding one: the folder is not free.
TEST(ProgramFolderLock, ALockFileThatCannotBeOpenedLeavesTheFolderUnsure)
{
    const TemporaryFolder folder("quorix-folder-lock");
    const fs::path path = folder.Path() / "Quorix.lock";
    const fs::path elsewhere = folder.Path() / "elsewhere";
    std::ofstream(elsewhere) << "";
    const struct {
        const char* what;
        void (*make)(const fs::path& path, const fs::path& elsewhere);
    } cases[] = {
        {"a link to a file", [](const fs::path& p, const fs::path& e) { fs::create_symlink(e, p); }},
        {"a link to nothing", [](const fs::path& p, const fs::path& e) { fs::create_symlink(e / "none", p); }},
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        c.make(path, elsewhere);
        ProgramFolderLock lock;
        EXPECT_EQ(lock.Take(path), Outcome::Unusable) << c.what;
        EXPECT_FALSE(lock.Problem().empty()) << c.what;
        EXPECT_EQ(TakeElsewhere(path), static_cast<int>(Outcome::Unusable)) << c.what;
        fs::remove(path);
    }
}

// Left by a run as root, say: the user's players can neither open the file
// nor replace it.
TEST(ProgramFolderLock, ALockFileThatThisUserCannotWriteLeavesTheFolderUnsure)
{
    const TemporaryFolder folder("quorix-folder-lock");
    const fs::path path = folder.Path() / "Quorix.lock";
    std::ofstream(path) << "";
    if (geteuid() != 0) {
        fs::permissions(path, fs::perms::none);
        ProgramFolderLock lock;
        EXPECT_EQ(lock.Take(path), Outcome::Unusable);
        return;
    }
    // Root's own file of mode 0600 in a folder every user may write, taken by another user.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TakeElsewhere(path, true), static_cast<int>(Outcome::Unusable));
    // A file that root cannot write either.
    if (!SetImmutable(path, true))
        GTEST_SKIP() << "no immutable files here";
    ProgramFolderLock lock;
    const Outcome outcome = lock.Take(path);
    SetImmutable(path, false);
    EXPECT_EQ(outcome, Outcome::Unusable);
}

// A program folder that cannot be written at all keeps no player's files
// that another could overwrite: the start goes on as before.
TEST(ProgramFolderLock, AFolderThatCannotBeWrittenHasNothingToGuard)
{
    for (const bool lockFileThere : {false, true}) {
        const TemporaryFolder folder("quorix-folder-lock");
        const fs::path path = folder.Path() / "Quorix.lock";
        if (lockFileThere)
            fs::create_directory(path);
        const ReadOnlyFolder readOnly(folder.Path());
        if (!readOnly.Holds())
            GTEST_SKIP() << "a folder cannot be made read-only here";
        ProgramFolderLock lock;
        EXPECT_EQ(lock.Take(path), Outcome::Taken) << lockFileThere;
    }
}

}  // namespace
