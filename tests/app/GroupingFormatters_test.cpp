/*
 * Tests how LoadGroupingFormatters fills a config tree from the formatter file, and what becomes
 * of that file. Each test brings the file into some state, loads it into a new tree, and then
 * looks at the tree through Item and Count, at the notices, and at the program folder. A missing
 * file is created with nine defaults, and a usable one is rewritten when its text or its mode is
 * not as the writer would leave it. One that cannot be read whole is moved aside under a ".bad-"
 * name while the defaults stand in, in memory only.
 */
#include "app/SettingsFiles.h"

#include "config/ConfigTree.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

CString FormatterFile()
{
    return CString((Home() / "quorix_formater.cfg").string());
}

// Builds the key with a two-digit number, so that item 3 and "name" give item_03:name, and returns
// the first part of that value as text.
std::string Item(CConfigTree& store, int i, const char* value)
{
    char path[96];
    std::snprintf(path, sizeof path, "quorix_grouping/formater/item_%02d:%s", i, value);
    return store.GetValue(path).GetVariant(0).GetCString().str();
}

int Count(CConfigTree& store)
{
    return store.GetValue("quorix_grouping:count").GetVariant(0).GetInt();
}

TEST(GroupingFormatters, MissingFileGetsTheNineDefaults)
{
    std::vector<StartNotice> notices;
    CConfigTree store;
    LoadGroupingFormatters(store, FormatterFile(), notices);
    ASSERT_EQ(Count(store), 9);
    // A missing file is the normal state at a first start, so the user is told nothing.
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Item(store, 0, "name"), "Artist - Album | Track - Title");
    EXPECT_EQ(Item(store, 0, "group_head"), "$avail(%artist;[Unknown Artist])$avail( - %album)");
    EXPECT_EQ(Item(store, 1, "group_head"),
              "$if(%source==Internet;#Internet;$if(%album==<?>;$avail(%artist);$avail(%artist;[Unknown Artist]))"
              "$avail( - %album))");
    EXPECT_EQ(Item(store, 2, "song_title"), "$avail(%simpletrack - )$avail(%artist - )%title");
    EXPECT_EQ(Item(store, 6, "group_head"), "$if(%favorite==true;Favorites;non Favorites)");
    EXPECT_EQ(Item(store, 8, "name"), "Directory | Artist - Album");
    EXPECT_EQ(Item(store, 8, "group_head"), "$filepath(R1)");

    // What was written reads back the same.
    CConfigTree again;
    LoadGroupingFormatters(again, FormatterFile(), notices);
    EXPECT_EQ(Count(again), 9);
    for (int i = 0; i < 9; ++i)
        for (const char* value : {"name", "group_head", "song_title"})
            EXPECT_EQ(Item(again, i, value), Item(store, i, value)) << i << value;
}

TEST(GroupingFormatters, ItemsWithAMissingValueAreDroppedAndTheRestRenumbered)
{
    std::vector<StartNotice> notices;
    // The middle item has no group_head. It is dropped, item_02 moves up to item_01, and the count
    // goes from 3 to 2.
    WriteBytes(Home() / "quorix_formater.cfg",
               "quorix_grouping {\n count: 3;\n formater {\n"
               "  item_00 { name: \"A\"; group_head: \"%album\"; song_title: \"%title\"; }\n"
               "  item_01 { name: \"B\"; song_title: \"%title\"; }\n"
               "  item_02 { name: \"C\"; group_head: \"%genre\"; song_title: \"%artist\"; }\n }\n}\n");
    CConfigTree store;
    LoadGroupingFormatters(store, FormatterFile(), notices);
    EXPECT_EQ(Count(store), 2);
    EXPECT_EQ(Item(store, 0, "name"), "A");
    EXPECT_EQ(Item(store, 1, "name"), "C");
    EXPECT_EQ(Item(store, 1, "group_head"), "%genre");
    CConfigTree saved;
    // A second load must find nothing more to drop.
    LoadGroupingFormatters(saved, FormatterFile(), notices);
    EXPECT_EQ(Count(saved), 2);
}

