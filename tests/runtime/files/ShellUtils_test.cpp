/*
 * Checks deleting to the trash, copying, moving and making shortcuts on real files below the test
 * home. The fixture points XDG_DATA_HOME into that home, so deleted files land in data/Trash, with
 * the file under "files" and its origin under "info", where the tests can read them back.
 * ShellFileOperation pairs sources and destinations by index, while a delete passes null for the
 * destinations.
 */
#include "runtime/files/ShellUtils.h"

#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using quorix::test::ReadBytes;

class ShellUtilsTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1); }
    // The environment belongs to the whole process, so the change is undone for the tests that
    // follow.
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    // The stream is a temporary and closes at the end of its statement, so the content is written
    // out before the path is handed over. An existing file of that name is overwritten.
    CString Make(const std::string& name, const std::string& content = "data")
    {
        std::ofstream(m_home / name) << content;
        return CString((m_home / name).string());
    }

    // Set when the fixture is built, hence before SetUp uses it.
    fs::path m_home = quorix::test::Home();
};

}  // namespace

TEST_F(ShellUtilsTest, DeleteMovesTheFileToTheTrashWithItsOrigin)
{
    const CString song = Make("my song.mp3");
    Make("other");
    ASSERT_TRUE(ShellDeleteFile(song));
    EXPECT_FALSE(fs::exists(song.GetString()));
    EXPECT_EQ(ReadBytes(m_home / "data/Trash/files/my song.mp3"), "data");
    const std::string info = ReadBytes(m_home / "data/Trash/info/my song.mp3.trashinfo");
    // The origin is percent-encoded, so the blank becomes %20. The newline in the search text
    // makes sure that nothing follows the path.
    EXPECT_NE(info.find("Path=" + (m_home / "my%20song.mp3").string() + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);

    const CString again = Make("my song.mp3", "second");
    ASSERT_TRUE(ShellDeleteFile(again));
    // The name is already taken in the trash, so ".2" is added after the extension and the first
    // file stays.
    EXPECT_EQ(ReadBytes(m_home / "data/Trash/files/my song.mp3.2"), "second");
}

TEST_F(ShellUtilsTest, TheTrashNeverReplacesAFileItHoldsWithoutItsInfo)
{
    // Left in the trash by another program, or by one that failed half-way: no info file.
    fs::create_directories(m_home / "data/Trash/files");
    std::ofstream(m_home / "data/Trash/files/song.mp3") << "already in the trash";
    const CString song = Make("song.mp3", "thrown away now");
    ASSERT_TRUE(ShellDeleteFile(song));
    EXPECT_EQ(ReadBytes(m_home / "data/Trash/files/song.mp3"), "already in the trash");
    EXPECT_EQ(ReadBytes(m_home / "data/Trash/files/song.mp3.2"), "thrown away now");
    // The file and its info share one name, so both move on to ".2". An info left under the plain
    // name would give the older file a wrong origin.
    EXPECT_FALSE(fs::exists(m_home / "data/Trash/info/song.mp3.trashinfo"));
    EXPECT_TRUE(fs::exists(m_home / "data/Trash/info/song.mp3.2.trashinfo"));
}

TEST_F(ShellUtilsTest, WithoutAHomeNothingGoesToASharedTrash)
{
    const CString song = Make("song.mp3");
    unsetenv("XDG_DATA_HOME");
    // Copied into a string before the variable is removed, since the pointer from getenv may not
    // outlive that. HOME is put back before the checks, so a failure cannot leave later tests
    // without it.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("HOME");
    const bool deleted = ShellDeleteFile(song);
    setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(deleted);
    // A refused delete leaves the file where it was, content and all.
    EXPECT_EQ(ReadBytes(song.GetString()), "data");
}

TEST_F(ShellUtilsTest, RefusesMissingSourcesAndUnmatchedDestinations)
{
    CString error;
    CStringArray sources;
    sources.Add(Make("a"));
    sources.Add(CString((m_home / "missing").string()));
    // One missing source stops the whole operation before anything is touched, so the first file
    // is still there afterwards.
    EXPECT_FALSE(ShellFileOperation(ShellOperation::Delete, sources, nullptr, &error));
    EXPECT_STREQ(error, "SoureFile doesn't exist");
    EXPECT_TRUE(fs::exists(m_home / "a"));

    sources.SetAt(1, Make("b"));
    CStringArray destinations;
    destinations.Add(CString((m_home / "c").string()));
    // Two sources cannot be paired with a single destination.
    EXPECT_FALSE(ShellFileOperation(ShellOperation::Copy, sources, &destinations, &error));
    EXPECT_STREQ(error, "Internal ArraySynchronizationError");
}

TEST_F(ShellUtilsTest, CopiesAndMovesIntoFilesOrAFolder)
{
    fs::create_directory(m_home / "folder");
    CStringArray sources, destinations;
    sources.Add(Make("a", "A"));
    // A destination that is an existing folder takes the source under its own name, here folder/a.
    // One that does not exist yet, like "renamed" below, is the new name itself.
    destinations.Add(CString((m_home / "folder").string()));
    ASSERT_TRUE(ShellFileOperation(ShellOperation::Copy, sources, &destinations, nullptr));
    EXPECT_EQ(ReadBytes(m_home / "folder/a"), "A");
    EXPECT_TRUE(fs::exists(m_home / "a"));
    destinations.SetAt(0, CString((m_home / "renamed").string()));
    ASSERT_TRUE(ShellFileOperation(ShellOperation::Move, sources, &destinations, nullptr));
    EXPECT_EQ(ReadBytes(m_home / "renamed"), "A");
    EXPECT_FALSE(fs::exists(m_home / "a"));

    fs::create_directories(m_home / "album/disc");
    std::ofstream(m_home / "album/disc/track") << "T";
    sources.SetAt(0, CString((m_home / "album").string()));
    destinations.SetAt(0, CString((m_home / "folder").string()));
    // A folder is copied with everything below it and keeps its own name inside the destination.
    ASSERT_TRUE(ShellFileOperation(ShellOperation::Copy, sources, &destinations, nullptr));
    EXPECT_EQ(ReadBytes(m_home / "folder/album/disc/track"), "T");
}

// Paths past the 260 bytes of old systems are ordinary here: every operation takes them.
TEST_F(ShellUtilsTest, PathsOfAnyLengthTheSystemTakesAreWorkedOn)
{
    // Each name stays below the 255 bytes that common file systems allow, while together they make
    // 280.
    const fs::path deep = m_home / std::string(120, 'a') / std::string(120, 'b') / std::string(40, 'c');
    fs::create_directories(deep);
    const auto at = [&](const char* name) { return CString((deep / name).string()); };
    std::ofstream(deep / "song.mp3") << "song";
    // Guards the test itself: with a shorter path it would pass without proving anything.
    ASSERT_GE(at("song.mp3").GetLength(), 260);

    CStringArray sources, destinations;
    sources.Add(at("song.mp3"));
    destinations.Add(at("copy.mp3"));
    CString error;
    ASSERT_TRUE(ShellFileOperation(ShellOperation::Copy, sources, &destinations, &error)) << error.GetString();
    destinations.SetAt(0, at("moved.mp3"));
    ASSERT_TRUE(ShellFileOperation(ShellOperation::Move, sources, &destinations, &error)) << error.GetString();
    EXPECT_EQ(ReadBytes(deep / "copy.mp3"), "song");
    EXPECT_EQ(ReadBytes(deep / "moved.mp3"), "song");

    int failure = -1;
    // The trash keeps just the file's own name, so the long folder path does not carry over. The
    // -1 set before shows that a success stores 0.
    ASSERT_TRUE(ShellDeleteFile(at("moved.mp3"), &failure)) << failure;
    EXPECT_EQ(failure, 0);
    sources.SetAt(0, at("copy.mp3"));
    ASSERT_TRUE(ShellFileOperation(ShellOperation::Delete, sources, nullptr, &error)) << error.GetString();
    EXPECT_FALSE(fs::exists(deep / "moved.mp3"));
    EXPECT_FALSE(fs::exists(deep / "copy.mp3"));
    EXPECT_EQ(ReadBytes(m_home / "data/Trash/files/moved.mp3"), "song");
    EXPECT_EQ(ReadBytes(m_home / "data/Trash/files/copy.mp3"), "song");
}

TEST_F(ShellUtilsTest, ShortcutIsADesktopEntryWithAQuotedCommand)
{
    const CString link((m_home / "Quorix.desktop").string());
    ASSERT_TRUE(CreateShortcut("/opt/my \"player\"/quorix", "/opt/my \"player\"", link, "Quorix 100%"));
    const std::string entry = ReadBytes(link.GetString());
    // In Exec each quote is escaped twice, once for the quoted argument and once for the desktop
    // entry's string rules, so the file holds two backslashes before it. Path takes the quotes as
    // they are, and the percent sign in the name is not doubled.
    EXPECT_EQ(entry, "[Desktop Entry]\nType=Application\nName=Quorix 100%\nComment=Quorix 100%\n"
                     "Exec=\"/opt/my \\\\\"player\\\\\"/quorix\"\nPath=/opt/my \"player\"\n");
    // Some desktops refuse to start an entry that is not executable.
    EXPECT_TRUE((fs::status(link.GetString()).permissions() & fs::perms::owner_exec) != fs::perms::none);
    // Missing parent folders are not created, so the call fails.
    EXPECT_FALSE(CreateShortcut("/bin/true", "", CString((m_home / "no/such/dir/x.desktop").string()), ""));
}
