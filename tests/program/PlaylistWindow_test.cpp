// The playlist panel under the mouse and the keys: rows clicked, selected
// and removed, a rubber band drawn from below the rows, a row double-clicked
// to play, songs removed with their files, and the list kept as it was left.

#include "tests/ReadOnlyFolder.h"
#include "tests/program/ProgramTest.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class PlaylistWindow : public ProgramTest {
protected:
    // The rows the built-in skin's playlist has room for.
    static constexpr int kRowsInView = 40;

    MainWindowPoint Row(int row) const
    {
        return {kPlaylistRows.x + 60, kPlaylistRows.y + row * kPlaylistRowHeight + kPlaylistRowHeight / 2};
    }

    // Selects the first to the last of the rows, as a person does: a click and a click with Shift.
    void SelectRows(int last)
    {
        Click(Row(0));
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        screen->Run("xdotool mousemove --sync " + std::to_string(main->x + Row(last).x) + " " +
                    std::to_string(main->y + Row(last).y) + " keydown shift click 1 keyup shift");
    }

    // The program's message boxes bear its name and version alone (its other windows say more).
    std::vector<ScreenWindow> Boxes()
    {
        std::vector<ScreenWindow> boxes;
        for (const ScreenWindow& window : OtherWindows())
            if (window.name == std::string("Quorix v") + QUORIX_VERSION)
                boxes.push_back(window);
        return boxes;
    }

    // A box once it has drawn itself and stands still, as WaitShown.
    std::optional<ScreenWindow> WaitBox()
    {
        std::optional<ScreenWindow> before, now;
        const bool shown = WaitFor([&] {
            before = now;
            const std::vector<ScreenWindow> boxes = Boxes();
            now = boxes.empty() ? std::nullopt : std::optional<ScreenWindow>(boxes.back());
            std::this_thread::sleep_for(200ms);
            return before && now && before->id == now->id && before->x == now->x && before->y == now->y &&
                   screen->Grab(*now).Colours() > 1;
        }, 30s);
        return shown ? now : std::nullopt;
    }

    // The playlist's rows, all the window has room for.
    Pixels AllRows() { return Grab({kPlaylistRows.x, kPlaylistRows.y, kPlaylistRows.width, kRowsInView * kPlaylistRowHeight}); }

    // The rows, from 0, that look as they did in the picture of the empty list.
    std::vector<int> BlankRows(const Pixels& empty)
    {
        const Pixels now = AllRows();
        std::vector<int> blank;
        for (int row = 0; row < kRowsInView; ++row) {
            bool same = now.rgb.size() == empty.rgb.size();
            for (int y = row * kPlaylistRowHeight; same && y < (row + 1) * kPlaylistRowHeight; ++y)
                for (int x = 0; same && x < now.width; ++x)
                    same = now.At(x, y) == empty.At(x, y);
            if (same)
                blank.push_back(row);
        }
        return blank;
    }

    // Until no window of the program has this id.
    bool Closed(uint32_t id)
    {
        return WaitFor([&] {
            const std::vector<ScreenWindow> others = OtherWindows();
            return std::none_of(others.begin(), others.end(), [&](const ScreenWindow& w) { return w.id == id; });
        }, 10s);
    }
};

TEST_F(PlaylistWindow, RowsAreSelectedByClicksRemovedByTheKeyAndPlayedByADoubleClick)
{
    Start({Song("Alpha", 30).string(), Song("Beta", 30, 500).string(), Song("Gamma", 30, 600).string(),
           Song("Delta", 30, 700).string()});
    ASSERT_TRUE(WaitTitle("Tester - Alpha"));
    // The title may change before the list's first paint.
    ASSERT_TRUE(WaitRowsShown(4)) << RowsShown() << " rows shown";

    // A click selects a row: its band shows.
    const Pixels unselected = Grab(kPlaylistRows);
    Click(Row(1));
    ASSERT_TRUE(WaitFor([&] { return Grab(kPlaylistRows) != unselected; }, 10s)) << "the click selected nothing";
    // Shift extends the selection to the third row; Delete removes both.
    const auto main = MainWindow();
    screen->Run("xdotool mousemove --sync " + std::to_string(main->x + Row(2).x) + " " +
                std::to_string(main->y + Row(2).y) + " keydown shift click 1 keyup shift");
    screen->Key("Delete");
    EXPECT_TRUE(WaitRowsShown(2)) << RowsShown() << " rows shown";
    // What was "Delta" is now the second row.
    const MainWindowPoint second = Row(1);
    screen->DoubleClick(main->x + second.x, main->y + second.y);
    EXPECT_TRUE(WaitTitle("Tester - Delta")) << Title();

    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("Alpha.flac"), std::string::npos);
    EXPECT_NE(kept.find("Delta.flac"), std::string::npos);
    EXPECT_EQ(kept.find("Beta.flac"), std::string::npos);
    EXPECT_EQ(kept.find("Gamma.flac"), std::string::npos);
}

