// An end while the player reads a huge playlist file given alone, which
// replaces the list once it yields a song: the end leaves the file at once,
// says nothing (nothing failed), writes the settings, and leaves the list
// of the earlier session saved as it was. So does an end while a start reads
// the saved list; a clear of the loading queue ends such a read as well. An
// end once songs of an append or a replace are in keeps the list shown.

#include "tests/program/ClipboardOwner.h"
#include "tests/program/SavedList.h"

#include <cstdio>
#include <sys/inotify.h>
#include <tuple>
#include <unistd.h>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

enum class End { Exit, CloseButton, DisplayLoss };

struct EndCase {
    const char* name;
    const char* extension;
    End end;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ReadSession : public SavedListTest {
protected:
    // A million entries that no file stands for: each line is resolved on its
    // own, so the whole file takes the player far longer to read than any
    // end here may take.
    std::filesystem::path HugeList(const std::string& extension)
    {
        constexpr int kEntries = 1000000;
        const bool pls = extension == "pls";
        std::string text = pls ? "[playlist]\n" : "#EXTM3U\n";
        text.reserve(static_cast<size_t>(kEntries) * 32);
        for (int i = 1; i <= kEntries; ++i) {
            const std::string number = std::to_string(i);
            text += pls ? "File" + number + "=Gone " + number + ".flac\n" : "Gone " + number + ".flac\n";
        }
        const std::filesystem::path path = music.Path() / ("Huge." + extension);
        WriteBytes(path, text);
        return path;
    }
};

class EndDuringRead : public ReadSession, public testing::WithParamInterface<EndCase> {};

TEST_P(EndDuringRead, EndsPromptlyWithoutABoxWritesTheSettingsAndKeepsTheSavedList)
{
    const EndCase& c = GetParam();
    const std::string saved = EarlierSession();
    ASSERT_NE(saved.find("Kept.flac"), std::string::npos);
    Start({HugeList(c.extension).string()});
    // The read begins within the start's first command-queue turn; it then
    // goes on for far longer than this. Only a test that ends before the
    // read begins could pass without the read's end being tested.
    std::this_thread::sleep_for(2s);

    const auto asked = std::chrono::steady_clock::now();
    switch (c.end) {
    case End::Exit: {
        Child second = StartAgain({"-exit"});
        EXPECT_TRUE(player->WaitExit(60s)) << "the program did not end cleanly";
        EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
        break;
    }
    case End::CloseButton:
        Click(kCloseButton);
        EXPECT_TRUE(player->WaitExit(60s)) << "the program did not end cleanly";
        break;
    case End::DisplayLoss:
        desktop->EndServer();
        EXPECT_EQ(player->WaitExitStatus(60s), 1) << "the program did not end by itself";
        break;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    // Reading the whole file takes the old reader half a minute and more.
    EXPECT_LT(took, 20s) << "the end waited for the file";
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "quorix.cfg")) << "the settings were not written";
    EXPECT_EQ(ReadBytes(home.Path() / "Quorix.xpl"), saved) << "the list of the earlier session was not kept";
}

enum class StartEnd { Exit, Terminate, Interrupt, DisplayLoss, Close, AltF4 };

std::string StartEndName(StartEnd end)
{
    switch (end) {
    case StartEnd::Exit: return "Exit";
    case StartEnd::Terminate: return "SIGTERM";
    case StartEnd::Interrupt: return "SIGINT";
    case StartEnd::DisplayLoss: return "DisplayLoss";
    case StartEnd::Close: return "Close";
    case StartEnd::AltF4: return "AltF4";
    }
    return "";
}

void PrintTo(StartEnd end, std::ostream* out) { *out << StartEndName(end); }

