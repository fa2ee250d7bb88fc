// "-exit" at the end of a line that the script runner carries out step by
// step (songs, a folder or a playlist file to load, a wait, a volume slide,
// a script file), handed over
// to a running player, to one with a box open, or given to the player's own
// start: the player ends once the work before the "-exit" is done, with its
// list and settings saved and status 0, and a start after it becomes the
// player.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Line { TwoSongs, Folder, ListFile, Wait, VolumeSlide, Script, TwoExits };
enum class Given { ToItsOwnStart, ToTheRunningPlayer, WithABoxOpen };

const char* const kLines[] = {"TwoSongs", "Folder", "ListFile", "Wait", "VolumeSlide", "Script", "TwoExits"};
const char* const kGiven[] = {"ToItsOwnStart", "ToTheRunningPlayer", "WithABoxOpen"};

void PrintTo(Line line, std::ostream* out)
{
    *out << kLines[static_cast<int>(line)];
}

void PrintTo(Given given, std::ostream* out)
{
    *out << kGiven[static_cast<int>(given)];
}

std::string Name(const testing::TestParamInfo<std::tuple<Line, Given>>& info)
{
    return std::string(kLines[static_cast<int>(std::get<0>(info.param))]) +
           kGiven[static_cast<int>(std::get<1>(info.param))];
}

class ExitInALine : public ProgramTest, public testing::WithParamInterface<std::tuple<Line, Given>> {
protected:
    struct Made {
        std::vector<std::string> arguments;
        std::vector<std::string> listed;  // what the saved list must hold
        std::string volume;               // the saved volume, when the line sets it
    };

    Made Make(Line line)
    {
        switch (line) {
        case Line::TwoSongs:
            return {{Song("First", 30).string(), Song("Second", 30, 550).string(), "-exit"},
                    {"First.flac", "Second.flac"},
                    ""};
        case Line::Folder: {
            Made made{{"-append=" + Album().string(), "-exit"}, {}, ""};
            for (int i = 1; i <= kAlbumSongs; ++i)
                made.listed.push_back(AlbumSong(i));
            return made;
        }
        case Line::ListFile: {
            // A list of a folder and a song of its own.
            const fs::path list = music.Path() / "Evening.m3u";
            WriteBytes(list, Album().string() + "\n" + Song("Encore", 30).string() + "\n");
            Made made{{"-append=" + list.string(), "-exit"}, {}, ""};
            for (int i = 1; i <= kAlbumSongs; ++i)
                made.listed.push_back(AlbumSong(i));
            made.listed.push_back("Encore.flac");
            return made;
        }
        case Line::Wait: return {{"-wait=1", "-exit"}, {}, ""};
        case Line::VolumeSlide: return {{"-volume_slide=0,1", "-exit"}, {}, "0"};
        case Line::Script: {
            const fs::path script = music.Path() / "Sleep timer.xrc";
            WriteBytes(script, "# a song, then a while, then the end\n-append=\"" + Song("Scripted", 30).string() +
                                   "\"\n-wait=1\n-exit\n");
            return {{"-execute=" + script.string()}, {"Scripted.flac"}, ""};
        }
        case Line::TwoExits: return {{"-wait=1", "-exit", "-exit"}, {}, ""};
        }
        return {};
    }

    // A folder of songs, more than the loader takes in before an end that
    // came at its first song.
    static constexpr int kAlbumSongs = 20;
    static std::string AlbumSong(int number)
    {
        return "Track " + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".flac";
    }
    fs::path Album()
    {
        // The slowest pace the settings allow, so that the songs come in a
        // good while apart, as on a loaded machine.
        WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n loading { load_timeout: 100; }\n}\n");
        const fs::path album = music.Path() / "Album";
        fs::create_directories(album);
        const fs::path song = Song("Track", 2);
        for (int i = 1; i <= kAlbumSongs; ++i)
            fs::copy_file(song, album / AlbumSong(i), fs::copy_options::overwrite_existing);
        fs::remove(song);
        return album;
    }

    // A start without arguments; Child stays where it was made.
    void StartNext(std::optional<Child>& next)
    {
        next.emplace(std::vector<std::string>{QUORIX_EXECUTABLE}, PlayerEnvironment(),
                     (home.Path() / "output-next.txt").string());
    }
};

