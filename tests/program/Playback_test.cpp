// Playing songs as a person does: started with files, played through, paused,
// sought and turned down, with what the windows show meanwhile.

#include "tests/program/ProgramTest.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/platform/audiolib/Media.h"

#include <fstream>
#include <functional>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// The test's working folder while it lives: the starts made meanwhile are
// started there.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : m_before(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_before); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path m_before;
};

class Playback : public ProgramTest {
protected:
    // Until the playlist's row (from 0) shows an entry.
    bool Listed(int row)
    {
        return WaitFor(
            [&] {
                return Grab({kPlaylistRows.x, kPlaylistRows.y + row * kPlaylistRowHeight, kPlaylistRows.width,
                             kPlaylistRowHeight})
                           .Colours() > 1;
            },
            20s);
    }

    // Whether the playlist's row (from 0) shows nothing.
    bool RowEmpty(int row)
    {
        return Grab({kPlaylistRows.x, kPlaylistRows.y + row * kPlaylistRowHeight, kPlaylistRows.width,
                     kPlaylistRowHeight})
                   .Colours() == 1;
    }

    // A radio station on 127.0.0.1 that answers only once released.
    media::IcyServer::Options HeldStation()
    {
        media::IcyServer::Options options;
        options.body = ReadBytes(media::Mp3Of(media::Wav("radio.wav", "30.0 sine 440 vol 0.5"), "radio.mp3"));
        options.metaInterval = 8192;
        options.titles = {"Live Title"};
        options.bytesPerSecond = 16000;
        options.burst = 65536;
        options.hold = true;
        return options;
    }

    // The row of a station listed second: a click selects it, Return plays it.
    // The program gives a connect five seconds however long the station holds
    // its answer, so what a test does while it connects comes in the stroke of
    // keys that starts the connect, or waits on nothing but the station.
    static constexpr MainWindowPoint kStationRow{kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight * 3 / 2};

    // Started with the station: its connect is under way.
    void StartConnecting(media::IcyServer& server)
    {
        Start({server.Url()});
        ASSERT_TRUE(WaitFor([&] { return !server.Request().empty(); }, 30s)) << "the stream never connected";
    }

    // The names stand in the kept playlist in this order.
    void ExpectKeptInOrder(std::initializer_list<const char*> names)
    {
        const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
        size_t previous = 0;
        for (const char* name : names) {
            const size_t at = kept.find(name);
            ASSERT_NE(at, std::string::npos) << name << " is not in the playlist";
            EXPECT_GT(at, previous) << name << " is out of order";
            previous = at;
        }
    }
};

TEST_F(Playback, ThreeFilesFromTheCommandLinePlayThroughInOrderWithTheDisplayOnEachChange)
{
    Start({Song("First").string(), Song("Second", 2, 550).string(), Song("Third", 2, 660).string()});
    // The task bar's title follows the playing song.
    EXPECT_TRUE(WaitTitle("Tester - First"));
    // The on-screen display shows each new song in a band of its own.
    std::optional<ScreenWindow> display;
    ASSERT_TRUE(WaitFor([&] {
        for (const ScreenWindow& window : OtherWindows())
            if (window.name.find("AlphaSplash") != std::string::npos)
                display = window;
        return display.has_value();
    })) << "no on-screen display on the first song";
    EXPECT_GT(display->width, 400);
    // It fades in: text shows once it is up.
    EXPECT_TRUE(WaitFor([&] { return screen->Grab(*display).Colours() > 2; }, 10s)) << "the display shows no text";

    EXPECT_TRUE(WaitTitle("Tester - Second"));
    EXPECT_TRUE(WaitTitle("Tester - Third"));
    // The playlist loops by default: the first song comes round again.
    EXPECT_TRUE(WaitTitle("Tester - First"));

    // Three rows in the playlist, and nothing below them.
    EXPECT_TRUE(WaitRowsShown(3)) << RowsShown() << " rows shown";
}

// A song named by a path relative to the folder the player was started in
// is kept by its whole path: a session started elsewhere plays it again.
TEST_F(Playback, ASongGivenByARelativePathAtStartPlaysAgainInASessionStartedElsewhere)
{
    const std::filesystem::path song = Song("Near", 30);
    {
        const InFolder started(music.Path());
        Start({song.filename().string()});
    }
    ASSERT_TRUE(WaitTitle("Tester - Near")) << Title();
    ASSERT_TRUE(player->Terminate());
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find(song.string()), std::string::npos);

    const InFolder elsewhere(home.Path());
    Start();
    EXPECT_TRUE(WaitFor([&] { return TitleReads("Tester - Near") || TitleReads("(Paused) Tester - Near"); }))
        << Title();
}

