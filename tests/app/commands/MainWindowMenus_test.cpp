// The main window's menus and paste on the running program: what each menu
// holds when it is shown, where it opens, what a choice does.

#include "app/commands/ContextMenu.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/SkinnedWindowRecord.h"
#include "tests/TestFiles.h"
#include "tests/TestWait.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorix::win::MenuEntry;

// Each test gives RunStages the files to start the program with and a list of stages, a condition
// to wait for and an action to take once it holds; a null condition waits for nothing. The
// expectations sit inside the actions, so the closing check of unfinished matters: a stage that
// was not reached would otherwise go unnoticed.
class MainWindowMenus : public QuorixAppFixture {
protected:
    // A condition may be asked before the program has made its playlist, hence the test for null.
    static bool Songs(int32_t count) { return GPlaylist && GPlaylist->GetSongCount() == count; }
    static void SetNewMenuBehavior(bool on)
    {
        g_ConfigSettings.GetValue("quorix_cfg/window:new_menu_behavior").SetFirstBool(on);
    }
    // A command as a menu or an accelerator sends it.
    static void Command(UINT id) { GQuorixWnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    static RECT WindowRect()
    {
        RECT r{};
        ::GetWindowRect(GQuorixWnd->GetSafeHwnd(), &r);
        return r;
    }

    // Answers for the desktop. A test's menu callback receives the entries and returns the chosen
    // id, 0 for a dismissed menu, and menuPoint holds where the menu opened. The clipboard and the
    // folder dialog are scripted here too.
    quorix::test::ScriptedDesktop desktop;
    // The entries of the menu shown last, kept by the callbacks so that a stage can look at them
    // after the menu has closed.
    std::vector<MenuEntry> shown;
};

TEST_F(MainWindowMenus, TheGeneralMenuOpensAtTheClickRaisedOnTheScreenOrAtTheWindowFromTheKeyboard)
{
    desktop.menu = [&](const auto& entries) {
        shown = entries;
        return 0u;
    };
    // Heights are counted from the screen's bottom when they are negative.
    struct Case {
        bool newBehavior;
        POINT click;
        POINT opened;  // (-1, -1): at the window's corner + 5
    };
    // With the new behaviour the menu opens 75 above the click, so 400 gives 325. It stops at the
    // screen's top, where 20 - 75 would be -55 and becomes 0, and stays at least 169 above the
    // bottom, where -10 - 75 = -85 becomes -169. Without the setting it opens at the click itself.
    const Case cases[] = {
        {true, {300, 20}, {300, 0}},
        {true, {300, -10}, {300, -169}},
        {true, {300, 400}, {300, 325}},
        {false, {300, 20}, {300, 20}},
        {true, {-1, -1}, {-1, -1}},
        {false, {-1, -1}, {-1, -1}},
    };
    std::vector<Stage> stages;
    // The stage runs after this loop has ended, so it holds its own copy of the case, and mutable
    // lets it add the screen's height to that copy.
    for (Case c : cases)
        stages.push_back({nullptr, [&, c]() mutable {
                              const int screen = ::GetSystemMetrics(SM_CYSCREEN);
                              // The keyboard's -1 is left as it is; only lower values count from
                              // the bottom. On a screen 1080 high, -10 becomes 1070 and -169
                              // becomes 911.
                              if (c.click.y < -1) {
                                  c.click.y += screen;
                                  c.opened.y += screen;
                              }
                              SetNewMenuBehavior(c.newBehavior);
                              // Emptied so that a menu that does not open fails the size check
                              // instead of passing with the entries of the stage before.
                              shown.clear();
                              GQuorixWnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(c.click.x, c.click.y));
                              ASSERT_EQ(shown.size(), 11u);
                              EXPECT_EQ(shown[0].text, "Playback");
                              EXPECT_EQ(shown[10].id, 242u);
                              // Read in the stage itself, as the keyboard cases are measured from
                              // where the window stands at that moment.
                              const RECT r = WindowRect();
                              const POINT expected = c.opened.x == -1 ? POINT{r.left + 5, r.top + 5} : c.opened;
                              EXPECT_EQ(desktop.menuPoint.x, expected.x) << c.click.y;
                              EXPECT_EQ(desktop.menuPoint.y, expected.y) << c.click.y;
                          }});
    RunStages({}, std::move(stages));
    EXPECT_FALSE(unfinished);
}