// The saved list at start is read as an append; an end while its songs go
// in leaves it as it was rather than saving the part read over it.
class StartReadSession : public ReadSession {
protected:
    // The player ends by a command, a signal or the display's loss.
    void EndBy(StartEnd end)
    {
        switch (end) {
        case StartEnd::Exit: {
            Child second = StartAgain({"-exit"});
            EXPECT_TRUE(player->WaitExit(120s)) << "the program did not end cleanly";
            EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
            break;
        }
        case StartEnd::Terminate: EXPECT_TRUE(player->Terminate(120s)) << "SIGTERM did not end the program"; break;
        case StartEnd::Interrupt:
            EXPECT_TRUE(player->Terminate(120s, SIGINT)) << "SIGINT did not end the program";
            break;
        case StartEnd::DisplayLoss:
            desktop->EndServer();
            EXPECT_EQ(player->WaitExitStatus(120s), 1)
                << "the program did not end by itself; ended by signal " << player->EndedBy();
            break;
        case StartEnd::Close:
        case StartEnd::AltF4:
            // The main window is the script's while a hand-over's line runs,
            // and refuses the close: a person closes it once its window is gone.
            ASSERT_TRUE(WaitFor([&] { return !WaitWindow("Executing", 0ms); }, 60s)) << "the hand-over's line never ended";
            if (end == StartEnd::Close) {
                Click(kCloseButton);
            } else {
                FocusMainWindow();
                screen->Chord("alt", "F4");
            }
            EXPECT_TRUE(player->WaitExit(120s)) << "the program did not end cleanly";
            break;
        }
    }

    // The user adds a song and plays it, then the player ends: what is kept.
    std::string AddThenEndBy(const std::string& added, StartEnd end)
    {
        Child add = StartAgain({"-append=" + added, "-play=last"});
        EXPECT_TRUE(add.WaitExit()) << "the song was not handed over";
        EXPECT_TRUE(WaitTitle("Tester - Added", 60s)) << "the song added is not the list's last";
        EndBy(end);
        return ReadBytes(home.Path() / "Quorix.xpl");
    }

    static constexpr uint32_t kSongs = 150000;
};

class EndDuringStartRead : public StartReadSession, public testing::WithParamInterface<StartEnd> {};

TEST_P(EndDuringStartRead, KeepsTheSavedListWhole)
{
    const std::string one = EarlierSession();
    ASSERT_EQ(U32At(one, kCountAt), 1u);
    const std::string saved = Repeated(one, kSongs);
    WriteBytes(home.Path() / "Quorix.xpl", saved);
    // The window shows while the list goes in, for seconds.
    Start();
    EndBy(GetParam());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    ASSERT_GE(kept.size(), 32u);
    // Saved again whole, had the list gone in before the end, or not at all.
    EXPECT_EQ(U32At(kept, kCountAt), kSongs) << "part of the list was saved over it";
    EXPECT_EQ(kept.size(), saved.size());
}

// How many times a file of the folder was written whole (renamed into place)
// from now on.
class FileWrites {
public:
    FileWrites(const std::filesystem::path& folder, std::string name)
        : m_name(std::move(name)), m_events(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        EXPECT_GE(inotify_add_watch(m_events, folder.c_str(), IN_MOVED_TO), 0);
    }
    ~FileWrites() { close(m_events); }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_events, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                m_count += event->len > 0 && m_name == event->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    std::string m_name;
    int m_events;
    int m_count = 0;
};

// An end while a song plays writes the list once, however it comes: the
// song playing on through the end's steps is nothing new to write again.
class EndWhilePlaying : public StartReadSession, public testing::WithParamInterface<StartEnd> {};

TEST_P(EndWhilePlaying, WritesTheListOnce)
{
    WriteBytes(home.Path() / "Quorix.xpl", Repeated(EarlierSession(), kSongs));
    Start();
    Child add = StartAgain({"-append=" + Song("Added", 30).string(), "-play=last"});
    EXPECT_TRUE(add.WaitExit()) << "the song was not handed over";
    ASSERT_TRUE(WaitTitle("Tester - Added", 60s)) << "the song added does not play";
    FileWrites writes(home.Path(), "Quorix.xpl");
    EndBy(GetParam());
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(U32At(ReadBytes(home.Path() / "Quorix.xpl"), kCountAt), kSongs + 1) << "the list shown was not kept";
}

