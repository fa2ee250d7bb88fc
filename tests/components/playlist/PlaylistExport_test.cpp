// Copying songs' files into a folder: no copy replaces a file, neither one
// already in the folder nor another song of the same name, and only regular
// files are copied.

#include "components/playlist/PlaylistExport.h"

#include "tests/ReadOnlyFolder.h"
#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

// Five songs go in and five results come out in the same order, with an empty string for the one
// that could not be copied. The folder already holds names that clash with three of the songs.
TEST(PlaylistExport, SongsOfOneNameAndFilesInTheFolderAreAllKept)
{
    const fs::path home = quorix::test::Home();
    for (const char* folder : {"a", "b", "c", "out"})
        fs::create_directories(home / folder);
    WriteBytes(home / "a" / "01.mp3", "first");
    WriteBytes(home / "b" / "01.mp3", "second");
    WriteBytes(home / "c" / "track", "no extension");
    WriteBytes(home / "c" / "track2.ogg", "third");
    WriteBytes(home / "out" / "01.mp3", "already there");
    WriteBytes(home / "out" / "track", "there too");
    WriteBytes(home / "out" / "track (2)", "also there");

    // The folder is passed with its slash at the end, since the results are the folder and the
    // file name simply joined.
    const CString folder = (home / "out").c_str() + CString("/");
    const PlaylistExportResult result = ExportFilesToFolder(
        {(home / "a" / "01.mp3").c_str(), (home / "b" / "01.mp3").c_str(), (home / "c" / "gone.mp3").c_str(),
         (home / "c" / "track").c_str(), (home / "c" / "track2.ogg").c_str()},
        folder);

    ASSERT_EQ(result.written.size(), 5u);
    // Numbering starts at 2 and goes before the extension. The file already there holds "01.mp3"
    // and the first song then takes "01 (2).mp3", so the second song gets 3.
    EXPECT_EQ(result.written[0], folder + "01 (2).mp3");
    EXPECT_EQ(result.written[1], folder + "01 (3).mp3");
    EXPECT_TRUE(result.written[2].IsEmpty());
    // Without an extension the number goes at the end; "track" and "track (2)" are both taken.
    EXPECT_EQ(result.written[3], folder + "track (3)");
    EXPECT_EQ(result.written[4], folder + "track2.ogg");
    EXPECT_EQ(ReadBytes(home / "out" / "01.mp3"), "already there");
    EXPECT_EQ(ReadBytes(home / "out" / "01 (2).mp3"), "first");
    EXPECT_EQ(ReadBytes(home / "out" / "01 (3).mp3"), "second");
    EXPECT_EQ(ReadBytes(home / "out" / "track (2)"), "also there");
    EXPECT_EQ(ReadBytes(home / "out" / "track (3)"), "no extension");
    // The song whose file is gone is reported; the others were copied all the same.
    EXPECT_NE(result.error.Find("gone.mp3"), -1);
    EXPECT_NE(result.error.Find("(No such file or directory)"), -1) << result.error.GetString();
}

TEST(PlaylistExport, AFolderTheUserMayNotWriteIsReportedWithTheSystemsReason)
{
    const fs::path home = quorix::test::Home();
    fs::create_directories(home / "out");
    WriteBytes(home / "song.mp3", "a song");
    const quorix::test::ReadOnlyFolder locked(home / "out");
    // Some users, such as root, can write in spite of the permissions, and then there is no
    // refusal to test.
    if (!locked.Holds())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const CString folder = (home / "out").c_str() + CString("/");
    const PlaylistExportResult result = ExportFilesToFolder({(home / "song.mp3").c_str()}, folder);
    ASSERT_EQ(result.written.size(), 1u);
    EXPECT_TRUE(result.written[0].IsEmpty());
    // The reason is built from the error the folder really gives, so the test is not tied to one
    // error code.
    const CString expected = "could not copy '" + CString((home / "song.mp3").c_str()) + "' to '" + folder + "' (" +
                             CString(std::system_category().message(locked.Refusal())) + ")";
    EXPECT_EQ(result.error, expected);
}

TEST(PlaylistExport, AnEntryThatIsAFifoIsReportedAtOnceAndNothingIsCopied)
{
    const fs::path home = quorix::test::Home();
    fs::create_directories(home / "out");
    const fs::path fifo = home / "song.mp3";
    // Opening a fifo for reading normally blocks until a writer comes, so an export that simply
    // opened the entry would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    WriteBytes(home / "other.mp3", "a song");
    const CString folder = (home / "out").c_str() + CString("/");
    PlaylistExportResult result;
    EXPECT_TRUE(quorix::test::ReturnsWithoutWaitingOn(
        fifo, [&] { result = ExportFilesToFolder({fifo.c_str(), (home / "other.mp3").c_str()}, folder); }));
    ASSERT_EQ(result.written.size(), 2u);
    EXPECT_TRUE(result.written[0].IsEmpty());
    // The fifo alone is left out; the regular file after it is still copied.
    EXPECT_EQ(result.written[1], folder + "other.mp3");
    EXPECT_NE(result.error.Find("song.mp3"), -1);
    EXPECT_NE(result.error.Find("(it is no regular file)"), -1) << result.error.GetString();
    // Exactly one entry, so not even an empty file was left behind for the fifo.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / "out"), {}), 1);
}
