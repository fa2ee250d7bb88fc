// "-exit" at the end of a line that the script runner carries out step by
// step (songs to load, a wait, a volume slide, a script file), handed over
// to a running player, to one with a box open, or given to the player's own
// start: the player ends once the work before the "-exit" is done, with its
// list and settings saved and status 0, and a start after it becomes the
// player.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Line { TwoSongs, Wait, VolumeSlide, Script, TwoExits };
enum class Given { ToItsOwnStart, ToTheRunningPlayer, WithABoxOpen };

const char* const kLines[] = {"TwoSongs", "Wait", "VolumeSlide", "Script", "TwoExits"};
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
                         testing::Combine(testing::Values(Line::TwoSongs, Line::Wait, Line::VolumeSlide,
                                                          Line::Script, Line::TwoExits),
                                          testing::Values(Given::ToItsOwnStart, Given::ToTheRunningPlayer,
                                                          Given::WithABoxOpen)),
                         Name);

// A sleep timer: while the line waits, the user's click on the main window's
// close button is refused, as it always was (the window is the script's
// until its line is over, or its Stop button ends it); the line's own
// "-exit" ends the player once the wait is over.
using SleepTimer = ProgramTest;

TEST_F(SleepTimer, TheUsersCloseDuringASleepTimersWaitIsRefusedAndTheTimerEndsThePlayer)
{
    Start({Song("Resident", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    Child timer = StartAgain({"-wait=20", "-exit"});
    EXPECT_EQ(timer.WaitExitStatus(60s), 0);
    ASSERT_TRUE(WaitShown("Executing", 30s)) << "the line does not run";
    Click(kCloseButton);
    EXPECT_FALSE(WaitFor([&] { return !player->Alive(); }, 5s)) << "the user's close was taken during the wait";
    EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the player did not end after the wait";
}

}  // namespace
