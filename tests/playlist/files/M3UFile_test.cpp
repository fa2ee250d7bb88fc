#include "playlist/files/M3UFile.h"
#include "playlist/files/PlaylistPaths.h"
#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"
#include "tests/WithoutFileRights.h"
#include "tests/playlist/PlaylistTestSongs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::ReturnsWithoutWaitingOn;
using quorix::test::TestSongs;
using quorix::test::WithoutFileRights;
using quorix::test::WriteBytes;

namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> Read(const std::string& text)
{
    fs::create_directories(Home() / "lists");
    const fs::path path = Home() / "lists" / "list.m3u";
    WriteBytes(path, text);
    std::vector<M3UEntry> pairs = {{"stale", "stale"}};
    LoadM3U(path.c_str(), pairs);
    std::vector<std::pair<std::string, std::string>> result;
    for (const M3UEntry& pair : pairs)
        result.emplace_back(pair.strTitle.str(), pair.strPath.str());
    return result;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(M3UFile, ReadsExtendedPlainAndAddressEntries)
{
    const std::string lists = (Home() / "lists").string();
    EXPECT_EQ(Read("#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nmusic\\a.mp3\r\n"),
              (Pairs{{"Artist - Title", lists + "/music/a.mp3"}}));
    // A title keeps its own commas; the number before the first one is not used.
    EXPECT_EQ(Read("#extinf:x,A, B\n/abs/b.ogg\n"), (Pairs{{"A, B", "/abs/b.ogg"}}));
    // Without a comma the path after the line is dropped.
    EXPECT_EQ(Read("#EXTINF:215\nmusic/a.mp3\n../c.mp3\n"), (Pairs{{"c", (Home() / "c.mp3").string()}}));
    EXPECT_EQ(Read("HTTP://radio.example:8000/\n"), (Pairs{{"HTTP://radio.example:8000/", "HTTP://radio.example:8000/"}}));
    // Old Macintosh line ends, white space around lines and lines of blanks alone.
    EXPECT_EQ(Read("  #EXTINF:1,One  \r   \rone.mp3\r\t\r..\\two.wav  \r"),
              (Pairs{{"One", lists + "/one.mp3"}, {"two", (Home() / "two.wav").string()}}));
    // A byte-order mark before the header or the first path, as Windows editors write.
    EXPECT_EQ(Read("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,One\r\n/one.mp3\r\n"), (Pairs{{"One", "/one.mp3"}}));
    EXPECT_EQ(Read("\xEF\xBB\xBF/one.mp3\n"), (Pairs{{"one", "/one.mp3"}}));
}

// A file that cannot be read is told from one that lists nothing: the reader
// says why, the loader refuses the one and takes the other as an empty list.
// A FIFO is refused unread, never waited on.
TEST(M3UFile, ReadFailsWithoutEntriesOrFileAndSaysWhyAFileCannotBeRead)
{
    const fs::path folder = Home() / "unreadable";
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteBytes(folder / "empty.m3u", "#EXTM3U\n# only comments\n");
    fs::create_directory(folder / "folder.m3u");
    const fs::path fifo = folder / "fifo.m3u";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(folder / "private.m3u", "/one.mp3\n");
    fs::permissions(folder / "private.m3u", fs::perms::none);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"empty.m3u", ""},
        {"missing.m3u", "the system could not read it (No such file or directory)"},
        {"folder.m3u", "it is no regular file"},
        {"fifo.m3u", "it is no regular file"},
        {"private.m3u", "the system could not read it (Permission denied)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<M3UEntry> pairs = {{"stale", "stale"}};
        CString why = "stale";
        bool loaded = true;
        EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] {
            WithoutFileRights([&] { loaded = LoadM3U((folder / c.name).c_str(), pairs, {}, &why); });
        }));
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(pairs.empty());
        EXPECT_EQ(why.str(), c.why);
    }
}

// A line or path longer than the system's path limit names no file: it is
// refused before it is resolved (a one-line file of a gigabyte would cost
// minutes there), and the lines around it still count.
TEST(M3UFile, LinesAndPathsPastThePathLimitAreRefused)
{
    const std::string lists = (Home() / "lists").string();
    const std::string longLine = std::string(1 << 20, 'a') + ".mp3";
    EXPECT_EQ(Read("one.mp3\n" + longLine + "\ntwo.mp3"), (Pairs{{"one", lists + "/one.mp3"}, {"two", lists + "/two.mp3"}}));
    EXPECT_EQ(Read("http://x.example/" + longLine + "\n"), Pairs{});
    // Short enough as a line, too long once joined to the playlist's folder.
    const std::string relative = std::string(kMaxPlaylistLine - 10, 'b') + ".mp3";
    EXPECT_EQ(Read(relative + "\n/abs/" + std::string(200, 'c') + ".mp3\n"),
              (Pairs{{std::string(200, 'c'), "/abs/" + std::string(200, 'c') + ".mp3"}}));
}

// The loading thread stops a huge file when the program ends: neither the
// reading (in pieces) nor the resolving of the lines read (a look at the file
// system each) goes on past the line at which the stop is set.
TEST(M3UFile, ReadingAndResolvingEndAtTheStop)
{
    fs::create_directories(Home() / "lists");
    const fs::path path = Home() / "lists" / "huge.m3u";
    std::string inPieces = "first.mp3\n";
    while (inPieces.size() < 1024 * 1024)
        inPieces += "# filler\n";
    std::string inOnePiece;
    for (int i = 0; i < 5000; ++i)
        inOnePiece += "song" + std::to_string(i) + ".mp3\n";
    const struct {
        const char* name;
        std::string text;
        size_t allowed;  // the stop is set once it was asked this often
    } cases[] = {
        {"stopped while read", inPieces + "last.mp3\n", 0},
        {"stopped while resolved", inOnePiece, 100},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        WriteBytes(path, test.text);
        std::vector<M3UEntry> pairs;
        size_t asked = 0;
        LoadM3U(path.c_str(), pairs, [&] { return ++asked > test.allowed; });
        EXPECT_LE(pairs.size(), test.allowed);
    }
}

