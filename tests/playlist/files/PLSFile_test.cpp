#include "playlist/files/PLSFile.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/playlist/PlaylistTestSongs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::TestSongs;
using quorix::test::WriteBytes;

namespace {

using Entries = std::vector<std::tuple<std::string, int, std::string>>;

Entries Read(const std::string& text)
{
    const std::filesystem::path path = Home() / "list.pls";
    WriteBytes(path, text);
    std::vector<PLSEntry> entries = {PLSEntry{"stale", 1, "stale"}};
    LoadPLS(path.c_str(), entries);
    Entries result;
    for (const PLSEntry& entry : entries)
        result.emplace_back(entry.strTitle.str(), entry.nLength, entry.strPath.str());
    return result;
}

}  // namespace

// The loading thread stops a huge file when the program ends: neither the
// keys nor the resolving of the entries (a look at the file system each) go
// on past the line at which the stop is set.
TEST(PLSFile, ReadingAndResolvingEndAtTheStop)
{
    const std::filesystem::path path = Home() / "huge.pls";
    std::string text = "[playlist]\n";
    for (int i = 1; i <= 5000; ++i)
        text += "File" + std::to_string(i) + "=song" + std::to_string(i) + ".mp3\n";
    WriteBytes(path, text);
    // Set among the keys, or among the entries behind them (asked once for
    // the piece and once for each of the 5,001 lines before).
    for (const size_t allowed : {size_t{100}, size_t{5002 + 100}}) {
        SCOPED_TRACE(allowed);
        std::vector<PLSEntry> entries;
        size_t asked = 0;
        LoadPLS(path.c_str(), entries, [&] { return ++asked > allowed; });
        EXPECT_LE(entries.size(), 100u);
    }
}

TEST(PLSFile, ReadsNumberedKeysInAnyCaseAndOrder)
{
    const std::string home = Home().string();
    EXPECT_EQ(Read("[playlist]\r\ntitle2=Two\r\nFILE2=sub\\two.mp3\r\nLength2=42\r\nFile1=http://x.example/\r\n"
                   "NumberOfEntries=9\r\nVersion=2\r\n"),
              (Entries{{"", 0, "http://x.example/"}, {"Two", 42, home + "/sub/two.mp3"}}));
    // Gaps: File3 alone gives one entry; a Title5 without File5 gives none. A
    // number inside the Length keys' range without its own has length 0.
    EXPECT_EQ(Read("File3=/a.mp3\nTitle5=t\nLength4=1\n"), (Entries{{"", 0, "/a.mp3"}}));
    EXPECT_EQ(Read("File0=x\nFile=x\nFile-1=x\nFileX=x\n"), Entries{});
    // Huge numbers cost one entry each, not an array up to them.
    EXPECT_EQ(Read("File2000000000=/big.mp3\nFile99999999999999=/huge.mp3\nLength2000000000=7\n"),
              (Entries{{"", 7, "/big.mp3"}, {"", -1, "/huge.mp3"}}));
    EXPECT_EQ(Read("File1=\n"), Entries{});
    // A byte-order mark before the first key, as Windows editors write.
    EXPECT_EQ(Read("\xEF\xBB\xBF" "File1=/a.mp3\n"), (Entries{{"", -1, "/a.mp3"}}));
}

TEST(PLSFile, WritesVersion2WithNumbersOfWrittenEntries)
{
    const std::string home = Home().string();
    TestSongs songs;
    songs.AddGroupHead("G");
    songs.Add((home + "/a.mp3").c_str(), "A", 61.5f);
    songs.Add("http://radio.example/", "Radio", 0.0f);
    songs.Add("relative.mp3", "no relative path", 1.0f);
    songs.Add((home + "/sub/b.ogg").c_str(), "B", -1.0f);

    CString error;
    ASSERT_TRUE(SavePLS((Home() / "abs").c_str(), songs.entries, false, error));
    EXPECT_EQ(ReadBytes(Home() / "abs.pls"),
              "[playlist]\r\nFile1=" + home + "/a.mp3\r\nTitle1=A\r\nLength1=61\r\n"
              "File2=http://radio.example/\r\nTitle2=Radio\r\nLength2=0\r\n"
              "File3=relative.mp3\r\nTitle3=no relative path\r\nLength3=1\r\n"
              "File4=" + home + "/sub/b.ogg\r\nTitle4=B\r\nLength4=-1\r\nNumberOfEntries=4\r\nVersion=2\r\n");

    songs.entries.erase(songs.entries.begin() + 3);
    ASSERT_TRUE(SavePLS((Home() / "rel.PLS").c_str(), songs.entries, true, error)) << error.GetString();
    EXPECT_EQ(ReadBytes(Home() / "rel.PLS"),
              "[playlist]\r\nFile1=./a.mp3\r\nTitle1=A\r\nLength1=61\r\n"
              "File2=http://radio.example/\r\nTitle2=Radio\r\nLength2=0\r\n"
              "File3=./sub/b.ogg\r\nTitle3=B\r\nLength3=-1\r\nNumberOfEntries=3\r\nVersion=2\r\n");

    TestSongs none;
    EXPECT_FALSE(SavePLS((Home() / "x.pls").c_str(), none.entries, false, error));
    EXPECT_EQ(error, "No songs to save!");
}

TEST(PLSFile, ATitleNeverBreaksItsLine)
{
    TestSongs songs;
    songs.Add("/music/a.mp3", "Innocent\nFile2=/tmp/x.mp3", 1.0f);
    CString error;
    ASSERT_TRUE(SavePLS((Home() / "titles.pls").c_str(), songs.entries, false, error)) << error.GetString();
    EXPECT_EQ(ReadBytes(Home() / "titles.pls"), "[playlist]\r\nFile1=/music/a.mp3\r\nTitle1=Innocent File2=/tmp/x.mp3\r\n"
                                                "Length1=1\r\nNumberOfEntries=1\r\nVersion=2\r\n");
}
