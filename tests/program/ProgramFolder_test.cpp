// A player keeps its program folder to itself through a lock file there; a
// start that cannot open that file cannot know the folder is free.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

using ProgramFolder = ProgramTest;

// A folder where the lock file belongs (a link or a file of another user
// alike): the start says so and fails, and writes nothing into the folder.
TEST_F(ProgramFolder, AStartThatCannotOpenTheLockFileSaysSoAndWritesNothing)
{
    fs::create_directory(home.Path() / "Quorix.lock");
    Child start = StartAgain({Song("Visitor").string()});
    // The box is the start's only window, drawn and standing still.
    std::optional<ScreenWindow> box;
    const bool shown = WaitFor(
        [&] {
            const std::optional<ScreenWindow> before = box;
            box.reset();
            for (const ScreenWindow& window : screen->Windows())
                if (window.name.find("Error") != std::string::npos)
                    box = window;
            std::this_thread::sleep_for(200ms);
            return box && before && box->x == before->x && box->y == before->y && screen->Grab(*box).Colours() > 1;
        },
        60s);
    ASSERT_TRUE(shown) << "no message; the start still runs: " << start.Alive();
    screen->Click(box->x + box->width / 2, box->y + box->height / 2);
    screen->Key("Return");
    EXPECT_EQ(start.WaitExitStatus(30s), 1);
    EXPECT_FALSE(fs::exists(home.Path() / "quorix.cfg"));
    EXPECT_FALSE(fs::exists(home.Path() / "Quorix.xpl"));
}

}  // namespace