// Every start reads the file; it writes it only when it would change: what
// was read is not what the file holds, or others may read the file.
TEST(GroupingFormatters, AFileHoldingWhatWouldBeWrittenIsLeftAsItIs)
{
    std::vector<StartNotice> notices;
    const std::filesystem::path file = Home() / "quorix_formater.cfg";
    // The inode and the permission bits. A save puts a new file in place of the old one, so the
    // inode tells whether one took place even when the bytes are the same.
    const auto identity = [&] {
        struct stat status {};
        EXPECT_EQ(stat(file.c_str(), &status), 0);
        return std::make_pair(status.st_ino, status.st_mode & 0777);
    };
    {
        // This load creates the file, so from here on it holds what the writer itself would write.
        CConfigTree store;
        LoadGroupingFormatters(store, FormatterFile(), notices);
    }
    const auto written = identity();
    const std::string text = ReadBytes(file);
    {
        CConfigTree store;
        LoadGroupingFormatters(store, FormatterFile(), notices);
        EXPECT_EQ(Count(store), 9);
    }
    EXPECT_EQ(identity(), written);

    // The same formatters written another way: the file is written anew.
    WriteBytes(file, text + "\n\n");
    // For the owner alone, so that the two added line ends are the one reason left for writing the
    // file again.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto rewritten = identity();
    {
        CConfigTree store;
        LoadGroupingFormatters(store, FormatterFile(), notices);
    }
    EXPECT_NE(identity().first, rewritten.first);
    // The added line ends are gone: the text is back in the writer's own form.
    EXPECT_EQ(ReadBytes(file), text);

    // Readable by others: written anew, for the user alone.
    std::filesystem::permissions(file, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    {
        CConfigTree store;
        LoadGroupingFormatters(store, FormatterFile(), notices);
    }
    // The mode is narrowed although the text already was what would be written.
    EXPECT_EQ(identity().second, 0600u);
    EXPECT_EQ(ReadBytes(file), text);
}

TEST(GroupingFormatters, AFileThatDoesNotReadWholeIsKeptAndTheDefaultsStandInUnsaved)
{
    std::vector<StartNotice> notices;
    // One complete item, shared by the cases in which the count is the fault.
    const std::string items = " formater { item_00 { name: \"Mine\"; group_head: \"%album\"; song_title: \"%title\"; } }";
    struct Case {
        std::string file;
        const char* message;
    };
    // The writer's own file of the nine defaults, cut after its fifth item:
    // where the cut fell, and with its blocks closed by hand.
    std::string written;
    {
        CConfigTree defaults;
        LoadGroupingFormatters(defaults, FormatterFile(), notices);
        written = ReadBytes(Home() / "quorix_formater.cfg");
    }
    // Items are numbered from 00, so cutting before item_05 leaves five of them, item_00 to
    // item_04, under a count that still says 9.
    const std::string fiveItems = written.substr(0, written.find("\titem_05"));
    // Each message is searched for within the notice. The cut file is recognised by its open
    // block; with the blocks closed by hand, it is the count of 9 that gives it away, and the
    // first item not there is named. A count must be a whole number in range and written as one:
    // the quoted "1" is refused just like 1.5, -5 and 5000. An empty file is treated as one whose
    // count is missing, not as an empty list.
    const std::vector<Case> cases = {
        {fiveItems, "the file ends inside the block 'quorix_grouping/formater': it was cut short"},
        {fiveItems + "\t}\r\n}\r\n", "quorix_grouping:count: 9 formatters, but the file does not hold item_05"},
        {"quorix_grouping { count: 2; formater { item_00 { name: ? } }",
         "The following errors occured while loading 'QuorixFormater.cfg':\n\n"},
        {"quorix_grouping { count: -5;" + items + " }", "quorix_grouping:count: '-5' is not a number of formatters"},
        {"quorix_grouping { count: 5000;" + items + " }", "'5000' is not a number of formatters"},
        {"quorix_grouping { count: \"1\";" + items + " }", "'1' is not a number of formatters"},
        {"quorix_grouping { count: 1.5;" + items + " }", "'1.5' is not a number of formatters"},
        {"quorix_grouping {" + items + " }", "'(missing)' is not a number of formatters"},
        {"", "'(missing)' is not a number of formatters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Removes what the previous case left, above all its kept copy, which would otherwise be
        // counted again below.
        for (const auto& entry : std::filesystem::directory_iterator(Home()))
            std::filesystem::remove(entry.path());
        notices.clear();
        WriteBytes(Home() / "quorix_formater.cfg", c.file);
        CConfigTree store;
        LoadGroupingFormatters(store, FormatterFile(), notices);

        // Told once, with where the file was kept.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, StartNotice::Kind::ErrorTopmost);
        const std::string said = notices[0].text.str();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_NE(said.find("was kept as"), std::string::npos) << said;
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Home()))
            if (entry.path().filename().string().rfind("quorix_formater.cfg.bad-", 0) == 0) {
                // The copy must hold the user's text byte for byte, since it is all that is left
                // of it.
                EXPECT_EQ(ReadBytes(entry.path()), c.file);
                ++kept;
            }
        EXPECT_EQ(kept, 1);

        // The defaults stand in, and no automatic save writes them.
        EXPECT_EQ(Count(store), 9);
        EXPECT_EQ(Item(store, 0, "name"), "Artist - Album | Track - Title");
        // The damaged file was moved, not copied, so its name is free until something is saved.
        EXPECT_FALSE(std::filesystem::exists(Home() / "quorix_formater.cfg"));
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(std::filesystem::exists(Home() / "quorix_formater.cfg"));

        // Until the user saves formatters.
        store.HoldSaves(false);
        EXPECT_TRUE(store.Save());
        EXPECT_NE(ReadBytes(Home() / "quorix_formater.cfg").find("count: 9;"), std::string::npos);
    }
}

