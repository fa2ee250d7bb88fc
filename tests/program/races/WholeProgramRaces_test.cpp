// The whole program under ThreadSanitizer as a person runs it: on a desktop
// with a session bus, where Qt's D-Bus thread works beside ours, the player
// plays, takes the media keys' commands from the bus and ends, by `quorix
// -exit` or by the session's SIGTERM. A race the detector reports prints its
// report and makes the player exit with status 66: a run passes on neither.
// Reports come only now and then, so the run is made many times.

#include "tests/TestFiles.h"
#include "tests/program/SessionBus.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class WholeProgramRaces : public SessionBusTest, public testing::WithParamInterface<int> {};

TEST_P(WholeProgramRaces, APlayerOnTheSessionBusEndsWithoutARaceReported)
{
    // The desktop holds the media keys: the player offers its interface on the bus.
    for (const uint32_t key : kMediaKeys)
        screen->HoldKey(key);
    Start({Song("One", 30).string(), Song("Two", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - One", 60s)) << Title();
    ASSERT_TRUE(WaitFor([&] { return bus->PlayerOnTheBus(); }, 60s)) << "the player never came on the bus";
    for (const char* command : {"PlayPause", "PlayPause", "Next", "Previous", "Stop", "Play"}) {
        bus->PlayerCommand(command);
        bus->PlayerProperty("org.mpris.MediaPlayer2.Player", "PlaybackStatus");
    }
    EXPECT_TRUE(WaitTitle("Tester - One")) << Title();

    if (GetParam() % 2 == 0) {
        Child exit = StartAgain({"-exit"});
        EXPECT_EQ(exit.WaitExitStatus(120s), 0);
    } else {
        player->Send(SIGTERM);
    }
    // A main thread slowed past the watcher's wait ends the player by the
    // signal itself; what counts here is the detector's status.
    ASSERT_TRUE(WaitFor([&] { return !player->Alive(); }, 120s)) << "the player did not end";
    EXPECT_NE(player->WaitExitStatus(0s), 66);
    const std::string output = ReadBytes(home.Path() / "output.txt") + ReadBytes(home.Path() / "output-second.txt");
    EXPECT_EQ(output.find("WARNING: ThreadSanitizer"), std::string::npos) << output;
}

// Even runs end by `quorix -exit`, odd ones by SIGTERM.
INSTANTIATE_TEST_SUITE_P(Runs, WholeProgramRaces, testing::Range(0, 16));

}  // namespace