// Lists saved by Windows editors begin with a byte-order mark: the first
// entry is kept, and the header is no song.
TEST_F(Playback, PlaylistsThatBeginWithAByteOrderMarkKeepTheirFirstEntry)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::filesystem::path m3u = music.Path() / "list.m3u", pls = music.Path() / "list.pls";
    WriteBytes(m3u, mark + "#EXTM3U\r\n#EXTINF:30,Tester - First\r\n" + Song("First", 30).string() +
                        "\r\n#EXTINF:30,Tester - Second\r\n" + Song("Second", 30, 550).string() + "\r\n");
    WriteBytes(pls, mark + "File1=" + Song("Third", 30, 660).string() + "\r\nFile2=" +
                        Song("Fourth", 30, 770).string() + "\r\n");
    Start({m3u.string(), pls.string()});
    EXPECT_TRUE(WaitTitle("Tester - First")) << Title();
    ASSERT_TRUE(Listed(3)) << "the fourth entry was not listed";
    ASSERT_TRUE(player->Terminate());
    ExpectKeptInOrder({"First.flac", "Second.flac", "Third.flac", "Fourth.flac"});
    EXPECT_EQ(ReadBytes(home.Path() / "Quorix.xpl").find("EXTM3U"), std::string::npos);
}

TEST_F(Playback, PauseSeekAndVolumeByButtonsAndKeys)
{
    Start({Song("Long", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Long"));

    Click(kPlayPauseButton);
    ASSERT_TRUE(WaitTitle("(Paused) Tester - Long")) << Title();
    // Paused, the time stands.
    const Pixels paused = Grab(kTimeText);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Grab(kTimeText), paused);

    // A seek while paused moves the time shown.
    screen->Key("Right Right Right");
    EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != paused; }, 10s)) << "the seek did not show";

    Click(kPlayPauseButton);
    EXPECT_TRUE(WaitTitle("Tester - Long"));
    const Pixels playing = Grab(kTimeText);
    EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != playing; }, 10s)) << "the time stands while playing";

    // The volume bar shows each step down, and the setting is kept.
    const Pixels loud = Grab(kVolumeBar);
    screen->Key("minus minus minus minus");
    EXPECT_TRUE(WaitFor([&] { return Grab(kVolumeBar) != loud; }, 10s)) << "the volume bar did not move";
    ASSERT_TRUE(player->Terminate());
    const std::string volume = Setting({"playback"}, "internal_volume");
    ASSERT_FALSE(volume.empty());
    EXPECT_LT(std::stoi(volume), 100);
}

TEST_F(Playback, TheVisualEffectsAnimateWhileASongPlaysAndStandWhenStopped)
{
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Tone"));
    const Pixels first = Grab(kVisualEffects);
    EXPECT_GT(first.Colours(), 1u) << "the panel is empty while a song plays";
    EXPECT_TRUE(WaitFor([&] { return Grab(kVisualEffects) != first; }, 10s)) << "the picture stands while playing";

    Click(kStopButton);
    ASSERT_TRUE(WaitTitle(kIdleTitle));
    // The falling bars settle within a moment, then stand.
    std::this_thread::sleep_for(3s);
    const Pixels stopped = Grab(kVisualEffects);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Grab(kVisualEffects), stopped);
}

TEST_F(Playback, AFolderIsAddedInTheOrderOfItsNamesWithItsSubFoldersInPlace)
{
    // Made in the order of their names, which a folder need not keep.
    const std::filesystem::path folder = music.Path() / "Album";
    std::filesystem::create_directories(folder / "Disc B");
    for (const char* name : {"02 Two", "08 Eight", "alpha", "01 Inner", "zulu"}) {
        const std::filesystem::path song = Song(name, 30);
        const std::filesystem::path into = std::string(name) == "01 Inner" ? folder / "Disc B" : folder;
        std::filesystem::rename(song, into / song.filename());
    }
    Start({folder.string()});
    EXPECT_TRUE(WaitTitle("Tester - 02 Two")) << Title();
    // All five listed before the list is kept.
    ASSERT_TRUE(Listed(4)) << "the fifth song was not listed";
    ASSERT_TRUE(player->Terminate());

    // Letters in either case sort as one, and the sub-folder's songs stand where its name does.
    ExpectKeptInOrder({"02 Two.flac", "08 Eight.flac", "alpha.flac", "Disc B/01 Inner.flac", "zulu.flac"});
}

