/*
 * Checks that a write swaps in a whole new file, with the old mode or a given one, and that a
 * failed write leaves the old bytes alone. The files live in the test's home directory; the
 * temporary beside the target carries its name plus ".temp".
 */
#include "runtime/WholeFile.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

namespace {

unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

}  // namespace

TEST(WholeFile, ReplacesWholeAndKeepsOrSetsTheMode)
{
    const auto path = Home() / "file";
    ASSERT_TRUE(WriteFileReplacing(path.c_str(), "one", 0640));
    EXPECT_EQ(ModeOf(path), 0640u);
    ::chmod(path.c_str(), 0604);
    ASSERT_TRUE(WriteFileReplacing(path.c_str(), "two"));
    EXPECT_EQ(ModeOf(path), 0604u);
    // The last argument, false, lets 0600 win over the 0604 the file has.
    ASSERT_TRUE(WriteFileReplacing(path.c_str(), "three", 0600, false));
    EXPECT_EQ(ModeOf(path), 0600u);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes));
    EXPECT_EQ(bytes, "three");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".temp"));
}

TEST(WholeFile, FailuresKeepTheOldFile)
{
    const auto path = Home() / "file";
    WriteBytes(path, "old");
    // A directory at the temporary's name makes the write fail before the target is touched.
    std::filesystem::create_directory(path.string() + ".temp");
    EXPECT_FALSE(WriteFileReplacing(path.c_str(), "new"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_FALSE(WriteFileReplacing(Home().c_str(), "new"));
    EXPECT_FALSE(WriteFileReplacing((Home() / "none" / "file").c_str(), "new"));

    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(Home().c_str(), bytes));
    EXPECT_FALSE(ReadWholeFile((Home() / "missing").c_str(), bytes));
}
