// A line handed over while a box shows, one of the start's (a database set
// aside, a plug-in that crashed the last session) or a file dialog's own
// (whether to replace a file, a file not found), is taken and carried out
// before its sender ends with success: "-exit" ends the player, the box
// answered as cancelled, with its files written; a song is listed. The X
// server's loss under a box of the start ends the player as any loss of the
// display does, without a crash.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Box { StartDatabase, StartPluginCrash, SaveDialogReplace, LoadDialogNotFound };
enum class Line { Exit, Song };

// What the caption of the box holds: a box of the start, or the file dialog's
// title, which its own boxes share.
const char* Caption(Box box)
{
    switch (box) {
    case Box::StartDatabase: return " Error";
    case Box::StartPluginCrash: return " Warning";
    case Box::SaveDialogReplace: return "Save Playlist";
    case Box::LoadDialogNotFound: return "Load Playlist";
    }
    return "";
}

bool AtStart(Box box) { return box == Box::StartDatabase || box == Box::StartPluginCrash; }

class BoxTest : public ProgramTest {
protected:
    // The program's windows whose name holds the text, on the whole screen:
    // while the start shows a box, the player has no main window yet.
    std::vector<ScreenWindow> Named(const std::string& text)
    {
        std::vector<ScreenWindow> found;
        for (const ScreenWindow& window : screen->Windows())
            if (window.name.find(text) != std::string::npos && window.name != "Openbox")
                found.push_back(window);
        return found;
    }

    // Until `count` windows with the caption stand drawn and still.
    bool WaitStill(const std::string& caption, size_t count, std::chrono::seconds limit = 60s)
    {
        std::vector<ScreenWindow> before;
        return WaitFor(
            [&] {
                const std::vector<ScreenWindow> now = Named(caption);
                const bool still = now.size() == count && before.size() == count &&
                                   std::equal(now.begin(), now.end(), before.begin(), [](auto& a, auto& b) {
                                       return a.id == b.id && a.x == b.x && a.y == b.y;
                                   });
                before = now;
                std::this_thread::sleep_for(200ms);
                return still && screen->Grab(now.back()).Colours() > 1;
            },
            limit);
    }