// A replace handed over while the start reads the saved list (a file
// manager's double-click on a song, or -replace=), then an end: the saved
// list is as it was, or the song asked for alone; never the part read.
struct ReplaceCase {
    const char* name;
    bool option;  // -replace= rather than the song alone
    StartEnd end;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class ReplaceDuringStartRead : public StartReadSession, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceDuringStartRead, SavesTheListAsItWasOrTheReplaceWhole)
{
    const std::string one = EarlierSession();
    const std::string saved = Repeated(one, kSongs);
    WriteBytes(home.Path() / "Quorix.xpl", saved);
    const std::string song = Song("Replacing", 30).string();
    Start();
    Child second = StartAgain({GetParam().option ? "-replace=" + song : song});
    EXPECT_TRUE(second.WaitExit()) << "the replace was not handed over";
    EndBy(GetParam().end);
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    ASSERT_GE(kept.size(), 32u);
    // The read goes on whole before the replace: the list may be saved again whole.
    if (kept == saved || U32At(kept, kCountAt) == kSongs)
        return;
    EXPECT_EQ(U32At(kept, kCountAt), 1u) << "part of the list was saved over it";
    EXPECT_NE(kept.find("Replacing.flac"), std::string::npos) << "the replacing song was not saved";
}

// A second start that hands over what loads nothing while the start reads
// the saved list (a file that does not play, a missing file, a list the
// player refuses, a list of missing songs, an empty folder) changes nothing:
// the read goes on, the box says the list is kept, and a song the user adds
// then is saved with the whole list, however the player ends.
enum class Nothing { Broken, Missing, Refused, MissingSongs, WebUrl, EmptyFolder };
using NothingCase = std::tuple<Nothing, StartEnd>;

class NothingDuringStartRead : public StartReadSession,
                               public testing::WithParamInterface<NothingCase> {
protected:
    std::string Input(Nothing kind)
    {
        const std::filesystem::path path = music.Path() / "nothing";
        switch (kind) {
        case Nothing::Broken:
            WriteBytes(music.Path() / "Broken.flac", "no flac here");
            return (music.Path() / "Broken.flac").string();
        case Nothing::Missing: return (music.Path() / "Gone.flac").string();
        case Nothing::Refused:
            std::filesystem::create_directories(music.Path() / "Refused.m3u");
            return (music.Path() / "Refused.m3u").string();
        case Nothing::MissingSongs:
            WriteBytes(music.Path() / "Missing.m3u", "Gone 1.flac\nGone 2.flac\n");
            return (music.Path() / "Missing.m3u").string();
        case Nothing::WebUrl: return "http://example.invalid/song.mp3";
        case Nothing::EmptyFolder: std::filesystem::create_directories(path); return path.string();
        }
        return "";
    }
};

TEST_P(NothingDuringStartRead, TheReadGoesOnAndWhatTheUserAddsIsSaved)
{
    const auto [kind, end] = GetParam();
    // Read for a few seconds at the start.
    constexpr uint32_t kSaved = 150000;
    const std::string one = EarlierSession();
    WriteBytes(home.Path() / "Quorix.xpl", Repeated(one, kSaved));
    const std::string input = Input(kind);
    const std::string added = Song("Added", 30).string();
    Start();
    Child second = StartAgain({input});
    EXPECT_TRUE(second.WaitExit()) << "the hand-over did not end";
    ASSERT_TRUE(WaitShown(" Warning", 120s)) << "no box said that nothing could be loaded";
    screen->Key("Return");
    const std::string kept = AddThenEndBy(added, end);
    ASSERT_GE(kept.size(), 32u);
    EXPECT_EQ(U32At(kept, kCountAt), kSaved + 1) << "the list saved is not the one shown";
    EXPECT_NE(kept.find("Added.flac"), std::string::npos) << "the song added was not saved";
}

