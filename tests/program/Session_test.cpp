// A session as a person lives it: quitting and starting again, a second
// start from a file manager, and the session ending under an open dialog.

#include "tests/program/ProgramTest.h"

#include <csignal>
#include <functional>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class Session : public ProgramTest {
protected:
    // A list has loaded once its rows stand still for a few seconds.
    bool WaitRowsStill(std::chrono::seconds timeout)
    {
        Pixels before = Grab(kPlaylistRows);
        return WaitFor(
            [&] {
                std::this_thread::sleep_for(3s);
                const Pixels now = Grab(kPlaylistRows);
                const bool still = now == before;
                before = now;
                return still;
            },
            timeout);
    }
};

// The first session: three songs, the second sought into and paused, the
// volume turned down and the window dragged elsewhere; ended by its close button.
class Restart : public ProgramTest {
protected:
    void LiveFirstSession()
    {
        Start({Song("One", 30).string(), Song("Two", 30, 550).string(), Song("Three", 30, 660).string()});
        ASSERT_TRUE(WaitTitle("Tester - One"));
        Click(kNextButton);
        ASSERT_TRUE(WaitTitle("Tester - Two"));
        screen->Key("Right Right Right Right Right Right");
        Click(kPlayPauseButton);
        ASSERT_TRUE(WaitTitle("(Paused) Tester - Two"));
        screen->Key("minus minus minus");
        const ScreenWindow start = *MainWindow();
        screen->Drag(start.x + 200, start.y + 13, start.x + 100, start.y + 63);
        ASSERT_TRUE(WaitFor([&] { return MainWindow()->x < start.x && MainWindow()->y > start.y; }, 10s))
            << "the window did not follow the drag";
        ASSERT_TRUE(WaitRowsShown(3)) << RowsShown() << " rows shown";
        std::this_thread::sleep_for(1s);
        place = *MainWindow();
        time = Grab(kTimeText);
        volume = Grab(kVolumeBar);
        rows = Grab(kPlaylistRows);

        Click(kCloseButton);
        ASSERT_TRUE(player->WaitExit()) << "the close button did not end the program cleanly";
        EXPECT_GT(std::filesystem::file_size(home.Path() / "Quorix.xpl"), 0u);
        EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty());
    }

    ScreenWindow place;
    Pixels time, volume, rows;
};

TEST_F(Restart, StartingAgainKeepsThePlaylistTheSongThePlaceAndTheVolume)
{
    LiveFirstSession();
    Start();
    EXPECT_TRUE(WaitFor([&] { return TitleReads("(Paused) Tester - Two") || TitleReads("Tester - Two"); }))
        << Title();
    const ScreenWindow after = *MainWindow();
    EXPECT_EQ(after.x, place.x);
    EXPECT_EQ(after.y, place.y);
    EXPECT_TRUE(WaitFor([&] { return Grab(kVolumeBar) == volume; }, 60s)) << "the volume was not kept";
    EXPECT_TRUE(WaitFor([&] { return Grab(kPlaylistRows) == rows; }, 60s)) << "the playlist was not kept";
}

// The song paused when the session ended comes back paused, at its place.
TEST_F(Restart, APausedSongComesBackPausedAtItsPosition)
{
    LiveFirstSession();
    Start();
    EXPECT_TRUE(WaitTitle("(Paused) Tester - Two")) << Title();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Grab(kTimeText), time) << "the position was not kept";
}

// The list is saved a minute into the session, while the first song plays;
// the song paused at the end, and its place, still come back.
TEST_F(Restart, TheSongOfTheEndComesBackAlsoAfterTheListWasSavedDuringTheSession)
{
    Start({Song("One", 150).string(), Song("Two", 150, 550).string(), Song("Three", 150, 660).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(home.Path() / "Quorix.xpl"); }, 120s))
        << "the list was not saved during the session";
    Click(kNextButton);
    ASSERT_TRUE(WaitTitle("Tester - Two"));
    Click(kNextButton);
    ASSERT_TRUE(WaitTitle("Tester - Three"));
    screen->Key("Right Right Right Right Right Right");
    Click(kPlayPauseButton);
    ASSERT_TRUE(WaitTitle("(Paused) Tester - Three"));
    std::this_thread::sleep_for(1s);
    const Pixels time = Grab(kTimeText);
    ASSERT_TRUE(player->Terminate()) << "SIGTERM did not end the program by itself";

    Start();
    EXPECT_TRUE(WaitTitle("(Paused) Tester - Three")) << Title();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Grab(kTimeText), time) << "the place was not kept";
}

