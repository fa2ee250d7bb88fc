// Starts on X servers that no other program holds yet, as under xvfb-run,
// xinit, a kiosk session or a CI job, where the player is the server's first
// client: a server left by its last client resets, and refuses connections
// meanwhile.

#include "tests/program/ProgramTest.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class FreshServer : public ProgramTest {
protected:
    // The player's environment on the server of that display.
    Environment On(const std::string& display) const
    {
        Environment all = PlayerEnvironment();
        for (auto& [name, value] : all)
            if (name == "DISPLAY")
                value = display;
        return all;
    }
};

// Many starts, each on a server of its own with no other client, while the
// machine is busy: every one comes up (its main window's first frame is
// out) and ends with success at "-exit", and none leaves a crash report.
TEST_F(FreshServer, EveryStartComesUpAndEndsAtExit)
{
    // A loaded machine, as a CI runner's: the server's reset takes its time.
    Child busy({"sh", "-c", "while :; do :; done"}, {});
    const fs::path output = home.Path() / "output.txt";
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        const Desktop server(false);
        ASSERT_TRUE(server.ready) << server.problem;
        int marker[2] = {-1, -1};
        ASSERT_EQ(pipe2(marker, O_CLOEXEC), 0);
        Environment environment = On(server.display);
        environment.push_back({"QUORIX_FIRST_FRAME_FD", std::to_string(marker[1])});
        Child started({QUORIX_EXECUTABLE}, environment, output.string(), marker[1]);
        close(marker[1]);
        pollfd watch{marker[0], POLLIN, 0};
        char line[32];
        const bool shown = poll(&watch, 1, 120000) > 0 && read(marker[0], line, sizeof line) > 0;
        close(marker[0]);
        EXPECT_TRUE(shown) << "no first frame; still runs: " << started.Alive() << "\n" << ReadBytes(output);
        Child exit({QUORIX_EXECUTABLE, "-exit"}, On(server.display), output.string());
        EXPECT_EQ(exit.WaitExitStatus(60s), 0) << ReadBytes(output);
        EXPECT_EQ(started.WaitExitStatus(60s), 0) << ReadBytes(output);
    }
    for (const auto& entry : fs::directory_iterator(home.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("crashdump_", 0), std::string::npos) << entry.path();
}

}  // namespace
