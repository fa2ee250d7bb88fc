// Saving the playlist (Alt+S) and exporting the selection to a playlist as a
// person does it: a name typed into the file dialog that would lead to an
// existing list asks first, and a list the user keeps stays byte for byte.

#include "tests/program/ClipboardOwner.h"
#include "tests/program/ProgramTest.h"

#include <cstring>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Command { SavePlaylist, ExportSelection };
enum Type { XPL, M3U, PLS };

struct NameCase {
    const char* typed;
    Type type;
    const char* written;  // the file the save writes
};

// Names typed without the type's extension, among them one that ends in
// another type's.
constexpr NameCase kNames[] = {
    {"Favourites", XPL, "Favourites.xpl"}, {"vol.1", XPL, "vol.1.xpl"}, {"mylist", M3U, "mylist.m3u"},
    {"vol.1", M3U, "vol.1.m3u"},           {"mylist", PLS, "mylist.pls"}, {"vol.1", PLS, "vol.1.pls"},
    {"link.m3u", XPL, "link.m3u.xpl"},
};

// The ways a person says no to the question.
constexpr const char* kRefusals[] = {"n", "Escape", "alt+F4"};

// The "Files of type" box of Qt's file dialog, from the dialog's bottom-left corner.
constexpr MainWindowPoint kFileTypeBox{312, -48};

class PlaylistSave : public ProgramTest, public testing::WithParamInterface<Command> {
protected:
    const char* Caption() const
    {
        return GetParam() == Command::SavePlaylist ? "Save Playlist" : "Export Selection";
    }

    std::vector<ScreenWindow> Named(const std::string& text)
    {
        std::vector<ScreenWindow> found;
        for (const ScreenWindow& window : OtherWindows())
            if (window.name.find(text) != std::string::npos)
                found.push_back(window);
        return found;
    }

    // Until the number of windows of the caption is the count, the top one drawn.
    bool WaitCount(size_t count, std::chrono::milliseconds limit = 20s)
    {
        return WaitFor(
            [&] {
                const std::vector<ScreenWindow> now = Named(Caption());
                return now.size() == count && (count == 0 || screen->Grab(now.back()).Colours() > 1);
            },
            limit);
    }

    // The file dialog of the command, open over the player.
    std::optional<ScreenWindow> OpenDialog()
    {
        FocusMainWindow();
        if (GetParam() == Command::SavePlaylist) {
            screen->Chord("alt", "s");
        } else {
            // The first row selected, then its menu's last entry, "Export Selection to", and its "Playlist".
            const auto main = MainWindow();
            const int x = main->x + kPlaylistRows.x + 60, y = main->y + kPlaylistRows.y + kPlaylistRowHeight / 2;
            screen->Click(x, y);
            std::this_thread::sleep_for(300ms);
            screen->Click(x, y, 3);
            std::this_thread::sleep_for(1s);
            screen->Key("Up");
            screen->Key("Right");
            std::this_thread::sleep_for(500ms);
            screen->Key("Return");
        }
        return WaitShown(Caption());
    }

    // The type chosen in the box's list (the dialog opens on XPL's); false
    // when the list never opened. The name field has the keyboard after.
    bool ChooseType(const ScreenWindow& dialog, Type type)
    {
        if (type != XPL) {
            const int x = dialog.x + kFileTypeBox.x, y = dialog.y + dialog.height + kFileTypeBox.y;
            const auto box = [&] { return screen->Grab(x - 200, y - 8, 400, 16); };
            const Pixels closed = box();
            screen->Click(x, y);
            // The list is open once it has drawn over the box.
            Pixels open;
            if (!WaitFor([&] { return (open = box()) != closed; }, 10s))
                return false;
            std::this_thread::sleep_for(300ms);
            for (int down = 0; down < type; ++down)
                screen->Key("Down");
            screen->Key("Return");
            if (!WaitFor([&] { return box() != open; }, 10s))
                return false;
        }
        screen->Key("alt+n");
        return true;
    }