// A name that holds no file to read is kept aside as the file would be,
// and named with the system's reason, not taken for no formatters.
TEST(GroupingFormatters, ANameThatHoldsNoReadableFileIsKeptWithTheReason)
{
    namespace fs = std::filesystem;
    const fs::path file = Home() / "quorix_formater.cfg";
    // Three things that can bear the file's name without being readable as a file. The link points
    // to its own name, so following it never arrives anywhere. A plain open of the FIFO would wait
    // for a writer, so it has to be recognised by its type, and its reason is not one of the
    // system's error texts.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a folder", [&] { fs::create_directory(file); }, " (Is a directory)."},
        {"a looping link", [&] { fs::create_symlink("quorix_formater.cfg", file); },
         " (Too many levels of symbolic links)."},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, " (it is no regular file)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(Home()))
            fs::remove_all(entry.path());
        c.make();
        std::vector<StartNotice> notices;
        CConfigTree store;
        LoadGroupingFormatters(store, FormatterFile(), notices);
        ASSERT_EQ(notices.size(), 1u);
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means that the notice begins with this text.
        EXPECT_EQ(notices[0].text.str().rfind("The following errors occured while loading '" + file.string() +
                                                  "':\n\nThe file could not be read" + c.why,
                                              0),
                  0u)
            << notices[0].text.str();
        EXPECT_NE(notices[0].text.str().find("was kept as"), std::string::npos) << notices[0].text.str();
        EXPECT_EQ(Count(store), 9);
        // Asks about the name itself without following it: following the looping link would end in
        // an error instead of an answer.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    }
}

// The child's half of the test below. It is disabled so that a normal run passes over it, and it
// is started by name in a process of its own, because giving up root cannot be undone.
TEST(GroupingFormattersChild, DISABLED_LoadAsAnotherUser)
{
    std::vector<StartNotice> notices;
    // The child's own start of a test sets QUORIX_HOME to a new folder; this points it back to the
    // parent's, where the file is.
    setenv("QUORIX_HOME", quorix::test::Argument("QUORIX_TEST_FOLDER"), 1);
    // The group goes first, since after setuid the process no longer has the right to change it.
    // Code 9 tells a failed switch from a failed check, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0)
        _exit(9);
    CConfigTree store;
    LoadGroupingFormatters(store, FormatterFile(), notices);
    const std::string said = "The following errors occured while loading '" + FormatterFile().str() +
                             "':\n\nThe file could not be read (Permission denied).\n\nThe file was kept as '";
    // Leaves at once with the verdict as the exit code, without the test runner's report or
    // cleanup.
    _exit(notices.size() == 1 && notices[0].text.str().rfind(said, 0) == 0 && Count(store) == 9 ? 0 : 1);
}

// The user's own formatters file that the user may not read (a chmod gone
// wrong) is named with the system's reason; the user is another one than
// root, whom no mode keeps from reading.
TEST(GroupingFormatters, AFileTheUserMayNotReadIsNamedWithTheReason)
{
    std::vector<StartNotice> notices;
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    const std::string text = "quorix_grouping { count: 0; }";
    WriteBytes(Home() / "quorix_formater.cfg", text);
    // The other user gets the file, though with no mode bit set, and then the folder as well:
    // entering it and renaming the file inside it both need rights on the folder, not on the file.
    ASSERT_EQ(::chown((Home() / "quorix_formater.cfg").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((Home() / "quorix_formater.cfg").c_str(), 0), 0);
    ASSERT_EQ(::chown(Home().c_str(), 65534, 65534), 0);
    EXPECT_EQ(quorix::test::RunChild("GroupingFormattersChild.DISABLED_LoadAsAnotherUser",
                                     {"QUORIX_TEST_FOLDER=" + Home().string()}),
              0);
    int kept = 0;
    // The parent is still root, so it can read the kept file in spite of its mode and compare the
    // text.
    for (const auto& entry : std::filesystem::directory_iterator(Home()))
        if (entry.path().filename().string().rfind("quorix_formater.cfg.bad-", 0) == 0)
            kept += ReadBytes(entry.path()) == text;
    EXPECT_EQ(kept, 1);
}

}  // namespace
