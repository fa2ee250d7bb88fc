// A player keeps its program folder to itself through a lock file there; a
// start that cannot open that file cannot know the folder is free, and one
// whose folder is not fit to hold the player's files cannot start.

#include "tests/ReadOnlyFolder.h"
#include "tests/program/ProgramTest.h"

#include <system_error>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What stands in the program folder where the start needs something else,
// and the words that say so.
struct FolderRefusal {
    const char* name;
    const char* entry;
    bool entryIsFolder;  // else a file
    const char* says;
    bool display;
};

class ProgramFolder : public ProgramTest, public testing::WithParamInterface<FolderRefusal> {};

// The start says so (a box, or without a display standard error, at once)
// and fails, and writes nothing into the folder.
TEST_P(ProgramFolder, AStartWhoseFolderIsUnfitSaysSoFailsAndWritesNothing)
{
    const FolderRefusal c = GetParam();
    if (c.entryIsFolder)
        fs::create_directory(home.Path() / c.entry);
    else
        WriteBytes(home.Path() / c.entry, "not a folder");
    const fs::path output = home.Path() / "output-second.txt";
    Child start({QUORIX_EXECUTABLE, Song("Visitor").string()},
                c.display ? PlayerEnvironment() : EnvironmentWithoutDisplay(), output.string());
    if (c.display) {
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
                return box && before && box->x == before->x && box->y == before->y &&
                       screen->Grab(*box).Colours() > 1;
            },
            60s);
        ASSERT_TRUE(shown) << "no message; the start still runs: " << start.Alive();
        screen->Click(box->x + box->width / 2, box->y + box->height / 2);
        screen->Key("Return");
    }
    // Without a display nobody could answer a box: the start ends at once.
    EXPECT_EQ(start.WaitExitStatus(30s), 1) << "still runs: " << start.Alive();
    if (!c.display) {
        EXPECT_NE(ReadBytes(output).find(c.says), std::string::npos) << ReadBytes(output);
    }
    EXPECT_FALSE(fs::exists(home.Path() / "quorix.cfg"));
    EXPECT_FALSE(fs::exists(home.Path() / "Quorix.xpl"));
}

using UnwritableProgramFolder = ProgramTest;

// A program folder nobody may write: the folders beside the program cannot be
// made, and the start says which one and why, as the system gave it.
TEST_F(UnwritableProgramFolder, TheStartNamesTheFolderItCannotMakeAndTheSystemsReason)
{
    const ReadOnlyFolder locked(home.Path());
    if (!locked.Holds())
        GTEST_SKIP() << "no folder can be made read-only here";
    const fs::path output = music.Path() / "output.txt";
    Child start({QUORIX_EXECUTABLE, Song("Visitor").string()}, EnvironmentWithoutDisplay(), output.string());
    EXPECT_EQ(start.WaitExitStatus(30s), 1) << "still runs: " << start.Alive();
    const std::string says = "FATAL: Failed to create essential directory: '" + (home.Path() / "skins").string() +
                             "' (" + std::system_category().message(locked.Refusal()) + ")";
    EXPECT_NE(ReadBytes(output).find(says), std::string::npos) << ReadBytes(output);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProgramFolder,
    testing::Values(
        // A folder where the lock file belongs (a link or a file of another user alike).
        FolderRefusal{"LockFileAFolder", "Quorix.lock", true, "cannot tell whether another player runs", true},
        FolderRefusal{"LockFileAFolderWithoutDisplay", "Quorix.lock", true, "cannot tell whether another player runs",
                      false},
        // A file where the skins belong.
        FolderRefusal{"SkinsAFile", "skins", false, "is aspected to be a directory", true},
        FolderRefusal{"SkinsAFileWithoutDisplay", "skins", false, "is aspected to be a directory", false}),
    [](const testing::TestParamInfo<FolderRefusal>& info) { return std::string(info.param.name); });

}  // namespace