TEST_P(ExitInALine, EndsThePlayerOnceTheWorkBeforeItIsDoneHavingSavedItsFiles)
{
    const auto [line, given] = GetParam();
    Made made = Make(line);
    // The start after the end: made while the player ends, it waits for the
    // end and becomes the player.
    std::optional<Child> next;
    if (given == Given::ToItsOwnStart) {
        // The first start, with no player running, is the player.
        Child own = StartAgain(made.arguments);
        EXPECT_EQ(own.WaitExitStatus(60s), 0) << "the player did not end";
        StartNext(next);
    } else {
        if (given == Given::WithABoxOpen) {
            Start({(music.Path() / "Missing.m3u").string()});
            ASSERT_TRUE(WaitWindow("Warning", 60s)) << "no box";
        } else {
            Start({Song("Resident", 60).string()});
            ASSERT_TRUE(WaitTitle("Tester - Resident"));
            made.listed.push_back("Resident.flac");
        }
        Child second = StartAgain(made.arguments);
        EXPECT_EQ(second.WaitExitStatus(60s), 0) << "the second start did not end with success";
        StartNext(next);
        EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the player did not end";
    }
    const std::string list = ReadBytes(home.Path() / "Quorix.xpl");
    for (const std::string& song : made.listed)
        EXPECT_NE(list.find(song), std::string::npos) << song << " is not in the saved list";
    const std::string volume = Setting({"playback"}, "internal_volume");
    EXPECT_FALSE(volume.empty()) << "the settings were not saved";
    if (!made.volume.empty()) {
        EXPECT_EQ(volume, made.volume) << "the player ended before the slide did";
    }

    ForgetMainWindow();
    EXPECT_TRUE(WaitFor([&] { return MainWindow().has_value(); }, 60s)) << "the start after the end shows no player";
    EXPECT_TRUE(next->Alive()) << "the start after the end did not become the player: " << next->WaitExitStatus(0s);
    EXPECT_TRUE(next->Terminate(60s));
}

INSTANTIATE_TEST_SUITE_P(LinesAndPlayers, ExitInALine,
                         testing::Combine(testing::Values(Line::TwoSongs, Line::Folder, Line::ListFile, Line::Wait,
                                                          Line::VolumeSlide, Line::Script, Line::TwoExits),
                                          testing::Values(Given::ToItsOwnStart, Given::ToTheRunningPlayer,
                                                          Given::WithABoxOpen)),
                         Name);

// A sleep timer (the user's close during its wait: BoxesHoldNothing_test).
using SleepTimer = ProgramTest;

// An end asked for from a terminal while a line waits: it ends the player at
// once, whatever the line that the runner carries (its own end after a
// sleep timer's wait, or none), with the player's files saved, and the start
// that asked ends with success.
TEST_F(SleepTimer, AnExitFromATerminalEndsThePlayerAtOnceWhateverLineTheRunnerCarries)
{
    const std::vector<std::string> lines[] = {{"-wait=90", "-exit"}, {"-wait=90", "-next"}};
    for (const std::vector<std::string>& line : lines) {
        SCOPED_TRACE(line[1]);
        for (const char* file : {"quorix.cfg", "Quorix.xpl"})
            fs::remove(home.Path() / file);
        Start({Song("Resident", 60).string()});
        ASSERT_TRUE(WaitTitle("Tester - Resident"));
        Child timer = StartAgain(line);
        EXPECT_EQ(timer.WaitExitStatus(60s), 0);
        ASSERT_TRUE(WaitShown("Executing", 30s)) << "the line does not run";
        Child ender = StartAgain({"-exit"});
        EXPECT_EQ(ender.WaitExitStatus(30s), 0) << "the end was not taken";
        EXPECT_EQ(player->WaitExitStatus(30s), 0) << "the player did not end";
        EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty()) << "the settings were not saved";
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Resident.flac"), std::string::npos);
        if (HasFailure())
            return;
    }
}