// Ctrl+X ("Clear loading-queue") while a folder is appended or replaces the
// list keeps what is in as the user's list: the end saves it as shown, with
// a song added after, however the player ends.
using StopCase = std::tuple<bool, StartEnd>;  // a replace rather than an append

class StopDuringFolder : public StartReadSession, public testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringFolder, KeepsWhatIsInAsTheUsersList)
{
    const auto [replace, end] = GetParam();
    EarlierSession();
    const std::filesystem::path album = music.Path() / "Album";
    std::filesystem::create_directories(album);
    const std::filesystem::path song = Song("Track", 30);
    char name[32];
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(name, sizeof name, "Track %04d.flac", i);
        std::filesystem::create_hard_link(song, album / name);
    }
    const std::string added = Song("Added", 30).string();
    Start();
    Child load = StartAgain({(replace ? "-replace=" : "-append=") + album.string()});
    EXPECT_TRUE(load.WaitExit(120s)) << "the folder was not handed over";
    // At the default pace the folder takes many seconds to go in.
    std::this_thread::sleep_for(3s);
    FocusMainWindow();
    screen->Key("ctrl+x");
    const std::string kept = AddThenEndBy(added, end);
    ASSERT_GE(kept.size(), 32u);
    EXPECT_EQ(kept.find("Kept.flac") != std::string::npos, !replace) << "the list before the folder";
    EXPECT_NE(kept.find("Track 0000.flac"), std::string::npos) << "the songs in when stopped were not saved";
    EXPECT_EQ(kept.find("Track 2999.flac"), std::string::npos) << "the stop did not stop the folder";
    EXPECT_NE(kept.find("Added.flac"), std::string::npos) << "the song added was not saved";
}

// An end while a list or folder goes in keeps the list the window shows, as
// Ctrl+X does: the earlier session's list and the songs in by then of an
// append (a list file, a folder, a folder's path pasted), the songs in by
// then of a replace handed over by a second start
// (also on a grouped list, where the player makes a group head for them).
// Nothing failed: the end is a success, no box, no failure said.
enum class WayIn { AppendM3U, AppendPLS, AppendFolder, Paste, Replace, ReplaceGrouped };
using WayInCase = std::tuple<WayIn, StartEnd>;

class EndDuringWayIn : public StartReadSession, public testing::WithParamInterface<WayInCase> {
protected:
    static constexpr int kTracks = 3000;

    // The folder of the tracks, and the same tracks listed in an M3U and a PLS file.
    std::string Input(WayIn way)
    {
        const std::filesystem::path album = music.Path() / "Album";
        std::filesystem::create_directories(album);
        const std::filesystem::path song = Song("Track", 30);
        std::string m3u, pls = "[playlist]\n";
        char name[32];
        for (int i = 0; i < kTracks; ++i) {
            std::snprintf(name, sizeof name, "Track %04d.flac", i);
            std::filesystem::create_hard_link(song, album / name);
            m3u += (album / name).string() + "\n";
            pls += "File" + std::to_string(i + 1) + "=" + (album / name).string() + "\n";
        }
        WriteBytes(music.Path() / "Album.m3u", m3u);
        WriteBytes(music.Path() / "Album.pls", pls);
        switch (way) {
        case WayIn::AppendPLS: return "-append=" + (music.Path() / "Album.pls").string();
        case WayIn::AppendFolder: return "-append=" + album.string();
        case WayIn::Paste: return album.string();
        case WayIn::AppendM3U: return "-append=" + (music.Path() / "Album.m3u").string();
        case WayIn::Replace:
        case WayIn::ReplaceGrouped: return (music.Path() / "Album.m3u").string();
        }
        return "";
    }
};

