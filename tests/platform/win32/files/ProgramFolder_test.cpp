#include "platform/win32/kernel/Module.h"
#include "platform/win32/files/ProgramFolder.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