TEST_F(PlaylistWindow, ARubberBandFromBelowTheLastRowSelectsTheRowsItReaches)
{
    Start({Song("Alpha", 30).string(), Song("Beta", 30, 500).string(), Song("Gamma", 30, 600).string(),
           Song("Delta", 30, 700).string()});
    ASSERT_TRUE(WaitTitle("Tester - Alpha"));
    ASSERT_TRUE(WaitRowsShown(4)) << RowsShown() << " rows shown";

    // From the empty space up into the second row: the second to the last are taken.
    const auto main = MainWindow();
    const MainWindowPoint second = Row(1);
    screen->Drag(main->x + kPlaylistSpace.x, main->y + kPlaylistSpace.y, main->x + second.x, main->y + second.y);
    screen->Key("Delete");
    EXPECT_TRUE(WaitRowsShown(1)) << RowsShown() << " rows shown";

    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("Alpha.flac"), std::string::npos);
    for (const char* removed : {"Beta.flac", "Gamma.flac", "Delta.flac"})
        EXPECT_EQ(kept.find(removed), std::string::npos) << removed;
}

// Shift+Delete and Yes on songs of which two lie in a folder the user may
// not write: the third goes with its file; the two stay in the list and on
// disk, and one box names both with the system's reason.
TEST_F(PlaylistWindow, RemovingPhysicallyKeepsTheSongsWhoseFilesStayAndNamesThemInOneBox)
{
    const auto locked = music.Path() / "locked";
    std::filesystem::create_directories(locked);
    const auto first = locked / "First.flac", second = locked / "Second.flac";
    std::filesystem::rename(Song("First", 30), first);
    const auto gone = Song("Gone", 30, 500);
    std::filesystem::rename(Song("Second", 30, 600), second);
    const ReadOnlyFolder readOnly(locked);
    if (!readOnly.Holds())
        GTEST_SKIP() << "no folder can be made read-only here";
    environment.push_back({"XDG_DATA_HOME", (home.Path() / "data").string()});
    Start({first.string(), gone.string(), second.string()});
    ASSERT_TRUE(WaitTitle("Tester - First"));
    ASSERT_TRUE(WaitRowsShown(3)) << RowsShown() << " rows shown";

    SelectRows(2);
    screen->Key("shift+Delete");
    const auto question = WaitBox();
    ASSERT_TRUE(question) << "Shift+Delete asked nothing";
    screen->Key("Return");
    ASSERT_TRUE(Closed(question->id)) << "Return did not answer the question";
    const auto refusal = WaitBox();
    ASSERT_TRUE(refusal) << "the files that stayed were not named";
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    screen->Key("Return");
    ASSERT_TRUE(Closed(refusal->id)) << "the box stayed";
    EXPECT_FALSE(WaitFor([&] { return !Boxes().empty(); }, 2s)) << "a second box came";
    EXPECT_TRUE(WaitRowsShown(2)) << RowsShown() << " rows shown";

    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("First.flac"), std::string::npos);
    EXPECT_NE(kept.find("Second.flac"), std::string::npos);
    EXPECT_EQ(kept.find("Gone.flac"), std::string::npos);
    const std::string log = ReadBytes(home.Path() / "Quorix.log");
    const std::string reason = "the system could not remove it (" +
                               std::system_category().message(readOnly.Refusal()) + ")";
    EXPECT_NE(log.find("These 2 files could not be removed"), std::string::npos) << log;
    for (const auto& path : {first, second})
        EXPECT_NE(log.find(path.string() + ": " + reason), std::string::npos) << log;
}

// Shift+Delete and Yes on songs whose paths run past 260 bytes: the one in a
// folder the user may write goes to the trash; the one in a folder nobody may
// write stays, and the box that names its whole path stays inside the screen.
TEST_F(PlaylistWindow, RemovingPhysicallyTakesSongsAtLongPathsAndItsBoxFitsTheScreen)
{
    const auto deep = music.Path() / std::string(120, 'a') / std::string(120, 'b');
    const auto locked = deep / "locked";
    std::filesystem::create_directories(locked);
    const auto kept = locked / "Kept.flac", gone = deep / "Gone.flac";
    std::filesystem::rename(Song("Kept", 30), kept);
    std::filesystem::rename(Song("Gone", 30, 500), gone);
    ASSERT_GE(gone.string().size(), 260u);
    const ReadOnlyFolder readOnly(locked);
    if (!readOnly.Holds())
        GTEST_SKIP() << "no folder can be made read-only here";
    environment.push_back({"XDG_DATA_HOME", (home.Path() / "data").string()});
    Start({kept.string(), gone.string()});
    ASSERT_TRUE(WaitTitle("Tester - Kept"));
    ASSERT_TRUE(WaitRowsShown(2)) << RowsShown() << " rows shown";

    SelectRows(1);
    screen->Key("shift+Delete");
    const auto question = WaitBox();
    ASSERT_TRUE(question) << "Shift+Delete asked nothing";
    screen->Key("Return");
    ASSERT_TRUE(Closed(question->id)) << "Return did not answer the question";
    const auto refusal = WaitBox();
    ASSERT_TRUE(refusal) << "the file that stayed was not named";
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_EQ(ReadBytes(home.Path() / "data/Trash/files/Gone.flac").substr(0, 4), "fLaC");
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_GE(refusal->x, 0);
    EXPECT_LE(refusal->x + refusal->width, 1280) << "the box is " << refusal->width << " wide";
    screen->Key("Return");
    ASSERT_TRUE(Closed(refusal->id)) << "the box stayed";
    EXPECT_TRUE(WaitRowsShown(1)) << RowsShown() << " rows shown";

    ASSERT_TRUE(player->Terminate());
    const std::string log = ReadBytes(home.Path() / "Quorix.log");
    EXPECT_NE(log.find("This file could not be removed"), std::string::npos) << log;
    EXPECT_NE(log.find(kept.string()), std::string::npos) << "the whole path is named";
    EXPECT_EQ(log.find("File name too long"), std::string::npos) << log;
}

