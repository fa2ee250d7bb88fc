// A player keeps its program folder to itself through a lock file there; a
// start that cannot open that file cannot know the folder is free, and one
// whose folder is not fit to hold the player's files cannot start.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Where the start would show its windows: on the test's desktop, nowhere
// (no DISPLAY), or on a display that is gone (a DISPLAY left from a session
// that ended), which is met as none.
enum class Display { Shown, None, Gone };

// What stands in the program folder where the start needs something else,
// and the words that say so.
struct FolderRefusal {
    const char* name;
    const char* entry;
    bool entryIsFolder;  // else a file
    const char* says;
    Display display;
};

class ProgramFolder : public ProgramTest, public testing::WithParamInterface<FolderRefusal> {};

// The start says so (a box, or without a display standard error, at once)
// and fails, and writes nothing into the folder, no crash report either.
TEST_P(ProgramFolder, AStartWhoseFolderIsUnfitSaysSoFailsAndWritesNothing)
{
    const FolderRefusal c = GetParam();
    if (c.entryIsFolder)
        fs::create_directory(home.Path() / c.entry);
    else
        WriteBytes(home.Path() / c.entry, "not a folder");
    const fs::path output = home.Path() / "output-second.txt";
    const Environment environments[] = {PlayerEnvironment(), EnvironmentWithoutDisplay(), EnvironmentWithGoneDisplay()};
    Child start({QUORIX_EXECUTABLE, Song("Visitor").string()}, environments[static_cast<int>(c.display)],
                output.string());
    if (c.display == Display::Shown) {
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
    if (c.display != Display::Shown) {
        EXPECT_NE(ReadBytes(output).find(c.says), std::string::npos) << ReadBytes(output);
        EXPECT_NE(ReadBytes(output).find("no display found"), std::string::npos) << ReadBytes(output);
    }
    EXPECT_FALSE(fs::exists(home.Path() / "quorix.cfg"));
    EXPECT_FALSE(fs::exists(home.Path() / "Quorix.xpl"));
    for (const auto& entry : fs::directory_iterator(home.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("crashdump_", 0), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProgramFolder,
    testing::Values(
        // A folder where the lock file belongs (a link or a file of another user alike).
        FolderRefusal{"LockFileAFolder", "Quorix.lock", true, "cannot tell whether another player runs",
                      Display::Shown},
        FolderRefusal{"LockFileAFolderWithoutDisplay", "Quorix.lock", true, "cannot tell whether another player runs",
                      Display::None},
        FolderRefusal{"LockFileAFolderWithAGoneDisplay", "Quorix.lock", true,
                      "cannot tell whether another player runs", Display::Gone},
        // A file where the skins belong.
        FolderRefusal{"SkinsAFile", "skins", false, "is aspected to be a directory", Display::Shown},
        FolderRefusal{"SkinsAFileWithoutDisplay", "skins", false, "is aspected to be a directory", Display::None},
        FolderRefusal{"SkinsAFileWithAGoneDisplay", "skins", false, "is aspected to be a directory", Display::Gone}),
    [](const testing::TestParamInfo<FolderRefusal>& info) { return std::string(info.param.name); });

}  // namespace
