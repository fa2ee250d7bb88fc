// The player's channels to later starts are shared memory in /dev/shm, which
// outlives a process that does not take it away: every end of the player
// takes it away, and a start after a player that was killed takes away what
// that one left.

#include "tests/program/ProgramTest.h"

#include <csignal>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SharedMemory : public ProgramTest {
protected:
    // The running player's memory in /dev/shm, as the lock files of its
    // named mappings in the runtime folder name it (after two bytes of their own).
    std::vector<fs::path> PlayersMemory()
    {
        std::vector<fs::path> memory;
        for (const auto& entry : fs::directory_iterator(runtime.Path() / "quorix"))
            if (const std::string note = ReadBytes(entry.path());
                entry.path().filename().string().rfind("map-", 0) == 0 && note.size() > 3)
                memory.push_back(fs::path("/dev/shm") / note.substr(3));
        return memory;
    }

    // A song plays; its three channels are there.
    std::vector<fs::path> StartPlaying()
    {
        Start({Song("Resident", 30).string()});
        EXPECT_TRUE(WaitTitle("Tester - Resident"));
        const std::vector<fs::path> memory = PlayersMemory();
        EXPECT_EQ(memory.size(), 3u);
        for (const fs::path& path : memory)
            EXPECT_TRUE(fs::exists(path)) << path;
        return memory;
    }

    static void ExpectGone(const std::vector<fs::path>& memory)
    {
        for (const fs::path& path : memory)
            EXPECT_FALSE(fs::exists(path)) << path << " was left behind";
    }
};

enum class End { ExitLine, Signal, DisplayLoss, SignalWhileStuckInAPlugin };

struct EndCase {
    const char* name;
    End end;
};

class EveryEnd : public SharedMemory, public testing::WithParamInterface<EndCase> {};

TEST_P(EveryEnd, TakesThePlayersSharedMemoryAway)
{
    const EndCase c = GetParam();
    if (c.end == End::SignalWhileStuckInAPlugin) {
        const fs::path plugins = home.Path() / "plugins";
        fs::create_directories(plugins);
        fs::copy_file(QUORIX_LOOPING_PLUGIN, plugins / "xvf_loops.so");
        WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n xvf { mode: 4; }\n}\n");
        environment.push_back({"XVF_FIXTURE_LOG", (home.Path() / "calls.log").string()});
    }
    const std::vector<fs::path> memory = StartPlaying();
    switch (c.end) {
    case End::ExitLine: {
        Child ender = StartAgain({"-exit"});
        EXPECT_EQ(ender.WaitExitStatus(60s), 0);
        EXPECT_EQ(player->WaitExitStatus(60s), 0);
        break;
    }
    case End::Signal: EXPECT_TRUE(player->Terminate(60s)); break;
    case End::DisplayLoss:
        desktop->EndServer();
        EXPECT_EQ(player->WaitExitStatus(60s), 1) << "the program did not end by itself";
        break;
    case End::SignalWhileStuckInAPlugin:
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(home.Path() / "calls.log").find(":frame ") != std::string::npos; },
                            60s))
            << "the plug-in never drew";
        EXPECT_TRUE(player->EndsOn(SIGTERM, 30s)) << "SIGTERM did not end the program";
        break;
    }
    ExpectGone(memory);
}

INSTANTIATE_TEST_SUITE_P(Ends, EveryEnd,
                         testing::Values(EndCase{"ExitLine", End::ExitLine}, EndCase{"Signal", End::Signal},
                                         EndCase{"DisplayLoss", End::DisplayLoss},
                                         EndCase{"SignalWhileStuckInAPlugin", End::SignalWhileStuckInAPlugin}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A killed player leaves its memory: the next start in the same runtime
// folder takes it away, whether it only ends the player (there is none) or
// becomes the player.
class AfterAKill : public SharedMemory, public testing::WithParamInterface<bool> {};

TEST_P(AfterAKill, TheNextStartTakesTheDeadPlayersMemoryAway)
{
    const bool onlyExit = GetParam();
    const std::vector<fs::path> memory = StartPlaying();
    ASSERT_TRUE(player->EndsOn(SIGKILL, 30s));
    for (const fs::path& path : memory)
        ASSERT_TRUE(fs::exists(path)) << path;
    if (onlyExit) {
        Child ender = StartAgain({"-exit"});
        EXPECT_EQ(ender.WaitExitStatus(60s), 0);
    } else {
        ForgetMainWindow();
        Start({});
    }
    ExpectGone(memory);
}

INSTANTIATE_TEST_SUITE_P(Starts, AfterAKill, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Exit" : "Player"; });

}  // namespace