// A keyboard user stops a sleep timer: the runner's window takes the
// keyboard as it shows; Esc, or Enter or Space on its Stop button, stop the
// line (the window goes, the player plays on), and the next line is taken.
TEST_F(SleepTimer, AKeyboardUserStopsTheLineWithEscEnterOrSpace)
{
    Start({Song("Resident", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    for (const char* key : {"Escape", "Return", "space"}) {
        SCOPED_TRACE(key);
        Child timer = StartAgain({"-wait=90", "-exit"});
        EXPECT_EQ(timer.WaitExitStatus(60s), 0) << "the line was not taken";
        ASSERT_TRUE(WaitShown("Executing", 30s)) << "the line does not run";
        screen->Key(key);
        EXPECT_TRUE(WaitFor([&] { return !WaitWindow("Executing", 0s); }, 20s)) << key << " did not stop the line";
        EXPECT_TRUE(player->Alive()) << "the line went on to its end";
        if (HasFailure())
            return;
    }
}

// A sleep timer typed in a terminal: the runner's window shows without
// taking the keyboard from the terminal's window, so that the Return typed
// next for the shell stays there and the line runs on. The runner's close
// (its close button, Alt+F4, the desktop's Close) stops the line as Esc
// does: the window goes, and the player plays on without the line's end.
TEST_F(SleepTimer, TheRunnerLeavesAnotherProgramItsKeyboardAndItsCloseStopsTheLine)
{
    if (!OnPath("xmessage"))
        GTEST_SKIP() << "xmessage is not installed (tools/install-deps)";
    Start({Song("Resident", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    // Another program's window, as a terminal's, away from the player's.
    Child terminal({"xmessage", "-title", "Terminal", "-geometry", "+950+750", "quorix -wait=90 -exit"},
                   Environment{{"DISPLAY", desktop->display}});
    std::optional<ScreenWindow> shell;
    ASSERT_TRUE(WaitFor([&] { return (shell = screen->Find("Terminal")).has_value(); }, 30s)) << "no terminal";
    const auto runnerGone = [&] { return !WaitWindow("Executing", 0s); };
    // The close button at the frame's top right, from the window's right edge.
    constexpr int kCloseFromRight = 14, kCloseFromTop = 11;
    const struct {
        const char* name;
        std::function<void(const ScreenWindow&)> close;
    } closes[] = {
        {"its close button",
         [&](const ScreenWindow& runner) {
             screen->Click(runner.x + runner.width - kCloseFromRight, runner.y + kCloseFromTop);
         }},
        {"Alt+F4",
         [&](const ScreenWindow& runner) {
             // A click on its heading gives it the keyboard first.
             screen->Click(runner.x + runner.width / 2, runner.y + runner.height / 3);
             screen->Chord("alt", "F4");
         }},
        {"the desktop's Close", [&](const ScreenWindow& runner) { screen->Close(runner.id); }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.name);
        screen->Click(shell->x + shell->width / 2, shell->y + 8);
        ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == shell->id; })) << "the terminal did not take the keyboard";
        Child timer = StartAgain({"-wait=90", "-exit"});
        EXPECT_EQ(timer.WaitExitStatus(60s), 0) << "the line was not taken";
        const std::optional<ScreenWindow> runner = WaitShown("Executing", 30s);
        ASSERT_TRUE(runner) << "the line does not run";
        // What the desktop does as the window maps is done by now.
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(ActiveWindow(), shell->id) << "the runner took the keyboard from the terminal";
        screen->Key("Return");
        EXPECT_FALSE(WaitFor(runnerGone, 3s)) << "the Return typed in the terminal stopped the line";
        c.close(*runner);
        EXPECT_TRUE(WaitFor(runnerGone, 20s)) << "the close did not stop the line";
        EXPECT_FALSE(WaitFor([&] { return !player->Alive(); }, 3s)) << "the line went on to its end";
        if (HasFailure())
            return;
    }
}

}  // namespace