// A folder and streams, given at the start and handed over by a second
// start, are listed in the order given: the folder's first song plays.
TEST_F(Playback, FoldersAndStreamsGivenAtStartOrHandedOverAreListedInTheirOrder)
{
    const auto folder = [&](const std::string& name, std::initializer_list<const char*> titles) {
        const std::filesystem::path path = music.Path() / name;
        std::filesystem::create_directories(path);
        for (const char* title : titles) {
            const std::filesystem::path song = Song(title, 30);
            std::filesystem::rename(song, path / song.filename());
        }
        return path.string();
    };
    Start({folder("First", {"A", "B"}), "http://127.0.0.1:9/first"});
    EXPECT_TRUE(WaitTitle("Tester - A")) << Title();
    Child second = StartAgain({"-append=" + folder("Second", {"C", "D"}), "-append=http://127.0.0.1:9/second"});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    ASSERT_TRUE(Listed(5)) << "the sixth entry was not listed";
    ASSERT_TRUE(player->Terminate());
    ExpectKeptInOrder({"First/A.flac", "First/B.flac", "127.0.0.1:9/first", "Second/C.flac", "Second/D.flac",
                       "127.0.0.1:9/second"});
}

// A stream that cannot be reached fails when the list's order comes to it
// and stays among the songs not yet drawn; with shuffle on, the songs that
// can play keep coming, round after round, and no error box shows.
TEST_F(Playback, ShuffleGoesOnWithThePlayableSongsWhenOnlyAFailedStreamIsLeftInItsRound)
{
    std::vector<std::string> arguments;
    for (const char* title : {"One", "Two", "Three", "Four", "Five"})
        arguments.push_back(Song(title, 30).string());
    arguments.push_back("http://127.0.0.1:9/live");
    Start(arguments);
    ASSERT_TRUE(WaitTitle("Tester - One"));
    for (const char* title : {"Two", "Three", "Four", "Five"}) {
        Click(kNextButton);
        ASSERT_TRUE(WaitTitle(std::string("Tester - ") + title));
    }
    Click(kNextButton);
    ASSERT_TRUE(WaitTitle(kIdleTitle)) << "the stream did not fail: " << Title();

    screen->Chord("shift", "s");
    std::this_thread::sleep_for(1s);
    // Every song played in the list's order: a round of five, and the next begins.
    std::string last;
    for (int next = 1; next <= 7; ++next) {
        Click(kNextButton);
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string title = Title();
                return title.rfind("Tester - ", 0) == 0 && title != last;
            },
            20s))
            << "Next " << next << " played no song: " << Title();
        last = Title();
    }
    for (const ScreenWindow& window : OtherWindows())
        EXPECT_EQ(window.name.find("Error"), std::string::npos) << "a box: " << window.name;
}

TEST_F(Playback, ATrackOfTheSecondOfTwoCueSheetsOverOneImagePlays)
{
    // A two-second tone as disc sectors, and two sheets over it, neither named as it is.
    const std::filesystem::path image = music.Path() / "image.bin";
    Output("sox -n -r 44100 -c 2 -b 16 -t raw '" + image.string() + "' synth 2 sine 440 >/dev/null 2>&1");
    ASSERT_TRUE(std::filesystem::exists(image));
    for (const char* sheet : {"first.cue", "second.cue"})
        std::ofstream(music.Path() / sheet) << "FILE \"image.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    environment = {{"QUORIX_CD_DRIVES", (music.Path() / "first.cue").string() + ":" + (music.Path() / "second.cue").string()}};
    Start({"CDA=1:0"});
    ASSERT_TRUE(WaitTitle("CDA[2] Track 01")) << Title();
    // The time moves on.
    const Pixels before = Grab(kTimeText);
    EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != before; }, 10s)) << "the track does not play";
}

// A radio server that takes its time to answer: the window takes a key while
// the stream connects, and the stream plays once the server answers (a
// window that answered only after the connect gave up would find it failed).
TEST_F(Playback, TheWindowAnswersWhileAStreamConnects)
{
    media::IcyServer server(HeldStation());
    Start({Song("First", 30).string(), server.Url()});
    ASSERT_TRUE(WaitTitle("Tester - First")) << Title();
    Click(kStationRow);
    const Pixels loud = Grab(kVolumeBar);
    screen->Key("Return minus minus minus minus");
    EXPECT_TRUE(WaitFor([&] { return Grab(kVolumeBar) != loud; }, 30s)) << "the volume bar did not move";
    ASSERT_TRUE(WaitFor([&] { return !server.Request().empty(); }, 30s)) << "the stream never connected";
    server.Release();
    EXPECT_TRUE(WaitTitle("Live Title [Test Radio]")) << Title();
}

