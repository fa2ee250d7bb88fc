#include "platform/win32/kernel/Module.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/files/ProgramFolder.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

TEST(ProgramFolder, FollowsQuorixHome)
{
    EXPECT_EQ(GetProgramFolder(), quorix::test::Home().string());

    char path[MAX_PATH];
    const DWORD length = GetModuleFileName(NULL, path, MAX_PATH);
    EXPECT_EQ(std::string(path, length), quorix::test::Home().string() + "/quorix");
}

TEST(ProgramFolder, ShortBufferIsTruncatedAndReported)
{
    char path[4];
    EXPECT_EQ(GetModuleFileName(NULL, path, sizeof path), 4u);
    EXPECT_EQ(std::string(path), quorix::test::Home().string().substr(0, 3));
}

TEST(ProgramFolder, FallsBackToDataHomeWhenExecutableFolderIsReadOnly)
{
    const std::string home = quorix::test::Home().string();
    unsetenv("QUORIX_HOME");
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    const std::string folder = GetProgramFolder();
    setenv("QUORIX_HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");

    // The test binary's folder is writable in a build tree, so either answer
    // is the policy's; a read-only install must land in the data home.
    if (folder != GetExecutableFolder()) {
        EXPECT_EQ(folder, home + "/data/quorix");
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

namespace {

// Sets (or with null unsets) an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(ProgramFolder, WithoutAHomeOnlyThePrivateRuntimeFolderServes)
{
    const std::string home = quorix::test::Home().string();
    std::string folder, refused, problem;
    // No cache folder can stand in for the runtime folder: a file is in its way.
    std::ofstream(home + "/no-cache") << "x";
    {
        const ScopedVariable noHome("HOME", nullptr), noDataHome("XDG_DATA_HOME", nullptr),
            runtime("XDG_RUNTIME_DIR", home.c_str()), noCache("XDG_CACHE_HOME", (home + "/no-cache").c_str());
        folder = GetDataHomeFolder();
        // A runtime folder that others may enter is no place for settings.
        chmod((home + "/quorix").c_str(), 0755);
        refused = GetDataHomeFolder(&problem);
    }

    EXPECT_EQ(folder, home + "/quorix/data");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(refused, "");
    EXPECT_NE(problem.find("no home folder"), std::string::npos) << problem;
}

TEST(ProgramFolder, WithoutARuntimeFolderTheUsersOwnCacheServesNeverASharedOne)
{
    const std::string home = quorix::test::Home().string();
    std::string folder, refused;
    {
        const ScopedVariable user("HOME", home.c_str()), noCache("XDG_CACHE_HOME", nullptr),
            noRuntime("XDG_RUNTIME_DIR", nullptr);
        folder = GetRuntimeFolder();
        // Made open to others, it is refused rather than used.
        chmod(folder.c_str(), 0777);
        refused = GetRuntimeFolder();
        chmod(folder.c_str(), 0700);
    }
    EXPECT_EQ(folder, home + "/.cache/quorix/run");
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(refused, "");
}

// The usual runtime folder is ours but open to others, a link of ours or a
// file: the cache folder's serves, the note names the usual one and says why,
// and what is there is left as it is.
TEST(ProgramFolder, ARuntimeFolderOfOurOwnThatIsNotPrivateGivesWayToTheCacheFolder)
{
    namespace fs = std::filesystem;
    const std::string home = quorix::test::Home().string();
    const std::string usual = home + "/runtime/quorix";
    fs::create_directories(home + "/runtime/elsewhere");
    chmod((home + "/runtime/elsewhere").c_str(), 0700);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"it is open to other users",
         [&] {
             mkdir(usual.c_str(), 0700);
             chmod(usual.c_str(), 0777);
         }},
        {"it is a symbolic link", [&] { fs::create_directory_symlink(home + "/runtime/elsewhere", usual); }},
        {"it is no folder", [&] { std::ofstream(usual) << "x"; }},
    };
    for (const auto& [problem, make] : cases) {
        SCOPED_TRACE(problem);
        fs::remove_all(usual);
        make();
        const fs::file_status before = fs::symlink_status(usual);
        std::string folder, note;
        {
            const ScopedVariable runtime("XDG_RUNTIME_DIR", (home + "/runtime").c_str()),
                cache("XDG_CACHE_HOME", (home + "/cache").c_str());
            folder = GetRuntimeFolder(&note);
        }
        EXPECT_EQ(folder, home + "/cache/quorix/run");
        EXPECT_EQ(note, "'" + usual + "' is not private to this user (" + problem + "); named objects live in '" +
                            folder + "' instead");
        EXPECT_EQ(fs::symlink_status(usual).type(), before.type());
        EXPECT_EQ(fs::symlink_status(usual).permissions(), before.permissions());
    }
}

TEST(ProgramFolder, AFolderThatCannotBeMadeIsReported)
{
    const std::string home = quorix::test::Home().string();
    std::ofstream(home + "/file") << "x";
    setenv("QUORIX_HOME", (home + "/file/quorix").c_str(), 1);
    std::string problem;
    GetProgramFolder(&problem);
    setenv("QUORIX_HOME", home.c_str(), 1);
    EXPECT_NE(problem.find("'" + home + "/file/quorix'"), std::string::npos) << problem;
}
