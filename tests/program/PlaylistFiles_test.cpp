// Playlist files a person loads that yield no song: the list stays as it
// was, also in the file saved at the end, and a box says so.

#include "tests/program/ProgramTest.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class PlaylistFiles : public ProgramTest {
protected:
    // Answers the program's boxes by Enter as they come, until a box of each
    // caption word was seen or the time runs out; the words seen. Boxes may
    // stand on one another: each seen counts before Enter closes the top one.
    std::set<std::string> AnswerBoxes(const std::set<std::string>& words)
    {
        std::set<std::string> seen;
        WaitFor(
            [&] {
                bool any = false;
                for (const std::string& word : words)
                    if (WaitShown(" " + word, 300ms)) {
                        seen.insert(word);
                        any = true;
                    }
                if (!any)
                    return false;
                const size_t windows = OtherWindows().size();
                screen->Key("Return");
                WaitFor([&] { return OtherWindows().size() < windows; }, 10s);
                return seen == words;
            },
            60s);
        return seen;
    }

    // The list saved at the end names the song.
    bool Saved(const std::filesystem::path& song)
    {
        return ReadBytes(home.Path() / "Quorix.xpl").find(song.string()) != std::string::npos;
    }

    // A playlist in UTF-16 listing the song: no song can be read from it.
    std::filesystem::path Utf16Playlist(const std::filesystem::path& song)
    {
        std::string bytes = "\xFF\xFE";
        for (const char c : song.string() + "\r\n")
            bytes += std::string{c, '\0'};
        const auto path = music.Path() / "wide.m3u";
        WriteBytes(path, bytes);
        return path;
    }
};