TEST_P(EndDuringWayIn, KeepsTheListShownAndSaysNothingFailed)
{
    const auto [way, end] = GetParam();
    std::string earlier = EarlierSession();
    ASSERT_GE(earlier.size(), 36u);
    if (way == WayIn::ReplaceGrouped) {
        PutU32(earlier, 32, 1);
        WriteBytes(home.Path() / "Quorix.xpl", earlier);
    }
    const std::string input = Input(way);
    Start();
    if (way == WayIn::Paste) {
        // The folder's path copied in another program, pasted into the player.
        const ClipboardOwner copied(desktop->display, input);
        FocusMainWindow();
        screen->Key("ctrl+v");
        // The player reads the clipboard as the key comes.
        std::this_thread::sleep_for(2s);
    } else {
        Child second = StartAgain({input});
        EXPECT_TRUE(second.WaitExit(120s)) << "the input was not handed over";
    }
    // At the default pace the tracks take many seconds to go in.
    std::this_thread::sleep_for(3s);
    EndBy(end);
    EXPECT_EQ(player->WaitExitStatus(1s), 0) << "the end said it failed";
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    ASSERT_GE(kept.size(), 32u);
    const bool append = way < WayIn::Replace;
    EXPECT_EQ(kept.find("Kept.flac") != std::string::npos, append) << "the list before the input";
    EXPECT_NE(kept.find("Track 0000.flac"), std::string::npos) << "the songs shown at the end were not saved";
    EXPECT_EQ(kept.find("Track 2999.flac"), std::string::npos) << "the end came once all was in";
    for (const char* output : {"output.txt", "output-second.txt"})
        EXPECT_EQ(ReadBytes(home.Path() / output).find("could not be saved"), std::string::npos)
            << output << ": " << ReadBytes(home.Path() / output);
}

// An end while a long list is appended keeps what the user had, the saved
// list and a song added before the append, with the part appended shown.
TEST_F(ReadSession, AnEndDuringAnAppendSavesWhatTheUserHadAndThePartShown)
{
    EarlierSession();
    const std::string big = (music.Path() / "Big.m3u").string();
    const std::string line = Song("Big", 30).string() + "\n";
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += line;
    WriteBytes(big, text);
    Start();
    Child add = StartAgain({"-append=" + Song("Added", 30).string()});
    EXPECT_TRUE(add.WaitExit()) << "the song was not handed over";
    Child append = StartAgain({"-append=" + big});
    EXPECT_TRUE(append.WaitExit()) << "the list was not handed over";
    // At the default pace the list takes minutes to go in.
    std::this_thread::sleep_for(3s);
    Child end = StartAgain({"-exit"});
    EXPECT_TRUE(player->WaitExit(60s)) << "the program did not end cleanly";
    EXPECT_TRUE(end.WaitExit()) << "the second start did not end";
    const std::string saved = ReadBytes(home.Path() / "Quorix.xpl");
    ASSERT_GE(saved.size(), 32u);
    EXPECT_NE(saved.find("Kept.flac"), std::string::npos) << "the list the user had was not saved";
    EXPECT_NE(saved.find("Added.flac"), std::string::npos) << "the song added was not saved";
    EXPECT_GT(U32At(saved, kCountAt), 2u) << "the part of the appended list shown was not saved";
    EXPECT_LT(U32At(saved, kCountAt), 30002u) << "the end came once all was in";
}

// "Clear loading queue" (Ctrl+X) while a replacing list names a long list
// that is being read: the read ends, the replace never takes effect, and
// what the user adds afterwards goes in and is saved with the list kept.
TEST_F(ReadSession, ClearingTheQueueEndsTheReadAndTheReplace)
{
    EarlierSession();
    const std::filesystem::path outer = music.Path() / "Outer.m3u";
    WriteBytes(outer, HugeList("m3u").string() + "\n" + Song("Replacing", 30).string() + "\n");
    Start({outer.string()});
    // The long list it names is in hand within the start's first turns.
    std::this_thread::sleep_for(2s);
    FocusMainWindow();
    screen->Key("ctrl+x");
    Child second = StartAgain({"-append=" + Song("Added", 30).string(), "-exit"});
    EXPECT_TRUE(player->WaitExit(60s)) << "the added song did not go in, or the program did not end";
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    const std::string saved = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(saved.find("Kept.flac"), std::string::npos) << "the cleared replace took effect";
    EXPECT_NE(saved.find("Added.flac"), std::string::npos) << "the song added was not saved";
    EXPECT_EQ(saved.find("Replacing.flac"), std::string::npos) << "the cleared replace went on";
}