    // The player started with the box up: a start's box before any other
    // window, a file dialog's box over the player's list of one song.
    void ShowBox(Box box)
    {
        if (AtStart(box)) {
            if (box == Box::StartDatabase) {
                WriteBytes(home.Path() / "Quorix.xdb", "not a database at all");
            } else {
                const fs::path plugins = home.Path() / "plugins";
                fs::create_directories(plugins);
                fs::permissions(plugins, fs::perms(0755));
                fs::copy_file(QUORIX_CRASHING_PLUGIN, plugins / "xvf_crashed.so");
                // As the crash of the last session left it.
                WriteBytes(home.Path() / "plugin_starting", "xvf_crashed.so\n");
            }
            player.emplace(std::vector<std::string>{QUORIX_EXECUTABLE}, PlayerEnvironment(),
                           (home.Path() / "output.txt").string());
            ASSERT_TRUE(WaitStill(Caption(box), 1)) << "the start showed no box; it runs: " << player->Alive();
            return;
        }
        Start({Song("Kept", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Kept"));
        FocusMainWindow();
        screen->Chord("alt", box == Box::SaveDialogReplace ? "s" : "l");
        ASSERT_TRUE(WaitShown(Caption(box))) << "no file dialog";
        screen->Type(box == Box::SaveDialogReplace ? Existing().string() : (music.Path() / "Missing.xpl").string());
        // Return may first only close the completion the name brought up.
        for (int key = 0; key < 3 && Named(Caption(box)).size() < 2; ++key) {
            screen->Key("Return");
            WaitFor([&] { return Named(Caption(box)).size() >= 2; }, 3s);
        }
        ASSERT_TRUE(WaitStill(Caption(box), 2)) << "the file dialog showed no box of its own";
    }

    // A list the Save dialog is told to write over.
    fs::path Existing() const { return music.Path() / "Existing.xpl"; }
};

struct LineCase {
    const char* name;
    Box box;
    Line line;
};

class LinesUnderBoxes : public BoxTest, public testing::WithParamInterface<LineCase> {};

TEST_P(LinesUnderBoxes, AreCarriedOutBeforeTheirSenderSucceeds)
{
    const LineCase c = GetParam();
    const std::string existing = "#XPL kept as it was\n";
    WriteBytes(Existing(), existing);
    ASSERT_NO_FATAL_FAILURE(ShowBox(c.box));
    // What the end writes is there once "-exit" returns, not later.
    fs::remove(home.Path() / "quorix.cfg");

    const fs::path visitor = Song("Visitor", 30, 660);
    Child sender = StartAgain(c.line == Line::Exit ? std::vector<std::string>{"-exit"}
                                                   : std::vector<std::string>{visitor.string()});
    // Beyond the minute a sender waits for the taking, and its box after.
    ASSERT_EQ(sender.WaitExitStatus(90s), 0) << "the sender did not succeed; the player runs: " << player->Alive();
    if (c.line == Line::Exit) {
        EXPECT_TRUE(fs::exists(home.Path() / "quorix.cfg")) << "the sender returned before the end's saves";
        EXPECT_TRUE(WaitFor([&] { return !player->Alive(); }, 10s)) << "the player runs on after -exit returned";
        EXPECT_EQ(player->WaitExitStatus(1s), 0);
        if (!AtStart(c.box)) {
            EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Kept.flac"), std::string::npos);
        }
    } else {
        if (AtStart(c.box)) {
            // The box stays for the user, the start after it takes the song.
            EXPECT_TRUE(player->Alive());
            const std::vector<ScreenWindow> box = Named(Caption(c.box));
            ASSERT_EQ(box.size(), 1u) << "the box went without an answer";
            screen->Click(box[0].x + box[0].width / 2, box[0].y + box[0].height / 2);
            screen->Key("Return");
        }
        // A single song replaces the list and plays.
        EXPECT_TRUE(WaitTitle("Tester - Visitor", 60s)) << Title();
        EXPECT_TRUE(StartAgain({"-exit"}).WaitExit(90s)) << "the player did not end";
        EXPECT_TRUE(WaitFor([&] { return !player->Alive(); }, 10s));
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Visitor.flac"), std::string::npos)
            << "the song handed over was not listed";
    }
    EXPECT_EQ(ReadBytes(Existing()), existing) << "the box was answered as replacing the file";
    for (const auto& entry : fs::directory_iterator(home.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("crashdump_", 0), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    BoxesAndLines, LinesUnderBoxes,
    testing::Values(LineCase{"ExitUnderTheStartsDatabaseBox", Box::StartDatabase, Line::Exit},
                    LineCase{"SongUnderTheStartsDatabaseBox", Box::StartDatabase, Line::Song},
                    LineCase{"ExitUnderTheStartsPluginWarning", Box::StartPluginCrash, Line::Exit},
                    LineCase{"SongUnderTheStartsPluginWarning", Box::StartPluginCrash, Line::Song},
                    LineCase{"ExitUnderTheSaveDialogsReplaceQuestion", Box::SaveDialogReplace, Line::Exit},
                    LineCase{"SongUnderTheSaveDialogsReplaceQuestion", Box::SaveDialogReplace, Line::Song},
                    LineCase{"ExitUnderTheLoadDialogsFileNotFound", Box::LoadDialogNotFound, Line::Exit},
                    LineCase{"SongUnderTheLoadDialogsFileNotFound", Box::LoadDialogNotFound, Line::Song}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

class DisplayLossUnderAStartBox : public BoxTest, public testing::WithParamInterface<Box> {};

// Which of Qt and the program finds the connection gone first varies: a few
// rounds each.
constexpr int kLossRounds = 3;

TEST_P(DisplayLossUnderAStartBox, EndsThePlayerWithoutACrash)
{
    for (int round = 0; round < kLossRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        if (round > 0) {
            ASSERT_NO_FATAL_FAILURE(NewDesktop());
            for (const auto& entry : fs::directory_iterator(home.Path()))
                fs::remove_all(entry.path());
        }
        ASSERT_NO_FATAL_FAILURE(ShowBox(GetParam()));
        desktop->EndServer();
        EXPECT_EQ(player->WaitExitStatus(60s), 1) << "the player did not end by itself";
        const std::string output = ReadBytes(home.Path() / "output.txt");
        EXPECT_EQ(output.find("ERROR: "), std::string::npos) << output;
        for (const auto& entry : fs::directory_iterator(home.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind("crashdump_", 0), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(StartBoxes, DisplayLossUnderAStartBox,
                         testing::Values(Box::StartDatabase, Box::StartPluginCrash),
                         [](const testing::TestParamInfo<Box>& info) {
                             return info.param == Box::StartDatabase ? "Database" : "PluginCrash";
                         });

}  // namespace