    // Return in the file name; true once the question stands over the dialog.
    bool Ask()
    {
        // Return may first only close the completion the name brought up.
        for (int key = 0; key < 3 && Named(Caption()).size() < 2; ++key) {
            screen->Key("Return");
            WaitFor([&] { return Named(Caption()).size() >= 2; }, 3s);
        }
        return WaitCount(2);
    }
};

TEST_P(PlaylistSave, ANameThatLeadsToAnExistingListAsksAboutThatFileAndNoKeepsIt)
{
    Start({Song("One", 60).string(), Song("Two", 60, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    const auto Kept = [](const char* name) { return "kept as it was: " + std::string(name) + "\n"; };
    for (const NameCase& c : kNames)
        WriteBytes(music.Path() / c.written, Kept(c.written));
    WriteBytes(music.Path() / "link.m3u", Kept("link.m3u"));

    for (const NameCase& c : kNames) {
        SCOPED_TRACE(std::string(c.typed) + " as " + std::to_string(c.type));
        const std::optional<ScreenWindow> dialog = OpenDialog();
        ASSERT_TRUE(dialog) << "no file dialog";
        ASSERT_TRUE(ChooseType(*dialog, c.type)) << "the type was not chosen";
        screen->Type((music.Path() / c.typed).string());
        for (const char* refusal : kRefusals) {
            SCOPED_TRACE(refusal);
            ASSERT_TRUE(Ask()) << "the save asked nothing before replacing " << c.written;
            screen->Key(refusal);
            ASSERT_TRUE(WaitCount(1)) << "the question stayed, or the dialog went with it";
        }
        screen->Key("Escape");
        ASSERT_TRUE(WaitCount(0)) << "the file dialog stayed";
        for (const NameCase& kept : kNames)
            EXPECT_EQ(ReadBytes(music.Path() / kept.written), Kept(kept.written)) << kept.written;
        EXPECT_EQ(ReadBytes(music.Path() / "link.m3u"), Kept("link.m3u"));
    }

    // Yes writes the file the question named.
    std::optional<ScreenWindow> dialog = OpenDialog();
    ASSERT_TRUE(dialog) << "no file dialog";
    ASSERT_TRUE(ChooseType(*dialog, M3U)) << "the type was not chosen";
    screen->Type((music.Path() / "mylist").string());
    ASSERT_TRUE(Ask());
    screen->Key("y");
    ASSERT_TRUE(WaitCount(0)) << "the file dialog stayed";
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(music.Path() / "mylist.m3u").starts_with("#EXTM3U"); }, 10s))
        << ReadBytes(music.Path() / "mylist.m3u");
    EXPECT_FALSE(fs::exists(music.Path() / "mylist"));

    // A name that is there as typed but not as written asks nothing, and leaves the one typed alone.
    fs::remove(music.Path() / "link.m3u.xpl");
    dialog = OpenDialog();
    ASSERT_TRUE(dialog) << "no file dialog";
    ASSERT_TRUE(ChooseType(*dialog, XPL));
    screen->Type((music.Path() / "link.m3u").string());
    // Return may first only close the completion the name brought up.
    for (int key = 0; key < 3 && !Named(Caption()).empty(); ++key) {
        screen->Key("Return");
        WaitFor([&] { return Named(Caption()).size() != 1; }, 3s);
    }
    EXPECT_TRUE(WaitFor([&] { return fs::exists(music.Path() / "link.m3u.xpl"); }, 20s)) << "the list was not written";
    EXPECT_TRUE(WaitCount(0)) << "the dialog stayed, or asked";
    EXPECT_EQ(ReadBytes(music.Path() / "link.m3u"), Kept("link.m3u"));
}