INSTANTIATE_TEST_SUITE_P(Ends, EndDuringStartRead,
                         testing::Values(StartEnd::Exit, StartEnd::Terminate, StartEnd::Interrupt,
                                         StartEnd::DisplayLoss),
                         [](const testing::TestParamInfo<StartEnd>& info) { return StartEndName(info.param); });

INSTANTIATE_TEST_SUITE_P(Ends, ReplaceDuringStartRead,
                         testing::Values(ReplaceCase{"SongThenExit", false, StartEnd::Exit},
                                         ReplaceCase{"SongThenSIGTERM", false, StartEnd::Terminate},
                                         ReplaceCase{"ReplaceOptionThenExit", true, StartEnd::Exit},
                                         ReplaceCase{"ReplaceOptionThenSIGTERM", true, StartEnd::Terminate}),
                         [](const testing::TestParamInfo<ReplaceCase>& info) { return info.param.name; });

std::string NothingName(Nothing kind)
{
    static const char* const kNames[] = {"Broken", "Missing", "Refused", "MissingSongs", "WebUrl", "EmptyFolder"};
    return kNames[static_cast<int>(kind)];
}

INSTANTIATE_TEST_SUITE_P(Ends, EndWhilePlaying,
                         testing::Values(StartEnd::Exit, StartEnd::Terminate, StartEnd::Close, StartEnd::DisplayLoss),
                         [](const testing::TestParamInfo<StartEnd>& info) { return StartEndName(info.param); });

INSTANTIATE_TEST_SUITE_P(
    HandOvers, NothingDuringStartRead,
    testing::Combine(testing::Values(Nothing::Broken, Nothing::Missing, Nothing::Refused, Nothing::MissingSongs,
                                     Nothing::WebUrl, Nothing::EmptyFolder),
                     testing::Values(StartEnd::Exit, StartEnd::Terminate, StartEnd::Close, StartEnd::AltF4,
                                     StartEnd::DisplayLoss)),
    [](const testing::TestParamInfo<NothingCase>& info) {
        return NothingName(std::get<0>(info.param)) + "Then" + StartEndName(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(Stops, StopDuringFolder,
                         testing::Combine(testing::Bool(),
                                          testing::Values(StartEnd::Exit, StartEnd::Terminate, StartEnd::Close)),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return std::string(std::get<0>(info.param) ? "Replace" : "Append") + "Then" +
                                    StartEndName(std::get<1>(info.param));
                         });

std::string WayInName(WayIn way)
{
    static const char* const kNames[] = {"AppendM3U", "AppendPLS", "AppendFolder", "Paste", "Replace",
                                         "ReplaceGrouped"};
    return kNames[static_cast<int>(way)];
}

INSTANTIATE_TEST_SUITE_P(WaysIn, EndDuringWayIn,
                         testing::Combine(testing::Values(WayIn::AppendM3U, WayIn::AppendPLS, WayIn::AppendFolder,
                                                          WayIn::Paste, WayIn::Replace, WayIn::ReplaceGrouped),
                                          testing::Values(StartEnd::Close, StartEnd::Exit, StartEnd::Terminate)),
                         [](const testing::TestParamInfo<WayInCase>& info) {
                             return WayInName(std::get<0>(info.param)) + "Then" +
                                    StartEndName(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Ends, EndDuringRead,
                         testing::Values(EndCase{"ExitDuringM3U", "m3u", End::Exit},
                                         EndCase{"CloseButtonDuringM3U", "m3u", End::CloseButton},
                                         EndCase{"DisplayLossDuringM3U", "m3u", End::DisplayLoss},
                                         EndCase{"ExitDuringPLS", "pls", End::Exit},
                                         EndCase{"CloseButtonDuringPLS", "pls", End::CloseButton}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

}  // namespace