TEST_F(MainWindowMenus, KeyMenusOpenAtThePointerAndTheAddMenuCarriesOutItsChoice)
{
    bool folderAsked = false;
    // Reports a cancelled dialog, so no songs are added; the test only needs to know that it was
    // opened.
    desktop.folder = [&](const auto&, auto&) {
        folderAsked = true;
        return false;
    };
    // Captured by reference, so a stage sets it before a command and the menu opened by that
    // command returns it.
    UINT choice = 0;
    desktop.menu = [&](const auto& entries) {
        shown = entries;
        return choice;
    };
    RunStages({}, {
        {nullptr,
         [&] {
             const int screen = ::GetSystemMetrics(SM_CYSCREEN);
             SetNewMenuBehavior(true);
             ::SetCursorPos(200, screen - 8);
             Command(620);
             ASSERT_EQ(shown.size(), 13u);
             EXPECT_EQ(shown[0].text, "Add songs from\tA");
             // A pointer 8 above the bottom would put the menu at screen - 32, but this menu of 13
             // lines has to stay 195 above the bottom. The horizontal position is not moved.
             EXPECT_EQ(desktop.menuPoint.y, screen - 195);
             EXPECT_EQ(desktop.menuPoint.x, 200);

             ::SetCursorPos(200, 50);
             Command(618);  // cancelled: nothing happens
             ASSERT_EQ(shown.size(), 7u);
             EXPECT_EQ(shown[0].text, "Add songs from...");
             // Away from the edges a key menu opens 24 above the pointer: 50 - 24 = 26.
             EXPECT_EQ(desktop.menuPoint.y, 26);
             EXPECT_FALSE(folderAsked);

             choice = 263;
             Command(618);
             EXPECT_TRUE(folderAsked) << "\"Directory ...\" opens the loading manager's folder dialog";

             SetNewMenuBehavior(false);
             choice = 0;
             // The pointer is still at 50 from before, so only the changed setting accounts for
             // the different height.
             Command(40550);
             EXPECT_EQ(shown[0].text, "Export Selection to...");
             EXPECT_EQ(desktop.menuPoint.y, 50) << "without the setting a menu opens at the pointer";
         }},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(MainWindowMenus, PastedTextIsAppendedAsItStandsAndNeverRunAsCommands)
{
    const std::string song = media::Wav("paste_text.wav", "0.5 sine 440");
    const std::string other = media::Wav("paste_other.wav", "0.5 sine 550");
    const fs::path script = home / "pasted.xrc";
    // If the paste ran this script the program would exit, and the later stages could not be
    // reached.
    quorix::test::WriteBytes(script, "-exit\n");
    RunStages({}, {
        {[] { return GLoadingMgr && GLoadingMgr->IsQueueEmpty(); },
         [&] {
             desktop.SetClipboardText("  \n ");
             Command(40172);
             EXPECT_EQ(GQuorixWnd->GetQueuedCommandLines(), 0) << "blank text queues nothing";
             // Text that would close the window or run a script if it were parsed as a command line.
             desktop.SetClipboardText(song + "\" -exit -execute=\"" + script.string());
             Command(40172);
             EXPECT_EQ(GQuorixWnd->GetQueuedCommandLines(), 1);
         }},
        {[] { return GQuorixWnd->GetQueuedCommandLines() == 0 && GLoadingMgr->IsQueueEmpty(); },
         [&] {
             // The whole line was taken as one path. It names no file, so nothing was added,
             // although it begins with the path of a real song.
             EXPECT_EQ(GPlaylist->GetSongCount(), 0);
             // The tab, the blank and the line end around the path have to be trimmed before it
             // names a file.
             desktop.SetClipboardText("\t " + song + "\r\n");
             Command(40172);
         }},
        {[] { return Songs(1); },
         [&] {
             // The window is still there, so neither the pasted -exit nor the one in the script
             // was carried out.
             EXPECT_TRUE(GQuorixWnd->IsWindowVisible());
             // Several lines, as a file manager copies files: each non-empty one is a path.
             desktop.SetClipboardText(song + "\n\n  " + other + "  \r\n" + song + "\n");
             // Three of the lines hold a path, one of them indented and one song named twice.
             // Empty lines are skipped and repeats are kept, so the next stage waits for 1 + 3 = 4
             // songs.
             Command(40172);
         }},
        {[] { return Songs(4); },
         [&] {
             // File addresses, as copied as text: each is the file it names.
             std::string escaped = other;
             // %5F is an escaped underscore, so this address names the file only after decoding.
             // The search runs from the end and finds the underscore in the file name, not one in
             // a folder's name.
             escaped.replace(escaped.rfind('_'), 1, "%5F");
             // One address has an empty host and the other names localhost; both must lead to
             // local files, which brings the count to 6.
             desktop.SetClipboardText("file://" + song + "\nfile://localhost" + escaped + "\n");
             Command(40172);
         }},
        {[] { return Songs(6); }, [] {}},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(MainWindowMenus, PastedFilesAreHandledLikeDroppedOnesAndStayTheClipboards)
{
    const std::string song = media::Wav("paste_files.wav", "0.5 sine 440");
    const fs::path script = home / "pasted.xrc";
    quorix::test::WriteBytes(script, "-play=1\n");
    RunStages({}, {
        {[] { return GLoadingMgr && GLoadingMgr->IsQueueEmpty(); },
         [&] {
             // The three files are handled differently: the song is appended, the script is queued
             // as a command line, and the text file adds nothing to the playlist.
             desktop.SetClipboardFiles({song, (home / "notes.txt").string(), script.string()});
             Command(40172);
             EXPECT_EQ(GQuorixWnd->GetQueuedCommandLines(), 1) << "the script is queued to run";
             // The same list is pasted again without being set anew. The next stage waits for two
             // songs, which can only come about if the first paste left the clipboard's list in
             // place.
             Command(40172);
         }},
        {[] { return Songs(2); },
         [&] {
             std::vector<std::string> files;
             EXPECT_TRUE(desktop.ClipboardFiles(files));
             EXPECT_EQ(files.size(), 3u) << "the clipboard keeps its list";
         }},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(MainWindowMenus, MenusAreBuiltFromTheRunningProgramsState)
{
    const std::string a = media::Wav("state_a.wav", "0.5 sine 440");
    const std::string b = media::Wav("state_b.wav", "0.5 sine 550");
    // This overload takes the state from the running program and not from a prepared
    // ContextMenuState. The entries are read out before the menu is destroyed, so they stay usable
    // afterwards.
    const auto build = [](int kind) {
        HMENU menu = nullptr;
        EXPECT_TRUE(BuildContextMenu(kind, menu));
        const std::vector<MenuEntry> entries = quorix::win::DescribeMenu(menu);
        DestroyMenu(menu);
        return entries;
    };
    RunStages({a, b}, {
        {[] { return Songs(2) && GLoadingMgr->IsQueueEmpty(); },
         [&] {
             // Built while both songs are loaded and the queue is empty, which the stage's
             // condition made sure of; the grey states below depend on that.
             const auto general = build(Menu_General);
             ASSERT_EQ(general.size(), 11u);
             EXPECT_FALSE(general[0].sub[5].grayed) << "Jump to Song: the playlist has songs";
             EXPECT_FALSE(general[1].sub[1].grayed) << "Remove all songs";
             EXPECT_TRUE(general[1].sub[2].grayed) << "Clear loading-queue: nothing queued";
             EXPECT_FALSE(general[3].sub[2].grayed) << "Always on Top: the main window is skinned";
             EXPECT_TRUE(general[3].sub[3].checked) << "Auto Follow is on by default";

             // Selection and favourite are both set before the song menu is built, because a menu
             // keeps the state from the time of its building.
             GPlaylist->Select_Single(1);
             GPlaylist->Favorite_Switch(GPlaylist->GetSongAt(1), true, ACCESS_ID_NONE);
             const auto song = build(Menu_Song);
             EXPECT_FALSE(song[0].grayed) << "Play Song: one song selected";
             EXPECT_TRUE(song[6].checked) << "the selected song is a favourite";
             EXPECT_EQ(song[6].text, "Favorite\tAlt+4");
         }},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(MainWindowMenus, TheHistoryMenusListTheirSongsAndPlayOrClearFromThere)
{
    const std::string a = media::Wav("history_a.wav", "0.5 sine 440");
    const std::string b = media::Wav("history_b.wav", "0.5 sine 550");
    const std::string c = media::Wav("history_c.wav", "0.5 sine 660");
    UINT choice = 0;
    desktop.menu = [&](const auto& entries) {
        shown = entries;
        return choice;
    };
    // The history holds song ids and not playlist positions, so positions are converted before
    // they are pushed.
    const auto id = [](int32_t index) { return static_cast<int32_t>(GPlaylist->GetSongAt(index)->m_nSongID); };
    const auto lines = [&] {
        std::vector<std::string> result;
        // Writes ids, texts and grey only; checks and sub-menus are left out of these lines.
        for (const MenuEntry& entry : shown)
            result.push_back(entry.separator ? "-"
                                             : std::to_string(entry.id) + " " + entry.text + (entry.grayed ? " ~" : ""));
        return result;
    };
    RunStages({a, b, c}, {
        {[] { return Songs(3); },
         [&] {
             const int screen = ::GetSystemMetrics(SM_CYSCREEN);
             const HWND owner = GQuorixWnd->GetSafeHwnd();
             SetNewMenuBehavior(true);
             // Starts from an empty history, so that the headline says "no song" and the greyed
             // placeholder takes the list's place.
             GPlayer->ClearHistory();
             GSkinMgr->DisplayMenu(0, owner, 10, 500);
             EXPECT_EQ(lines(), (std::vector<std::string>{"0 BackwardHistory - no song", "-",
                                                          "2 [History is empty] ~"}));
             EXPECT_EQ(shown[0].mark, GSkinMgr->GetMenuGlyph(CSkinMgr::Glyph_HistoryHeadline));
             // A point at 500 gives 476, the usual 24 above it, unless the screen is so low that
             // the menu must stay 49 above the bottom.
             EXPECT_EQ(desktop.menuPoint.y, std::min(476, screen - 49));

             // Each song joins the history when the next one starts.
             GPlayer->SetShuffle(true);
             // Four pushes make three entries, because the song pushed last is the current one and
             // not yet history. The id without a song lands in the middle, at entry 1.
             GPlayer->PushHistory(id(0));
             GPlayer->PushHistory(987654);  // no longer in the playlist
             GPlayer->PushHistory(id(2));
             GPlayer->PushHistory(id(1));
             ASSERT_EQ(GPlayer->GetHistoryCount(), 3);
             const CString first = GPlaylist->GetSongByID(GPlayer->GetHistoryEntry(0))->m_strListTitle;
             const CString last = GPlaylist->GetSongByID(GPlayer->GetHistoryEntry(2))->m_strListTitle;
             GSkinMgr->DisplayMenu(2, owner, 10, 500);
             // An entry's id is its history index plus one, so the two known songs get 1 and 3.
             // The id without a song gets no line, but it still counts in the headline and its
             // number is not given to another song.
             EXPECT_EQ(lines(), (std::vector<std::string>{"0 BackwardHistory - 3 song", "-",
                                                          std::string("1 ") + first.GetString(),
                                                          std::string("3 ") + last.GetString(), "-",
                                                          "1000 Clear History"}));
             EXPECT_EQ(shown[5].mark, GSkinMgr->GetMenuGlyph(CSkinMgr::Glyph_ClearHistory));
             EXPECT_EQ(desktop.menuPoint.y, 500) << "the tray's menus open at the point";

             // Two steps back: the forward history lists the farthest song first.
             GPlayer->Prev();
             GPlayer->Prev();
             ASSERT_EQ(GPlayer->GetForwardHistoryCount(), 2);
             const CString nearest = GPlaylist->GetSongByID(GPlayer->GetForwardHistoryEntry(0))->m_strListTitle;
             const CString farthest = GPlaylist->GetSongByID(GPlayer->GetForwardHistoryEntry(1))->m_strListTitle;
             // From here on each menu shown answers with "Clear History".
             choice = 1000;
             GSkinMgr->DisplayMenu(1, owner, 10, screen - 5);
             // The ids count steps from the current song: the nearest has 1 and the farthest 2,
             // and the farthest stands first. The titles were fetched beforehand, as the choice
             // empties the list.
             EXPECT_EQ(lines(), (std::vector<std::string>{"0 ForwardHistory - 2 song", "-",
                                                          std::string("2 ") + farthest.GetString(),
                                                          std::string("1 ") + nearest.GetString(), "-",
                                                          "1000 Clear History"}));
             // The forward menu keeps 58 plus 17 for each song free above the bottom, so two songs
             // put it at screen - 92. The max keeps it on a very low screen.
             EXPECT_EQ(desktop.menuPoint.y, std::max(0, screen - 58 - 17 * 2));
             EXPECT_EQ(GPlayer->GetForwardHistoryCount(), 0);

             // Read before the menu is shown, since the choice made there clears the history that
             // the expected height is computed from.
             const int32_t backward = GPlayer->GetHistoryCount();
             ASSERT_GT(backward, 0);
             GSkinMgr->DisplayMenu(0, owner, 10, screen - 5);
             // The backward menu needs 32 plus 17 a song. The 49 for the empty history fits the
             // same sum, with the placeholder counted as one line.
             EXPECT_EQ(desktop.menuPoint.y, std::max(0, screen - 32 - 17 * backward));
             EXPECT_EQ(GPlayer->GetHistoryCount(), 0) << "cleared";
         }},
    });
    EXPECT_FALSE(unfinished);
}

// The loading thread takes the playlist's lock for each song it appends: the
// menus read the list under it, so a thread holding it holds the menu back
// until it lets go, and run without it, so the loading thread goes on while
// a menu is open.
TEST_F(MainWindowMenus, MenusReadThePlaylistUnderItsLockAndRunWithoutIt)
{
    using namespace std::chrono_literals;
    const std::string a = media::Wav("locked_a.wav", "0.5 sine 440");
    const std::string b = media::Wav("locked_b.wav", "0.5 sine 550");
    // Atomic because the holding thread writes it while the menu callback reads it on another
    // thread.
    std::atomic<bool> released{false};
    bool shownAfterRelease = false;
    bool lockFreeWhileShown = false;
    desktop.menu = [&](const auto& entries) {
        shown = entries;
        shownAfterRelease = released;
        // The lock is tried from a thread of its own, in the position of the loading thread.
        // Waiting for the result here makes sure that the try falls within the time the menu is
        // shown.
        lockFreeWhileShown = std::async(std::launch::async, [] {
                                 const ULONGLONG id = GPlaylist->TryAcquireAccess("test reader");
                                 if (id != ACCESS_ID_NONE)
                                     GPlaylist->ReleaseAccess("test reader", id);
                                 return id != ACCESS_ID_NONE;
                             }).get();
        return 0u;
    };
    // Shows a menu while a second thread holds the playlist's lock, then judges two things: the
    // menu appeared only after the release, and the lock was free while it was shown.
    const auto whileHeld = [&](const char* menu, const std::function<void()>& show) {
        SCOPED_TRACE(menu);
        std::atomic<bool> held{false};
        released = false;
        shown.clear();
        std::thread holder([&] {
            CPlaylist::Access access(*GPlaylist, "test holder", ACCESS_ID_NONE);
            // Set once the lock is taken; show() must not run earlier, or the menu could open
            // before there was anything to wait for.
            held = true;
            std::this_thread::sleep_for(200ms);
            // Set while the lock is still held, since access lets go only at the end of the scope.
            // A menu that waited for the lock therefore finds it true without a race.
            released = true;
        });
        ASSERT_TRUE(quorix::test::WaitFor([&] { return held.load(); }));
        show();
        // The thread uses the local flag by reference, so it has to end before this call returns.
        holder.join();
        EXPECT_FALSE(shown.empty());
        EXPECT_TRUE(shownAfterRelease) << "the menu read the playlist while another thread held it";
        EXPECT_TRUE(lockFreeWhileShown) << "the menu ran holding the playlist's lock";
    };
    RunStages({a, b}, {
        {[] { return Songs(2) && GLoadingMgr->IsQueueEmpty(); },
         [&] {
             // Two pushes leave one song in the history, so the history menu has a title to fetch
             // from the playlist and thus a reason to take its lock.
             GPlayer->SetShuffle(true);
             GPlayer->PushHistory(static_cast<int32_t>(GPlaylist->GetSongAt(0)->m_nSongID));
             GPlayer->PushHistory(static_cast<int32_t>(GPlaylist->GetSongAt(1)->m_nSongID));
             whileHeld("history", [] { GSkinMgr->DisplayMenu(2, GQuorixWnd->GetSafeHwnd(), 10, 500); });
             whileHeld("general", [] { GQuorixWnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(100, 100)); });
         }},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(MainWindowMenus, ARightClickOnPreviousOrNextOpensItsHistoryWhileTheHistoryIsActive)
{
    desktop.menu = [&](const auto& entries) {
        shown = entries;
        return 0u;
    };
    // Hovers the button as the pointer does, then right-clicks there.
    const auto rightClick = [&](int id) -> std::string {
        // Returns the first entry's text of the menu that opens. The early returns give words that
        // match no such text, so a failed comparison names the step that went wrong.
        const SkinnedWindowRecord* record = CSkinMgr::FindRecord(GQuorixWnd);
        const auto found = std::find_if(record->m_Buttons.begin(), record->m_Buttons.end(),
                                        [id](const auto& button) { return button->nId == id; });
        if (found == record->m_Buttons.end() || !(*found)->bPresent)
            return "no button";
        const RECT box = (*found)->region.GetBox();
        const HRGN region = (*found)->region.Get(false, nullptr);
        POINT at{-1, -1};
        // A button can have any shape, so a corner of its box may lie outside it. The rows are
        // searched for the first point inside the region, and both loops end once it is found.
        for (LONG y = box.top; y < box.bottom && at.x < 0; ++y)
            for (LONG x = box.left; x < box.right && at.x < 0; ++x)
                if (PtInRegion(region, x, y))
                    at = POINT{x, y};
        // The mouse move takes client coordinates, while the pointer and the context menu message
        // take screen coordinates, so both forms of the point are kept.
        POINT screen = at;
        ::ClientToScreen(GQuorixWnd->GetSafeHwnd(), &screen);
        ::SetCursorPos(screen.x, screen.y);
        GQuorixWnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        // The menu that opens depends on the hovered button, so the hover is confirmed before the
        // right click is sent.
        const SkinMainButton* hovered = GSkinMgr->GetHoveredButton();
        if (!hovered || hovered->nId != id)
            return "not hovered";
        // Cleared so that an earlier menu is not mistaken for the answer to this click.
        shown.clear();
        GQuorixWnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
        return shown.empty() ? "no menu" : shown[0].text;
    };
    RunStages({}, {
        {nullptr,
         [&] {
             // The mouse looks at buttons only while the window has its active look.
             GQuorixWnd->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
             GPlayer->SetShuffle(true);
             ASSERT_TRUE(GPlayer->IsHistoryActive());
             EXPECT_EQ(rightClick(2), "BackwardHistory - no song");
             EXPECT_EQ(rightClick(3), "ForwardHistory - no song");
             EXPECT_EQ(rightClick(0), "Playback") << "another button has the general menu";
             // The same two buttons are clicked again with only the shuffle changed, which shows
             // that the active history decides and not the button alone.
             GPlayer->SetShuffle(false);
             ASSERT_FALSE(GPlayer->IsHistoryActive());
             EXPECT_EQ(rightClick(2), "Playback");
             EXPECT_EQ(rightClick(3), "Playback");
         }},
    });
    EXPECT_FALSE(unfinished);
}

}  // namespace