// Alt+L on a damaged file: its error, then the word that the list is kept,
// which plays on and is saved at the end.
TEST_F(PlaylistFiles, LoadPlaylistOfADamagedFileKeepsTheListAndSavesIt)
{
    const auto one = Song("One", 30), two = Song("Two", 30, 550);
    const auto damaged = music.Path() / "damaged.xpl";
    WriteBytes(damaged, "not a playlist at all");
    Start({one.string(), two.string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    FocusMainWindow();
    screen->Chord("alt", "l");
    ASSERT_TRUE(WaitShown("Load Playlist")) << "Alt+L did not open the file dialog";
    screen->Type(damaged.string());
    screen->Key("Return");
    EXPECT_EQ(AnswerBoxes({"Error", "Warning"}), (std::set<std::string>{"Error", "Warning"}));
    EXPECT_TRUE(TitleReads("Tester - One")) << Title();
    ASSERT_TRUE(player->Terminate());
    EXPECT_TRUE(Saved(one) && Saved(two)) << "the list saved at the end lost its songs";
}

// A playlist that yields nothing, started with another file and appended
// by a second start: each time a box says so.
TEST_F(PlaylistFiles, APlaylistGivenWithOtherFilesThatYieldsNothingSaysSo)
{
    const auto one = Song("One", 30);
    const auto wide = Utf16Playlist(one);
    Start({one.string(), wide.string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    EXPECT_EQ(AnswerBoxes({"Warning"}), std::set<std::string>{"Warning"}) << "the start said nothing of the playlist";

    Child second = StartAgain({"-append=" + wide.string()});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    EXPECT_EQ(AnswerBoxes({"Warning"}), std::set<std::string>{"Warning"}) << "the append said nothing of the playlist";
}

// A playlist that lists a folder yields the folder's songs as its own: its
// append by a second start says nothing. The damaged file appended behind
// it gives its box after any the playlist gives, so a false word stands
// below that box when it shows.
TEST_F(PlaylistFiles, AnAppendedPlaylistOfAFolderYieldsItsSongsWithoutAWord)
{
    Start({Song("One", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    const auto folder = music.Path() / "Three";
    std::filesystem::create_directories(folder);
    for (const char* title : {"A", "B", "C"})
        std::filesystem::rename(Song(title), folder / (std::string(title) + ".flac"));
    const auto list = music.Path() / "list.m3u";
    WriteBytes(list, "#EXTM3U\n" + folder.string() + "\n");
    const auto damaged = music.Path() / "damaged.xpl";
    WriteBytes(damaged, "not a playlist at all");

    Child second = StartAgain({"-append=" + list.string(), "-append=" + damaged.string()});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    ASSERT_TRUE(WaitShown(" Error", 60s)) << "the damaged file gave no box";
    EXPECT_FALSE(WaitWindow(" Warning", 0ms)) << "the playlist said that nothing could be loaded from it";
    AnswerBoxes({"Error"});
    ASSERT_TRUE(player->Terminate());
    for (const char* title : {"A", "B", "C"})
        EXPECT_TRUE(Saved(folder / (std::string(title) + ".flac"))) << title << " did not arrive";
}

// The song's file address, every byte but letters, digits, "/", "-", "." and "_" escaped.
std::string FileAddress(const std::filesystem::path& song, const std::string& host = "")
{
    std::string address = "file://" + host;
    for (const unsigned char c : song.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_') {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

// A second start's -append of a file address adds the file it names; one
// that names a file on another computer is named in a box.
TEST_F(PlaylistFiles, AnAppendedFileAddressAddsTheFileItNamesOrSaysWhyNot)
{
    Start({Song("One", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    const auto named = Song("Chloé #2", 30, 550), local = Song("Three", 30, 660);
    for (const std::string& address : {FileAddress(named), FileAddress(local, "localhost")}) {
        SCOPED_TRACE(address);
        Child second = StartAgain({"-append=" + address});
        EXPECT_EQ(second.WaitExitStatus(60s), 0);
    }
    Child remote = StartAgain({"-append=" + FileAddress(local, "server")});
    EXPECT_GE(remote.WaitExitStatus(), 0) << "the second start did not end";
    EXPECT_EQ(AnswerBoxes({"Warning"}), std::set<std::string>{"Warning"}) << "the address was dropped without a word";
    ASSERT_TRUE(player->Terminate());
    EXPECT_TRUE(Saved(named)) << "the escaped address added nothing";
    EXPECT_TRUE(Saved(local)) << "the localhost address added nothing";
}

// What stands where a list file is given, and cannot be read.
struct UnreadableList {
    const char* name;
    std::function<void(const std::filesystem::path& list, const std::filesystem::path& song)> make;
    // The file dialog takes it as a file: a folder it opens instead.
    bool pickable;
};

void PrintTo(const UnreadableList& list, std::ostream* out)
{
    *out << list.name;
}

class UnreadableLists : public PlaylistFiles, public testing::WithParamInterface<UnreadableList> {};

// Given alone as the first start over the saved list, by Load playlist
// (Alt+L), given alone by a second start, and appended: each time a box says
// so, and the list stays as it was, also in the file saved at the end.
TEST_P(UnreadableLists, AListThatCannotBeReadNeverEmptiesTheListAndSaysSo)
{
    const auto one = Song("One", 30), two = Song("Two", 30, 550);
    Start({one.string(), two.string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    ASSERT_TRUE(player->Terminate());
    ASSERT_TRUE(Saved(one) && Saved(two));

    const auto list = music.Path() / "broken.m3u";
    GetParam().make(list, one);
    fileRights = false;
    Start({list.string()});
    EXPECT_EQ(AnswerBoxes({"Warning"}), std::set<std::string>{"Warning"}) << "the start said nothing of the list";
    // The saved list stands in for the list that could not be read.
    ASSERT_TRUE(WaitTitle("Tester - One")) << Title();
    if (GetParam().pickable) {
        FocusMainWindow();
        screen->Chord("alt", "l");
        ASSERT_TRUE(WaitShown("Load Playlist")) << "Alt+L did not open the file dialog";
        screen->Type(list.string());
        screen->Key("Return");
        EXPECT_EQ(AnswerBoxes({"Warning"}), std::set<std::string>{"Warning"}) << "Load playlist said nothing";
    }
    for (const std::string& given : {list.string(), "-append=" + list.string()}) {
        SCOPED_TRACE(given);
        Child second = StartAgain({given});
        EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
        EXPECT_EQ(AnswerBoxes({"Warning"}), std::set<std::string>{"Warning"}) << "the second start said nothing";
    }
    EXPECT_TRUE(TitleReads("Tester - One")) << Title();
    ASSERT_TRUE(player->Terminate());
    EXPECT_TRUE(Saved(one) && Saved(two)) << "the list saved at the end lost its songs";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableLists,
    testing::Values(
        // Another user's file of mode 0600; for an ordinary user running the tests, one of mode 0.
        UnreadableList{"AnotherUsersFile",
                       [](const std::filesystem::path& list, const std::filesystem::path& song) {
                           WriteBytes(list, song.string() + "\n");
                           const bool root = ::geteuid() == 0;
                           if (root) {
                               ASSERT_EQ(::chown(list.c_str(), 65534, 65534), 0);
                           }
                           std::filesystem::permissions(list, root ? std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::owner_write
                                                                   : std::filesystem::perms::none);
                       },
                       true},
        UnreadableList{"Folder",
                       [](const std::filesystem::path& list, const std::filesystem::path&) {
                           std::filesystem::create_directory(list);
                       },
                       false},
        UnreadableList{"Fifo",
                       [](const std::filesystem::path& list, const std::filesystem::path&) {
                           ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
                       },
                       true}),
    [](const testing::TestParamInfo<UnreadableList>& info) { return std::string(info.param.name); });

}  // namespace