TEST_F(Session, ASecondStartHandsItsFileToTheRunningPlayerWhichPlaysItInPlaceOfItsList)
{
    Start({Song("Resident", 30).string(), Song("Neighbour", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    Child second = StartAgain({Song("Visitor", 30, 660).string()});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    EXPECT_TRUE(WaitTitle("Tester - Visitor")) << Title();
    for (const ScreenWindow& window : OtherWindows())
        EXPECT_LT(window.height, MainWindow()->height) << "a second main window: " << window.name;
    // A file named alone replaces the list: one row is left.
    EXPECT_TRUE(WaitRowsShown(1)) << RowsShown() << " rows shown";
}

// The user's runtime folder open to others, a symbolic link of the user's
// own or a file in the folder's place: the named objects of both starts live
// in a private folder of our own, the log says why, and the second start
// reaches the player.
TEST_F(Session, ASecondStartReachesThePlayerWhenTheRuntimeFolderIsNotPrivate)
{
    namespace fs = std::filesystem;
    const fs::path usual = runtime.Path() / "quorix", cache = home.Path() / "cache";
    environment = {{"XDG_CACHE_HOME", cache.string()}};
    const std::string resident = Song("Resident", 30).string(), visitor = Song("Visitor", 30, 660).string();
    struct Case {
        const char* problem;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"it is open to other users",
         [&] {
             fs::create_directory(usual);
             fs::permissions(usual, fs::perms::all);
         }},
        {"it is a symbolic link",
         [&] {
             fs::create_directory(runtime.Path() / "elsewhere");
             fs::permissions(runtime.Path() / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(runtime.Path() / "elsewhere", usual);
         }},
        {"it is no folder", [&] { WriteBytes(usual, "in the way"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        fs::remove_all(usual);
        c.make();
        Start({resident});
        ASSERT_TRUE(WaitTitle("Tester - Resident")) << Title();
        Child second = StartAgain({visitor});
        EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
        EXPECT_TRUE(WaitTitle("Tester - Visitor")) << Title();
        ASSERT_TRUE(player->Terminate());
        EXPECT_NE(ReadBytes(home.Path() / "Error.log")
                      .find("'" + usual.string() + "' is not private to this user (" + c.problem +
                            "); named objects live in '" + (cache / "quorix" / "run").string() + "' instead"),
                  std::string::npos);
    }
}

TEST_F(Session, ASecondStartWithALongCommandLineHandsEverySongOverInOrder)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    // A file manager opens a selection of one album: a line far beyond 260 bytes.
    const std::filesystem::path album = music.Path() / "A Rather Long Album Name (Deluxe Edition, Remastered)";
    std::filesystem::create_directories(album);
    std::vector<std::string> songs;
    size_t line = 0;
    for (int i = 1; i <= 6; ++i) {
        const std::filesystem::path song = Song("0" + std::to_string(i) + " A Song Whose Title Goes On And On");
        std::filesystem::rename(song, album / song.filename());
        songs.push_back((album / song.filename()).string());
        line += songs.back().size() + 1;
    }
    ASSERT_GT(line, 260u);
    Child second = StartAgain(songs);
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end cleanly";

    // Appended behind the song that plays, which fills the rows in sight;
    // once the list stands still it is kept.
    ASSERT_TRUE(WaitRowsShown(4)) << "the songs were not listed: " << RowsShown() << " rows shown";
    ASSERT_TRUE(WaitRowsStill(60s));
    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    size_t previous = kept.find("Resident.flac");
    ASSERT_NE(previous, std::string::npos);
    for (const std::string& song : songs) {
        const size_t at = kept.find(std::filesystem::path(song).filename().string());
        ASSERT_NE(at, std::string::npos) << song << " is not in the playlist";
        EXPECT_GT(at, previous) << song << " is out of order";
        previous = at;
    }
}

TEST_F(Session, TheSessionEndingWithTheOptionsDialogOpenEndsTheProgramAndKeepsItsFiles)
{
    Start({Song("Quiet", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Quiet"));
    const size_t windows = OtherWindows().size();
    FocusMainWindow();
    screen->Chord("ctrl", "o");
    ASSERT_TRUE(WaitFor([&] { return OtherWindows().size() > windows; })) << "the options dialog did not open";
    EXPECT_TRUE(player->Terminate()) << "SIGTERM did not end the program by itself";
    EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty());
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Quiet.flac"), std::string::npos);
}

// Ctrl+C in the terminal the player was started from, or that terminal
// closed: the session ends as SIGTERM ends it, with the playlist saved.
TEST_F(Session, CtrlCOrAClosedTerminalEndsTheProgramAndKeepsItsPlaylist)
{
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(home.Path() / "Quorix.xpl");
        Start({Song("Kept", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Kept"));
        EXPECT_TRUE(player->Terminate(20s, signal)) << "the signal did not end the program by itself";
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Kept.flac"), std::string::npos);
    }
}

// A write to a connection whose other end is gone (the X server's, when it
// goes away while the player draws) fails as a write: the player sees the
// broken connection and ends its session with its files, rather than being
// ended on the spot by the signal such a write raises.
TEST_F(Session, TheSignalOfAWriteToABrokenConnectionEndsNothing)
{
    Start({Song("Kept", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Kept"));
    kill(player->Pid(), SIGPIPE);
    EXPECT_FALSE(WaitFor([&] { return !player->Alive(); }, 2s)) << "the program ended at once";
    EXPECT_TRUE(player->Terminate()) << "SIGTERM did not end the program by itself";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Kept.flac"), std::string::npos);
}

// How Qt is set up to log and to run its event loop: the end by a lost
// display holds whatever the setup.
struct QtSetup {
    const char* name;
    Environment environment;
    // The rules file in the user's configuration, none when empty.
    const char* rulesFile;
    // Whether the rules let Qt's warnings through to the terminal.
    bool warningsShown;
};

const QtSetup kQtSetups[] = {
    {"AsInstalled", {}, "", true},
    {"WarningsOffByVariable", {{"QT_LOGGING_RULES", "*.warning=false"}}, "", false},
    {"WarningsOffByFile", {}, "[Rules]\n*.warning=false\n", false},
    {"WarningsOffInQtsOwnLoop", {{"QT_LOGGING_RULES", "*.warning=false"}, {"QT_NO_GLIB", "1"}}, "", false},
};

void PrintTo(const QtSetup& setup, std::ostream* out) { *out << setup.name; }

class DisplayLoss : public ProgramTest, public testing::WithParamInterface<QtSetup> {};

// The program and Qt both look at the connection as the server goes: which
// of them finds it broken first varies from one run to the next, the more so
// on a loaded machine, and every order must keep the files.
constexpr int kDisplayLossRounds = 20;

// A session ended by stopping its X server: the program ends by itself,
// without a crash, and keeps the playlist and the settings changed in it
// (shuffle turned on, the volume turned down), as the end of the session by
// a signal keeps them; what the rules silenced stays silent.
TEST_P(DisplayLoss, TheXServerGoingAwayEndsTheProgramAndKeepsItsFiles)
{
    const QtSetup& setup = GetParam();
    environment = setup.environment;
    const std::filesystem::path configuration = home.Path() / "configuration";
    environment.push_back({"XDG_CONFIG_HOME", configuration.string()});
    if (*setup.rulesFile) {
        std::filesystem::create_directories(configuration / "QtProject");
        WriteBytes(configuration / "QtProject" / "qtlogging.ini", setup.rulesFile);
    }
    const std::vector<std::string> songs{Song("Left", 30).string(), Song("Behind", 30, 550).string()};
    for (int round = 0; round < kDisplayLossRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        if (round > 0) {
            ASSERT_NO_FATAL_FAILURE(NewDesktop());
        }
        for (const char* file : {"quorix.cfg", "Quorix.xpl", "output.txt"})
            std::filesystem::remove(home.Path() / file);
        ASSERT_NO_FATAL_FAILURE(Start(songs));
        ASSERT_TRUE(WaitTitle("Tester - Left"));
        ASSERT_EQ(Setting({"playback"}, "shuffle"), "false");
        ASSERT_EQ(Setting({"playback"}, "internal_volume"), "100");
        const Pixels volume = Grab(kVolumeBar);
        FocusMainWindow();
        screen->Chord("shift", "s");
        screen->Key("minus minus minus");
        // Keys are taken in turn: once the volume shows lower, shuffle is on.
        ASSERT_TRUE(WaitFor([&] { return Grab(kVolumeBar) != volume; }, 10s)) << "the volume did not change";
        desktop->EndServer();
        EXPECT_EQ(player->WaitExitStatus(), 1) << "the program did not end by itself";
        const std::string output = ReadBytes(home.Path() / "output.txt");
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        if (!setup.warningsShown) {
            EXPECT_EQ(output.find("X11 connection broke"), std::string::npos) << "a silenced warning was shown";
        }
        EXPECT_EQ(Setting({"playback"}, "shuffle"), "true") << "the settings changed in the session were not written";
        EXPECT_NE(Setting({"playback"}, "internal_volume"), "100") << "the volume was not written";
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Behind.flac"), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind("crashdump_", 0), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(QtSetups, DisplayLoss, testing::ValuesIn(kQtSetups),
                         [](const testing::TestParamInfo<QtSetup>& info) { return info.param.name; });

// "-exit" from a second start while the update of all songs (F5) works
// through a long list: the update ends at its next song, and the program
// ends without waiting for the rest of it, with its playlist saved.
TEST_F(Session, AnExitDuringTheUpdateOfAllSongsEndsPromptlyAndKeepsThePlaylist)
{
    // At least 5 ms a song: the whole update takes half a minute, far longer
    // than an end even on a loaded machine. The list loads unpaced.
    constexpr int kSongs = 6000;
    const std::filesystem::path tone = Song("Tone", 1);
    std::string list;
    for (int i = 0; i < kSongs; ++i) {
        const std::filesystem::path copy = music.Path() / ("Copy " + std::to_string(i) + ".flac");
        std::filesystem::create_hard_link(tone, copy);
        list += copy.string() + "\n";
    }
    const std::filesystem::path m3u = music.Path() / "Long.m3u";
    WriteBytes(m3u, list);
    WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n loading { load_timeout: 0; }\n}\n");
    Start({m3u.string()});
    ASSERT_TRUE(WaitRowsStill(120s));
    FocusMainWindow();
    screen->Key("F5");
    std::this_thread::sleep_for(1s);

    Child second = StartAgain({"-exit"});
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(player->WaitExit(30s)) << "the program did not end cleanly";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    EXPECT_LT(took, 20s) << "the end waited for the update";
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end cleanly";
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("Copy 0.flac"), std::string::npos);
    EXPECT_NE(kept.find("Copy " + std::to_string(kSongs - 1) + ".flac"), std::string::npos);
}

// A start whose playlist file yields nothing leaves its warning up: a second
// start's song is listed under it, and a second start's "-exit" ends the box
// with the program, as the end of the session does.
TEST_F(Session, AWarningLeftOpenHoldsBackNeitherASecondStartsSongNorItsExit)
{
    Start({(music.Path() / "Missing.m3u").string()});
    ASSERT_TRUE(WaitWindow("Warning", 60s)) << "no warning";
    const MainWindowArea firstRow{kPlaylistRows.x, kPlaylistRows.y, kPlaylistRows.width, kPlaylistRowHeight};
    ASSERT_EQ(Grab(firstRow).Colours(), 1u);
    EXPECT_TRUE(StartAgain({"-append=" + Song("Later", 30).string()}).WaitExit()) << "the second start did not end";
    EXPECT_TRUE(WaitFor([&] { return Grab(firstRow).Colours() > 1; }, 30s)) << "the song was not listed under the box";
    EXPECT_TRUE(StartAgain({"-exit"}).WaitExit()) << "the second start did not end";
    EXPECT_TRUE(player->WaitExit(60s)) << "the program stayed behind its box";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Later.flac"), std::string::npos);
}

// Shift+Delete asks whether the song's file is to be deleted; a "-exit" ends
// that box and the one its answer would open next (whether the song is to
// leave the list): the program ends, keeps its list, and the file stays.
TEST_F(Session, AnExitWhileTheDeleteQuestionIsOpenEndsTheProgramAndKeepsTheFile)
{
    const std::filesystem::path song = Song("Kept", 30);
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Kept"));
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    const size_t windows = OtherWindows().size();
    screen->Chord("shift", "Delete");
    ASSERT_TRUE(WaitFor([&] { return OtherWindows().size() > windows; })) << "Shift+Delete asked nothing";
    EXPECT_TRUE(StartAgain({"-exit"}).WaitExit()) << "the second start did not end";
    EXPECT_TRUE(player->WaitExit(60s)) << "the program stayed behind its boxes";
    EXPECT_TRUE(std::filesystem::exists(song)) << "the end deleted the file";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Kept.flac"), std::string::npos);
}

// Right-clicks that reach a main thread held up open menus one inside
// another; "-exit" and SIGTERM each close every one of them and end the
// program by itself.
TEST_F(Session, MenusOpenedOneInsideAnotherEndWithTheProgram)
{
    const struct {
        const char* name;
        std::function<void()> end;
    } ways[] = {
        {"-exit", [&] { EXPECT_TRUE(StartAgain({"-exit"}).WaitExit()) << "the second start did not end"; }},
        {"SIGTERM", [&] { player->Send(SIGTERM); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Start({Song("Kept", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Kept"));
        const size_t windows = OtherWindows().size();
        const ScreenWindow main = *MainWindow();
        // Stopped, the program reads the clicks only once it goes on.
        ASSERT_TRUE(player->Send(SIGSTOP));
        for (int click = 0; click < 4; ++click)
            screen->Click(main.x + kPlaylistSpace.x, main.y + kPlaylistSpace.y + 3 * click, 3);
        ASSERT_TRUE(player->Send(SIGCONT));
        ASSERT_TRUE(WaitFor([&] { return OtherWindows().size() >= windows + 2; }, 30s))
            << "no menu opened inside another";
        way.end();
        EXPECT_TRUE(player->WaitExit(60s)) << "the program stayed behind its menus";
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Kept.flac"), std::string::npos);
    }
}

}  // namespace