TEST(M3UFile, WritesAbsoluteAndRelativePaths)
{
    const std::string home = Home().string();
    TestSongs songs;
    songs.AddGroupHead("Group");
    songs.Add((home + "/music/a.mp3").c_str(), "Artist - A", 215.9f);
    songs.Add("http://radio.example/live", "Radio", 0.0f);
    songs.Add((home + "/b.ogg").c_str(), "B", -1.0f);

    CString error;
    const fs::path path = Home() / "lists" / "out";
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(SaveM3U(path.c_str(), songs.entries, false, error)) << error.GetString();
    EXPECT_EQ(ReadBytes(path.string() + ".m3u"), "#EXTM3U\r\n#EXTINF:215,Artist - A\r\n" + home +
                                                     "/music/a.mp3\r\n#EXTINF:0,Radio\r\nhttp://radio.example/live\r\n"
                                                     "#EXTINF:-1,B\r\n" + home + "/b.ogg\r\n");

    ASSERT_TRUE(SaveM3U((path.string() + ".M3U").c_str(), songs.entries, true, error)) << error.GetString();
    EXPECT_EQ(ReadBytes(path.string() + ".M3U"),
              "#EXTM3U\r\n#EXTINF:215,Artist - A\r\n../music/a.mp3\r\n#EXTINF:0,Radio\r\nhttp://radio.example/live\r\n"
              "#EXTINF:-1,B\r\n../b.ogg\r\n");
}

TEST(M3UFile, ARelativeSaveKeepsSongsWithPathsPastTheOldLimit)
{
    // Folder names of 100 characters each: the relative path runs past 260.
    const std::string deep = "music/" + std::string(100, 'x') + "/" + std::string(100, 'y') + "/" +
                             std::string(100, 'z') + "/song.mp3";
    TestSongs songs;
    songs.Add((Home() / deep).c_str(), "Deep", 1.0f);
    songs.Add((Home() / "b.ogg").c_str(), "B", 1.0f);
    CString error;
    const fs::path path = Home() / "lists" / "deep.m3u";
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(SaveM3U(path.c_str(), songs.entries, true, error)) << error.GetString();
    EXPECT_EQ(ReadBytes(path.string()), "#EXTM3U\r\n#EXTINF:1,Deep\r\n../" + deep + "\r\n#EXTINF:1,B\r\n../b.ogg\r\n");
}

// A title read from a tag or a station may hold line breaks: written as it
// stands it would add entries of its own to the file.
TEST(M3UFile, ATitleNeverBreaksItsLine)
{
    TestSongs songs;
    songs.Add("/music/a.mp3", "Innocent\r\n/tmp/x.mp3\r\n#EXTINF:0,x", 1.0f);
    CString error;
    const fs::path path = Home() / "lists" / "titles.m3u";
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(SaveM3U(path.c_str(), songs.entries, false, error)) << error.GetString();
    EXPECT_EQ(ReadBytes(path), "#EXTM3U\r\n#EXTINF:1,Innocent  /tmp/x.mp3  #EXTINF:0,x\r\n/music/a.mp3\r\n");
}

TEST(M3UFile, WriteFailures)
{
    TestSongs none;
    CString error;
    const CString path = (Home() / "out.m3u").c_str();
    EXPECT_FALSE(SaveM3U(path, none.entries, false, error));
    EXPECT_EQ(error, "No songs to save!");

    TestSongs heads;
    heads.AddGroupHead("G");
    ASSERT_TRUE(SaveM3U(path, heads.entries, false, error));
    EXPECT_EQ(ReadBytes(path.str()), "#EXTM3U\r\n");
    EXPECT_FALSE(SaveM3U(path, heads.entries, true, error));
    EXPECT_EQ(error, "Songs and playlist destination aren't both on the same volume!");

    // Only streams: nothing to compare, the relative save goes through.
    TestSongs streams;
    streams.Add("icy://radio.example/", "R", 0.0f);
    EXPECT_TRUE(SaveM3U(path, streams.entries, true, error));

    TestSongs apart;
    apart.Add((Home() / "a.mp3").c_str(), "A", 1.0f);
    apart.Add("/proc/b.mp3", "B", 1.0f);
    EXPECT_FALSE(SaveM3U(path, apart.entries, true, error));
    EXPECT_EQ(error, "Songs aren't all on the same volume!");
    TestSongs elsewhere;
    elsewhere.Add("/proc/b.mp3", "B", 1.0f);
    EXPECT_FALSE(SaveM3U(path, elsewhere.entries, true, error));
    EXPECT_EQ(error, "Songs and playlist destination aren't both on the same volume!");

    // A failed write keeps the old file whole.
    const std::string before = ReadBytes(path.str());
    {
        const quorix::test::WriteLimit full(0);
        EXPECT_FALSE(SaveM3U(path, apart.entries, false, error));
    }
    EXPECT_EQ(error, "Failed to open '" + path + "' for output because the system could not save it (File too large)!");
    EXPECT_EQ(ReadBytes(path.str()), before);
}