// A pause given while a stream connects ends with the stop that ends the
// connect: the song played next plays. The play and the pause come in one
// stroke of keys.
TEST_F(Playback, APauseWhileAStreamConnectsEndsWithItsStop)
{
    media::IcyServer server(HeldStation());
    Start({Song("First", 30).string(), server.Url(), Song("Second", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - First")) << Title();
    Click(kStationRow);
    screen->Key("Return y");
    ASSERT_TRUE(WaitFor([&] { return Title().rfind("(Paused) ", 0) == 0; }, 30s)) << Title();
    EXPECT_FALSE(TitleReads("(Paused) Tester - First")) << "the pause took the song the stream replaces";
    EXPECT_TRUE(WaitFor([&] { return !server.Request().empty(); }, 30s)) << "the stream never connected";
    screen->Key("x");
    ASSERT_TRUE(WaitTitle(kIdleTitle)) << Title();
    EXPECT_TRUE(StartAgain({"-play=3"}).WaitExit());
    EXPECT_TRUE(WaitTitle("Tester - Second")) << Title();
    // The time moves on.
    const Pixels before = Grab(kTimeText);
    EXPECT_TRUE(WaitFor([&] { return Grab(kTimeText) != before; }, 10s)) << "the song does not play";
}

// Updating all songs, then removing them all, while a stream connects: the
// update and the removal each get the playlist, the window stays alive, and
// SIGTERM ends the program by itself with the emptied playlist kept.
TEST_F(Playback, UpdateAllThenRemoveAllWhileAStreamConnectsLeaveTheWindowAlive)
{
    media::IcyServer server(HeldStation());
    ASSERT_NO_FATAL_FAILURE(StartConnecting(server));
    ASSERT_FALSE(RowEmpty(0));
    FocusMainWindow();
    screen->Key("F5");
    std::this_thread::sleep_for(500ms);
    screen->Chord("alt", "r");
    std::this_thread::sleep_for(1s);
    screen->Key("Return");
    EXPECT_TRUE(WaitFor([&] { return RowEmpty(0); }, 10s)) << "the songs were not removed";
    ASSERT_TRUE(player->Terminate(30s)) << "SIGTERM did not end the program by itself";
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(ReadBytes(home.Path() / "Error.log").find("DeadLock"), std::string::npos);
}

// A dialog open while a stream connects holds up neither the stream, which
// starts under it, nor the loading of songs handed over meanwhile.
TEST_F(Playback, ADialogOpenedWhileAStreamConnectsHoldsUpNeitherTheStreamNorTheLoading)
{
    media::IcyServer server(HeldStation());
    Start({Song("First", 30).string(), server.Url()});
    ASSERT_TRUE(WaitTitle("Tester - First")) << Title();
    FocusMainWindow();
    screen->Chord("ctrl", "o");
    const auto options = WaitShown("Options");
    ASSERT_TRUE(options) << "the options dialog did not open";
    // Out of the way of the playlist's titles.
    screen->Run("xdotool windowmove " + std::to_string(options->id) + " 800 0");
    EXPECT_TRUE(StartAgain({"-play=2"}).WaitExit()) << "the second start did not end";
    ASSERT_TRUE(WaitFor([&] { return !server.Request().empty(); }, 30s)) << "the stream never connected";
    server.Release();
    EXPECT_TRUE(WaitTitle("Live Title [Test Radio]")) << Title();

    const MainWindowArea thirdTitle{kPlaylistRows.x, kPlaylistRows.y + 2 * kPlaylistRowHeight, 150, kPlaylistRowHeight};
    ASSERT_EQ(Grab(thirdTitle).Colours(), 1u);
    Child second = StartAgain({"-append=" + Song("Later", 30).string()});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    EXPECT_TRUE(WaitFor([&] { return Grab(thirdTitle).Colours() > 1; }, 20s))
        << "the song was not listed while the dialog stood";
    EXPECT_TRUE(WaitWindow("Options", 0ms)) << "the dialog went away";
    screen->Key("Escape");
}

// Closing the program while a stream connects ends it by itself, by each
// way of closing, with the playlist and the settings kept; how promptly is
// measured by the program benchmark.
TEST_F(Playback, ClosingWhileAStreamConnectsIsPromptAndKeepsThePlaylistAndTheSettings)
{
    const struct {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"-exit", [&] { EXPECT_TRUE(StartAgain({"-exit"}).WaitExit()); }},
        {"the close button", [&] { Click(kCloseButton); }},
        {"SIGTERM", [&] { player->EndsOn(SIGTERM, 0ms); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        std::filesystem::remove(home.Path() / "Quorix.xpl");
        std::filesystem::remove(home.Path() / "quorix.cfg");
        media::IcyServer server(HeldStation());
        ASSERT_NO_FATAL_FAILURE(StartConnecting(server));
        way.close();
        ASSERT_TRUE(WaitFor([&] { return !player->Alive(); }, 60s)) << "the program did not end";
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("127.0.0.1"), std::string::npos);
        EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty());
    }
}

}  // namespace
