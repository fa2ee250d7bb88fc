// A player keeps its program folder to itself through a lock file there; a
// start that cannot open that file cannot know the folder is free, and one
// whose folder is not fit to hold the player's files cannot start. A file of
// its own there that it cannot read is set aside, never saved over.

#include "tests/ReadOnlyFolder.h"
#include "tests/program/ProgramTest.h"

#include <system_error>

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
        const std::optional<ScreenWindow> box = WaitStartBox("Error", 60s);
        ASSERT_TRUE(box) << "no message; the start still runs: " << start.Alive();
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

class ProgramFiles : public ProgramTest {
protected:
    // One session: started with the arguments, ended by a second start's "-exit".
    void Session(const std::vector<std::string>& arguments)
    {
        Start(arguments);
        EXPECT_TRUE(StartAgain({"-exit"}).WaitExit()) << "the second start did not end";
        EXPECT_TRUE(player->WaitExit(60s)) << "the program did not end cleanly";
    }
};

// The settings and the playlist kept in a dotfiles folder, behind links
// (one absolute, one relative): the end's saves write where the links lead
// and the links stay.
TEST_F(ProgramFiles, FilesKeptBehindLinksAreSavedWhereTheyLead)
{
    Session({Song("First", 30).string()});
    const fs::path dotfiles = home.Path() / "dotfiles";
    fs::create_directory(dotfiles);
    fs::rename(home.Path() / "quorix.cfg", dotfiles / "quorix.cfg");
    fs::rename(home.Path() / "Quorix.xpl", dotfiles / "Quorix.xpl");
    fs::create_symlink(dotfiles / "quorix.cfg", home.Path() / "quorix.cfg");
    fs::create_symlink("dotfiles/Quorix.xpl", home.Path() / "Quorix.xpl");
    const std::string settings = ReadBytes(dotfiles / "quorix.cfg");
    // A blank line at the end, which a save does not write: the save shows in the file.
    WriteBytes(dotfiles / "quorix.cfg", settings + "\r\n");

    Session({Song("Linked", 30).string()});
    EXPECT_TRUE(fs::is_symlink(home.Path() / "quorix.cfg"));
    EXPECT_TRUE(fs::is_symlink(home.Path() / "Quorix.xpl"));
    const std::string saved = ReadBytes(dotfiles / "quorix.cfg");
    EXPECT_NE(saved, settings + "\r\n") << "the settings were not saved through the link";
    EXPECT_NE(saved.find("quorix_cfg"), std::string::npos) << saved;
    EXPECT_NE(ReadBytes(dotfiles / "Quorix.xpl").find("Linked.flac"), std::string::npos)
        << "the playlist was not saved through the link";
}

using SavedFiles = ProgramTest;

// The user's own saved list that the player may not read (a chmod gone
// wrong): set aside and named before anything is saved in its place.
TEST_F(SavedFiles, ASavedListThatCannotBeReadIsSetAsideAndNamedBeforeTheEndSaves)
{
    const auto one = Song("One", 30), two = Song("Two", 30, 550);
    Start({one.string(), two.string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    ASSERT_TRUE(player->Terminate());
    const fs::path saved = home.Path() / "Quorix.xpl";
    const std::string before = ReadBytes(saved);
    ASSERT_NE(before.find(two.string()), std::string::npos);

    fs::permissions(saved, fs::perms::none);
    fileRights = false;
    Start();
    ASSERT_TRUE(WaitShown(" Error", 60s)) << "the start said nothing of the saved list";
    screen->Key("Return");
    // A new list, which the end saves.
    const auto three = Song("Three", 30, 660);
    Child second = StartAgain({three.string()});
    EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
    ASSERT_TRUE(WaitTitle("Tester - Three")) << Title();
    ASSERT_TRUE(player->Terminate());

    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(home.Path()))
        if (entry.path().filename().string().starts_with("Quorix.xpl.bad-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the saved list was not set aside";
    fs::permissions(kept[0], fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(kept[0]), before);
    EXPECT_NE(ReadBytes(saved).find(three.string()), std::string::npos);
    const std::string log = ReadBytes(home.Path() / "Quorix.log");
    EXPECT_NE(log.find("'" + saved.string() + "' could not be read because the system could not open it (Permission "
                       "denied)."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("kept as '" + kept[0].string() + "'"), std::string::npos) << log;
}

// The one file beside the original whose name starts with the original's
// and ".bad-": where the start set it aside.
std::vector<fs::path> SetAside(const fs::path& original)
{
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(original.parent_path()))
        if (entry.path().filename().string().starts_with(original.filename().string() + ".bad-"))
            kept.push_back(entry.path());
    return kept;
}

// The settings and the formatters, each cut short at a line end (a copy or
// a sync that stopped): the start names each file and where it kept it in a
// box before its main window, the kept files are the cut files byte for
// byte, and what the end saves in their place never stands for them.
TEST_F(SavedFiles, SettingsAndFormattersCutShortAreSetAsideAndNamedInABox)
{
    Start();
    ASSERT_TRUE(player->Terminate());
    const fs::path settings = home.Path() / "quorix.cfg", formatters = home.Path() / "quorix_formater.cfg";
    ASSERT_EQ(Setting({"playback"}, "shuffle"), "false");
    // The user's own setting, and a cut at the end of a block after it.
    std::string mine = ReadBytes(settings);
    mine.replace(mine.find("false;", mine.find("\t\tshuffle:")), 5, "true");
    const std::string cutSettings = mine.substr(0, mine.find("\talpha_splash\r\n"));
    ASSERT_EQ(cutSettings.substr(cutSettings.size() - 5), "}\r\n\r\n");
    const std::string written = ReadBytes(formatters);
    const std::string cutFormatters = written.substr(0, written.find("\t\titem_05"));
    ASSERT_LT(cutFormatters.size(), written.size());
    WriteBytes(settings, cutSettings);
    WriteBytes(formatters, cutFormatters);

    Launch();
    for (const char* box : {" Warning", " Error"}) {
        const std::optional<ScreenWindow> shown = WaitStartBox(box, 60s);
        ASSERT_TRUE(shown) << "the start showed no box for the cut files: " << box;
        screen->Click(shown->x + shown->width / 2, shown->y + shown->height / 2);
        screen->Key("Return");
    }
    WaitMainWindow();
    ASSERT_TRUE(player->Terminate());

    const std::vector<fs::path> keptSettings = SetAside(settings), keptFormatters = SetAside(formatters);
    ASSERT_EQ(keptSettings.size(), 1u) << "the cut settings were not set aside";
    ASSERT_EQ(keptFormatters.size(), 1u) << "the cut formatters were not set aside";
    EXPECT_EQ(ReadBytes(keptSettings[0]), cutSettings);
    EXPECT_EQ(ReadBytes(keptFormatters[0]), cutFormatters);
    // The defaults saved in the settings' place; none in the formatters' until the user saves them.
    EXPECT_EQ(Setting({"playback"}, "shuffle"), "false");
    EXPECT_FALSE(fs::exists(formatters));
    const std::string log = ReadBytes(home.Path() / "Quorix.log");
    for (const auto& [file, kept] : {std::pair{settings, keptSettings[0]}, std::pair{formatters, keptFormatters[0]}}) {
        EXPECT_NE(log.find("'" + file.string() + "'"), std::string::npos) << log;
        EXPECT_NE(log.find("kept as '" + kept.string() + "'"), std::string::npos) << log;
    }
}

}  // namespace