// A list saved into a deep folder: a path of any length the system takes is
// written, after Return as after Yes to the replace question, the path pasted
// into the name as a person copies it from a file manager.
TEST_P(PlaylistSave, AListIsWrittenAtAPathOfAnyLengthTheSystemTakes)
{
    Start({Song("One", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    for (const size_t length : {259, 260, 300, 4000}) {
        const fs::path written =
            PathOfLength(music.Path() / "deep", length - std::strlen("/mylist.xpl")) / "mylist.xpl";
        ASSERT_EQ(written.string().size(), length);
        fs::create_directories(written.parent_path());
        // The question naming a path of 4,000 bytes runs past the screen's foot.
        for (int round = 0; round < (length < 4000 ? 2 : 1); ++round) {
            const bool replace = round == 1;
            SCOPED_TRACE(std::to_string(length) + (replace ? " bytes, replaced" : " bytes, new"));
            if (replace)
                WriteBytes(written, "kept as it was\n");
            const std::optional<ScreenWindow> dialog = OpenDialog();
            ASSERT_TRUE(dialog) << "no file dialog";
            ASSERT_TRUE(ChooseType(*dialog, XPL));
            const ClipboardOwner copied(desktop->display, (written.parent_path() / "mylist").string());
            screen->Key("ctrl+a ctrl+v");
            if (replace) {
                ASSERT_TRUE(Ask()) << "the save asked nothing before replacing the list";
                screen->Key("y");
            } else {
                // Return may first only close the completion the name brought up.
                for (int key = 0; key < 3 && !Named(Caption()).empty() && !fs::exists(written); ++key) {
                    screen->Key("Return");
                    WaitFor([&] { return Named(Caption()).size() != 1 || fs::exists(written); }, 3s);
                }
            }
            EXPECT_TRUE(WaitFor(
                [&] {
                    const std::string bytes = ReadBytes(written);
                    return !bytes.empty() && bytes != "kept as it was\n";
                },
                20s))
                << "the list was not written";
            ASSERT_TRUE(WaitCount(0)) << "the dialog stayed, or a box came";
        }
    }
}

// A name whose list file, with the extension it gets, is a folder (or a link
// to one) is refused at once with a box that says so, which asks nothing: the
// dialog stays for another name, and the folder stays as it was.
TEST_P(PlaylistSave, ANameThatLeadsToAFolderIsRefusedAndTheDialogStaysForAnother)
{
    Start({Song("One", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    fs::create_directory(music.Path() / "dir.xpl");
    fs::create_directory(music.Path() / "elsewhere");
    fs::create_directory_symlink(music.Path() / "elsewhere", music.Path() / "link.xpl");
    for (const char* typed : {"dir", "link"}) {
        SCOPED_TRACE(typed);
        const std::optional<ScreenWindow> dialog = OpenDialog();
        ASSERT_TRUE(dialog) << "no file dialog";
        ASSERT_TRUE(ChooseType(*dialog, XPL));
        screen->Type((music.Path() / typed).string());
        ASSERT_TRUE(Ask()) << "nothing was said about the folder";
        // A question's Yes: the box says, it does not ask.
        screen->Key("y");
        EXPECT_FALSE(WaitFor([&] { return Named(Caption()).size() != 2; }, 3s)) << "the box was a question";
        screen->Key("Return");
        ASSERT_TRUE(WaitCount(1)) << "the dialog went with the box";
        screen->Key("alt+n");
        screen->Key("ctrl+a");
        screen->Type((music.Path() / (std::string(typed) + "-list")).string());
        for (int key = 0; key < 3 && !Named(Caption()).empty(); ++key) {
            screen->Key("Return");
            WaitFor([&] { return Named(Caption()).size() != 1; }, 3s);
        }
        EXPECT_TRUE(WaitFor([&] { return fs::exists(music.Path() / (std::string(typed) + "-list.xpl")); }, 20s))
            << "the other name was not written";
        ASSERT_TRUE(WaitCount(0)) << "the dialog stayed, or a box came";
    }
    EXPECT_TRUE(fs::is_directory(music.Path() / "dir.xpl"));
    EXPECT_TRUE(fs::is_symlink(music.Path() / "link.xpl"));
    EXPECT_TRUE(fs::is_empty(music.Path() / "elsewhere"));
}

// The question and the file dialog hand the keyboard back, as they close, to
// the window they stood over: No to the question leaves it with the dialog,
// and the dialog's end, by Escape or with the question's Yes, leaves it with
// the player's window. It never goes to another program's window (the
// terminal the player was started from), where the next keys meant for the
// player would be typed into the shell.
TEST_P(PlaylistSave, TheKeyboardIsThePlayersAgainWhenItsQuestionBoxOrDialogCloses)
{
    if (!OnPath("xmessage"))
        GTEST_SKIP() << "xmessage is not installed (tools/install-deps)";
    Start({Song("One", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    // The terminal had the keyboard before the player's window took it.
    Child terminal({"xmessage", "-title", "Terminal", "-geometry", "+950+750", "quorix"},
                   Environment{{"DISPLAY", desktop->display}});
    const std::optional<ScreenWindow> shell = WaitShown("Terminal", 30s);
    ASSERT_TRUE(shell) << "no terminal";
    screen->Click(shell->x + shell->width / 2, shell->y + 8);
    ASSERT_TRUE(WaitFor([&] { return KeyboardWindow() == shell->id; })) << "the terminal did not take the keyboard";
    WriteBytes(music.Path() / "mylist.xpl", "kept as it was\n");
    const auto keyboardIsBack = [&](uint32_t window) {
        return WaitFor([&] { return KeyboardWindow() == window; }, 10s);
    };
    // Whatever the terminal hears of the keyboard, also a moment's visit.
    const fs::path heard = home.Path() / "terminal-focus.txt";
    const Child listener({"xev", "-id", std::to_string(shell->id), "-event", "focus"},
                         Environment{{"DISPLAY", desktop->display}}, heard.string());
    // The answers given to the question in one dialog; a dialog whose last is No is left with Escape.
    const std::vector<std::vector<const char*>> rounds = {{"y"}, {"n", "y"}, {"n"}, {"y"}, {"n", "y"}, {"n"}};
    for (const std::vector<const char*>& answers : rounds) {
        const std::optional<ScreenWindow> dialog = OpenDialog();
        ASSERT_TRUE(dialog) << "no file dialog";
        const uint32_t owner = MainWindow()->id;
        ASSERT_TRUE(ChooseType(*dialog, XPL));
        screen->Type((music.Path() / "mylist").string());
        for (const char* answer : answers) {
            SCOPED_TRACE(answer);
            ASSERT_TRUE(Ask()) << "the save asked nothing before replacing the list";
            if (answer[0] == 'y') {
                // The box and the dialog are gone before the window manager hears of either.
                desktop->HoldManager();
                screen->Key(answer);
                std::this_thread::sleep_for(2s);
                desktop->LetManagerGo();
            } else {
                screen->Key(answer);
            }
            if (answer[0] == 'n') {
                ASSERT_TRUE(WaitCount(1)) << "the question stayed, or the dialog went with it";
                EXPECT_TRUE(keyboardIsBack(dialog->id)) << KeyboardWindow() << " has the keyboard, not the dialog";
            }
        }
        if (answers.back()[0] == 'n')
            screen->Key("Escape");
        ASSERT_TRUE(WaitCount(0)) << "the file dialog stayed";
        EXPECT_TRUE(keyboardIsBack(owner)) << KeyboardWindow() << " has the keyboard, not the player's window "
                                           << owner << " (the terminal is " << shell->id << ")";
        EXPECT_EQ(ReadBytes(heard).find("FocusIn"), std::string::npos) << "the terminal had the keyboard a while";
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, PlaylistSave, testing::Values(Command::SavePlaylist, Command::ExportSelection),
                         [](const testing::TestParamInfo<Command>& info) {
                             return info.param == Command::SavePlaylist ? "SavePlaylist" : "ExportSelection";
                         });

}  // namespace