// A folder appended to an empty list, at the default pace and at full
// speed, a few times over: every row the window has room for is drawn once
// the songs are in, with nothing done by the user.
TEST_F(PlaylistWindow, AFolderAppendedToAnEmptyListDrawsEveryRowInView)
{
    const std::filesystem::path album = music.Path() / "Album";
    std::filesystem::create_directories(album);
    const std::filesystem::path track = Song("Track", 30);
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Track %03d.flac", i);
        std::filesystem::create_hard_link(track, album / name);
    }
    const struct {
        const char* name;
        const char* settings;
    } paces[] = {
        {"the default pace", nullptr},
        {"full speed", "quorix_cfg {\n loading { load_timeout: 0; }\n}\n"},
    };
    for (const auto& pace : paces)
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(std::string(pace.name) + ", round " + std::to_string(round));
            std::filesystem::remove(home.Path() / "Quorix.xpl");
            std::filesystem::remove(home.Path() / "quorix.cfg");
            if (pace.settings)
                WriteBytes(home.Path() / "quorix.cfg", pace.settings);
            Start();
            // The pointer off the list: no hover paints a row.
            screen->Run("xdotool mousemove 1270 1010");
            // The empty list, once drawn: its background shows the skin's emblem.
            Pixels empty;
            ASSERT_TRUE(WaitFor([&] { return (empty = AllRows()).Colours() > 1; }, 30s)) << "the list was not drawn";
            EXPECT_TRUE(StartAgain({"-append=" + album.string()}).WaitExit()) << "the folder was not handed over";
            std::vector<int> blank;
            const bool drawn = WaitFor([&] { return (blank = BlankRows(empty)).empty(); }, 60s);
            std::string rows;
            for (int row : blank)
                rows += " " + std::to_string(row);
            ASSERT_TRUE(drawn) << "rows left blank:" << rows;
            ASSERT_TRUE(player->Terminate());
        }
}

// The size of the process's main stack in kB, as /proc tells it; 0 once it ended.
long MainStackKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmStk:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The arrange menu opened while a long list goes in (its storm of due
// timers and posted messages): the main thread's stack stays as small as
// without the menu, however long the menu stays open.
TEST_F(PlaylistWindow, TheArrangeMenuOpenedDuringALongAppendKeepsTheStackSmall)
{
    std::string songs;
    for (const char* title : {"One", "Two", "Three", "Four"})
        songs += Song(title, 30).string() + "\n";
    std::string text;
    for (int i = 0; i < 12500; ++i)
        text += songs;
    const std::filesystem::path list = music.Path() / "Long.m3u";
    WriteBytes(list, text);
    WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n loading { load_timeout: 0; }\n}\n");
    Start();
    FocusMainWindow();
    const size_t windows = OtherWindows().size();
    EXPECT_TRUE(StartAgain({"-append=" + list.string()}).WaitExit()) << "the list was not handed over";
    std::this_thread::sleep_for(1s);
    // A key pressed while the hand-over still brings the window forward may
    // go to the window that had the keyboard: pressed again, as a person would.
    bool opened = false;
    for (int press = 0; press < 3 && !opened; ++press) {
        screen->Key("s");
        opened = WaitFor([&] { return OtherWindows().size() > windows; }, 10s);
    }
    ASSERT_TRUE(opened) << "the arrange menu did not open";
    long largest = 0;
    for (int sample = 0; sample < 40; ++sample) {
        largest = std::max(largest, MainStackKb(player->Pid()));
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_LT(largest, 1024) << "the main thread's stack grew while the menu was open";
    ASSERT_TRUE(player->Alive());
    screen->Key("Escape");
}

}  // namespace
