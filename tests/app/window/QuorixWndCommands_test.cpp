#include "app/window/AboutBoxText.h"
#include "app/window/QuorixWnd.h"
#include "app/window/TaskBodies.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/text/StringUtils.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/windows/SkinMessageBox.h"
#include "skin/manager/SkinMgr.h"
#include "tests/app/FakeTray.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/runtime/MessagePump.h"

#include <algorithm>
#include <ctime>

namespace {

using quorix::test::PumpUntil;

// The helpers shared by the command tests. A body passed to RunWith may use the program's globals,
// since it runs while the window is up; after RunWith returns, only values copied out of the body
// are of use.
class MainWindowCommands : public QuorixAppFixture {
protected:
    // Runs the program with these songs; the body runs once they are all in
    // the playlist, and the window closes after it.
    void RunWith(int songs, const std::function<void()>& body)
    {
        std::vector<std::string> paths;
        // Songs differ in name and pitch: with two songs, command0.wav has a tone of 400 and
        // command1.wav one of 500. The leading 20 is the length in seconds, on which the seek
        // steps checked further down depend.
        for (int i = 0; i < songs; ++i)
            paths.push_back(media::Wav("command" + std::to_string(i) + ".wav", "20 sine " + std::to_string(400 + 100 * i)));
        Run(paths, {[&] {
                ASSERT_TRUE(PumpUntil([&] { return GPlaylist && GPlaylist->GetSongCount() == songs; }));
                // What the start and the loading of the songs logged is dropped, so a body sees
                // the calls of its own commands.
                windows.Clear();
                body();
                // Posted, so the step has returned before the window begins to close. A failed
                // ASSERT inside the body returns from the body alone, and the close is still
                // posted.
                GQuorixWnd->PostMessage(WM_CLOSE);
            }});
        EXPECT_TRUE(stepsDone);
    }

    // SendMessage returns after the window has handled the command, so no pumping is needed for
    // what the handler does directly. A command that opens a modal box comes back once that box is
    // closed.
    static void Command(UINT id) { GQuorixWnd->SendMessage(WM_COMMAND, id, 0); }

    FakeTray tray;

    // The calls hold these in this order, maybe with others between.
    static testing::AssertionResult InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& wanted)
    {
        auto at = calls.begin();
        for (const std::string& call : wanted) {
            // The search goes on from the last match, not from the start. With calls a, x, b the
            // wanted a, b is found; for b, a the search for a begins after b, reaches the end and
            // fails.
            at = std::find(at, calls.end(), call);
            if (at == calls.end())
                return testing::AssertionFailure() << "\"" << call << "\" missing or out of order";
            // Stepping past the match makes a call wanted twice need two entries in the log.
            ++at;
        }
        return testing::AssertionSuccess();
    }

    // The index of the song that is playing or paused, or -1 when there is no current song or the
    // audio is stopped. A stopped player can still have a current song, so the song alone would
    // not tell.
    static int32_t PlayingIndex()
    {
        const CSong* song = GPlayer->GetCurrentSong();
        return song && !g_pAudioCore->IsStopped() ? song->m_nIndex : -1;
    }
};

// Compares the whole log with a single entry for each command, so a second call fails the test as
// much as a wrong or absent one.
TEST_F(MainWindowCommands, SelectionCommandsGoToThePlaylistWindow)
{
    const struct {
        UINT id;
        const char* call;
    } cases[] = {
        {40174, "export playlist"},     {40175, "export folder"},    {268, "play selection"},
        {269, "remove -1 none keep"},   {280, "remove -1 none delete"}, {267, "tags"},
        {40129, "play next"},           {40130, "repeat"},           {266, "favorite"},
        {40131, "scroll playing"},      {40132, "scroll next"},      {282, "up"},
        {281, "down"},                  {40147, "extend up"},        {40146, "extend down"},
    };
    RunWith(0, [&] {
        for (const auto& c : cases) {
            // Without this the log would still hold the calls of the earlier cases, and the
            // comparison with one name would fail from the second case on.
            windows.Clear();
            Command(c.id);
            EXPECT_EQ(windows.Names(), std::vector<std::string>{c.call}) << c.id;
        }
    });
}

// Checks that a command flips the state it finds, whichever state the skin starts with.
TEST_F(MainWindowCommands, PanelCommandsShowAndHideTheSkinsPanels)
{
    RunWith(0, [&] {
        // The placements are held by reference, so bEnabled read after a command shows the change;
        // the two bools below are copies of the state before it.
        SkinComponentPlacement& playlist = GSkinMgr->GetPlaylistPlacement();
        SkinComponentPlacement& xvf = GSkinMgr->GetXVFPlacement();
        const bool playlistShown = playlist.bEnabled;
        const bool xvfShown = xvf.bEnabled;
        Command(253);
        EXPECT_NE(playlist.bEnabled, playlistShown);
        Command(40124);
        EXPECT_NE(xvf.bEnabled, xvfShown);
        Command(40125);
        CWnd* toolpool = GSkinMgr->GetToolpoolWindow();
        // Stops the body here if there is no window, as the next lines call through the pointer.
        ASSERT_NE(toolpool, nullptr);
        EXPECT_TRUE(toolpool->IsWindowVisible());
        Command(40125);
        EXPECT_FALSE(toolpool->IsWindowVisible());
    });
}

// One long run in which the steps build on each other: the paused state, the volume and the speed
// left by one group are what the next one starts from. Keep the order when adding steps.
TEST_F(MainWindowCommands, PlaybackCommandsDriveThePlayer)
{
    RunWith(2, [&] {
        // Stopping first gives command 259 a known start, since what it does depends on the state:
        // from stopped it plays, then pauses, then resumes.
        Command(261);
        EXPECT_TRUE(g_pAudioCore->IsStopped());
        Command(259);
        EXPECT_TRUE(g_pAudioCore->IsPlaying()) << "stopped: play";
        Command(259);
        EXPECT_TRUE(g_pAudioCore->IsPaused()) << "playing: pause";
        Command(259);
        EXPECT_TRUE(g_pAudioCore->IsPlaying()) << "paused: resume";
        const int32_t first = PlayingIndex();
        Command(258);
        // With two songs the next one after 0 is 1, and after 1 it wraps round to 0, so the check
        // holds whichever song came first.
        EXPECT_EQ(PlayingIndex(), (first + 1) % 2);
        Command(260);
        EXPECT_EQ(PlayingIndex(), first);

        // Paused, the position moves only by the seeks.
        Command(259);
        const float paused = g_pAudioCore->GetPositionSeconds();
        Command(40127);  // forward by a twentieth: 1 s
        EXPECT_NEAR(g_pAudioCore->GetPositionSeconds(), paused + 1.0f, 0.05f);
        Command(40144);  // back by a second
        EXPECT_NEAR(g_pAudioCore->GetPositionSeconds(), paused, 0.05f);
        Command(279);
        Command(279);
        Command(40100);
        EXPECT_LT(g_pAudioCore->GetPositionSeconds(), 0.01f) << "Home seeks to the start";
        Command(259);

        // The volume stays within 0..100 in steps of 2.5.
        g_ConfigSettings.GetValue("quorix_cfg/playback:volume_control_type").SetFirstInt(0);
        // Has the audio core apply the setting just written, before the volume is set and stepped.
        g_pAudioCore->ApplyConfig();
        // Less than one step from the limit: 99 + 2.5 would be 101.5 and has to end at 100. Below,
        // 1 - 2.5 would be -1.5 and has to end at 0.
        g_pAudioCore->SetVolume(2, 99.0f);
        Command(285);
        EXPECT_FLOAT_EQ(g_pAudioCore->GetVolume(), 100.0f);
        g_pAudioCore->SetVolume(2, 1.0f);
        Command(284);
        EXPECT_FLOAT_EQ(g_pAudioCore->GetVolume(), 0.0f);

        Command(245);
        EXPECT_FLOAT_EQ(g_pAudioCore->GetSpeed(), 1.025f);
        Command(245);
        // Two steps up and one down leave the speed one step of 0.025 above normal, which shows
        // that the second 245 counted as well.
        Command(243);
        EXPECT_FLOAT_EQ(g_pAudioCore->GetSpeed(), 1.025f);
        Command(244);
        EXPECT_FLOAT_EQ(g_pAudioCore->GetSpeed(), 1.0f);

        const bool shuffle = GPlayer->IsShuffle();
        Command(276);
        EXPECT_NE(GPlayer->IsShuffle(), shuffle);
        const CTrayControl& favoritesOnly = *GQuorixWnd->GetTrayIcons().GetControl(TrayIcon_FavoritesOnly);
        const CString offTip = favoritesOnly.GetTooltipText();
        Command(270);
        // The tooltip is compared with its earlier text, not with a fixed one, and messages are
        // pumped until it changes, as the icon need not be updated by the time the command
        // returns.
        EXPECT_TRUE(PumpUntil([&] { return favoritesOnly.GetTooltipText() != offTip; }))
            << "the favourites-only icon shows the switch";

        // Gives command 40159 a favourite to clear; with none marked, a count of 0 would prove
        // nothing.
        GPlaylist->Favorite_Switch(GPlaylist->GetSongAt(0), true, ACCESS_ID_NONE);
        Command(40159);
        EXPECT_EQ(GPlaylist->GetFavoriteCount(), 0);

        Command(261);
        EXPECT_TRUE(g_pAudioCore->IsStopped());
    });
}

// Each block has its own BoxAnswers, which answers the boxes with one key and keeps their texts.
// The refusals come first, because the last block empties the playlist they count on.
TEST_F(MainWindowCommands, RemoveAllAsksFirstAndRefusesALockedPlaylist)
{
    RunWith(2, [&] {
        {
            BoxAnswers no(VK_ESCAPE);
            Command(274);
            EXPECT_EQ(no.texts, std::vector<std::string>{"Are you sure you want to remove all songs from playlist?"});
            EXPECT_EQ(GPlaylist->GetSongCount(), 2);
        }
        {
            GPlaylist->SetAccessFlag(PLAYLIST_ACCESS_WRITE, false, ACCESS_ID_NONE);
            BoxAnswers ok(VK_RETURN);
            Command(274);
            // Write access comes back before the checks, and the last block needs it for the
            // removal.
            GPlaylist->SetAccessFlag(PLAYLIST_ACCESS_WRITE, true, ACCESS_ID_NONE);
            ASSERT_EQ(ok.texts.size(), 1u) << "only the warning";
            // rfind from position 0 can match only at the start, so this tests how the warning
            // begins and leaves the rest of its text open.
            EXPECT_EQ(ok.texts[0].rfind("Removing songs is not possible", 0), 0u);
            EXPECT_EQ(GPlaylist->GetSongCount(), 2);
        }
        {
            BoxAnswers yes(VK_RETURN);
            Command(274);
            EXPECT_EQ(yes.texts.size(), 1u);
            EXPECT_EQ(GPlaylist->GetSongCount(), 0);
            // The same BoxAnswers sees both commands, so a count still at 1 means that the second
            // one opened no box.
            Command(274);
            EXPECT_EQ(yes.texts.size(), 1u) << "an empty playlist asks nothing";
        }
    });
}

TEST_F(MainWindowCommands, JumpToSongPlaysOrSelectsTheChosenSong)
{
    RunWith(2, [&] {
        const CSong* second = GPlaylist->GetSongAt(1);
        using Jump = ComponentWindows::SongJumpResult;
        // The dialog's answers, used up in this order by the four commands below. A leading 0 is a
        // cancel. After a leading 1 the last number is the choice: 1 selects the song and queues
        // it next, 2 just selects it, 0 plays it at once.
        windows.jumpResults = {Jump{0, second->m_nSongID, 1, 0}, Jump{1, second->m_nSongID, 1, 1},
                               Jump{1, second->m_nSongID, 1, 2}, Jump{1, second->m_nSongID, 1, 0}};
        Command(261);
        windows.Clear();
        Command(271);  // cancelled
        EXPECT_TRUE(g_pAudioCore->IsStopped());
        Command(271);
        Command(271);
        // The cancelled dialog leaves only its own "jump". The second adds "cursel 1" and "play
        // next", the third "cursel 1" alone.
        EXPECT_EQ(windows.Names(), (std::vector<std::string>{"jump", "jump", "cursel 1", "play next", "jump", "cursel 1"}));
        Command(271);
        EXPECT_EQ(PlayingIndex(), 1);

        windows.Clear();
        GPlaylist->SetAccessFlag(PLAYLIST_ACCESS_PLAY, false, ACCESS_ID_NONE);
        BoxAnswers ok(VK_RETURN);
        Command(271);
        GPlaylist->SetAccessFlag(PLAYLIST_ACCESS_PLAY, true, ACCESS_ID_NONE);
        const auto names = windows.Names();
        EXPECT_EQ(std::find(names.begin(), names.end(), "jump"), names.end()) << "a locked playlist opens no dialog";
        ASSERT_EQ(ok.texts.size(), 1u);
        EXPECT_EQ(ok.texts[0].rfind("Jump2Song is not possible", 0), 0u);
    });
}

// The options dialog can ask to be opened again. The test notes the pending skin at each opening
// to show that the skin is loaded between the two.
TEST_F(MainWindowCommands, OptionsComeBackAfterTheSkinTheyChoseIsLoaded)
{
    RunWith(0, [&] {
        std::vector<int> pendingSeen;
        windows.onOptions = [&] { pendingSeen.push_back(GSkinMgr->GetPendingSkin()); };
        // The true in the first answer asks for the dialog again, the false in the second ends the
        // round.
        windows.optionsResults = {{-1, true}, {-2, false}};
        GSkinMgr->SetPendingSkin(3);
        Command(255);
        EXPECT_EQ(pendingSeen, (std::vector<int>{3, CSkinMgr::kNoPendingSkin}))
            << "the chosen skin is loaded before the dialog opens again";
        // Both answers were taken, so the dialog did open a second time.
        EXPECT_TRUE(windows.optionsResults.empty());
    });
}

// Goes to the tray and back twice, first by commands and then with a click on the icon. State is
// checked on both sides, so whatever hiding suspends is seen to resume.
TEST_F(MainWindowCommands, TheTrayHidesTheWindowAndRestoresItWhereItWas)
{
    RunWith(0, [&] {
        // A window of the group, owned by the main window.
        const HWND owned = ::CreateWindowExA(0, "Static", "group", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50,
                                             GQuorixWnd->m_hWnd, nullptr, nullptr, nullptr);
        RECT before{};
        GQuorixWnd->GetWindowRect(&before);
        // Set before the window hides, so that it can be seen to stay pending in the tray and to
        // be gone after the restore.
        GSkinMgr->SetPendingSkin(-1);
        // The play button shows only while the window is in the tray.
        g_ConfigSettings.GetValue("quorix_cfg/tray_control:show_only_if_in_tray").SetFirstBool(true);
        g_ConfigSettings.GetValue("quorix_cfg/tray_control/show:play").SetFirstBool(true);
        const TrayIconSet& icons = GQuorixWnd->GetTrayIcons();
        const auto shown = [&](TrayIconId id) { return tray.Find(icons.GetControl(id)->m_hWnd) != tray.shown.end(); };
        EXPECT_FALSE(shown(TrayIcon_Main));
        const auto checked = [] { return !GTaskMgr->FindTask("TrayCheck")->IsResting(); };
        EXPECT_FALSE(checked()) << "no icon to lose";

        Command(283);
        EXPECT_TRUE(GQuorixWnd->IsInTray());
        EXPECT_FALSE(GQuorixWnd->IsWindowVisible());
        EXPECT_FALSE(::IsWindowVisible(owned)) << "the group goes with the window";
        for (const char* task : {"SeekSync", "TimeSync", "VolumeSync", "VisibilityCheck"})
            EXPECT_FALSE(GTaskMgr->IsTaskExecuting(task)) << task;
        EXPECT_TRUE(InOrder(windows.Names(), {"bar tasks Send2Tray()", "xvf-frame-task"}));
        EXPECT_TRUE(shown(TrayIcon_Main));
        EXPECT_TRUE(shown(TrayIcon_Play));
        EXPECT_TRUE(checked());
        EXPECT_EQ(GSkinMgr->GetPendingSkin(), -1) << "a skin chosen in the tray waits";

        // Drops the calls made while hiding, so the order checked below is that of the restore.
        windows.Clear();
        Command(277);
        EXPECT_FALSE(GQuorixWnd->IsInTray());
        EXPECT_TRUE(GQuorixWnd->IsWindowVisible());
        EXPECT_FALSE(GQuorixWnd->IsIconic());
        EXPECT_TRUE(::IsWindowVisible(owned));
        EXPECT_EQ(::GetForegroundWindow(), GQuorixWnd->m_hWnd);
        for (const char* task : {"SeekSync", "TimeSync", "VolumeSync", "VisibilityCheck"})
            EXPECT_TRUE(GTaskMgr->IsTaskExecuting(task)) << task;
        EXPECT_TRUE(InOrder(windows.Names(), {"quick-access-hide", "bar tasks OnRestore()", "xvf-frame-task"}));
        EXPECT_FALSE(shown(TrayIcon_Main));
        EXPECT_FALSE(shown(TrayIcon_Play));
        EXPECT_FALSE(checked());
        EXPECT_EQ(GSkinMgr->GetPendingSkin(), CSkinMgr::kNoPendingSkin) << "loaded on the way back";

        RECT after{};
        GQuorixWnd->GetWindowRect(&after);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

        // Without a quick-access popup a left click on the main icon brings the window back.
        Command(283);
        // The button-up goes to the main icon's own control window, so this way back runs through
        // the icon and not through command 277.
        tray.Click(icons.GetControl(TrayIcon_Main)->m_hWnd, WM_LBUTTONUP);
        EXPECT_FALSE(GQuorixWnd->IsInTray());
        EXPECT_TRUE(GQuorixWnd->IsWindowVisible());
        ::DestroyWindow(owned);
    });
}

// The box is modal, so command 246 returns after it has closed. What the test wants from inside is
// copied out by the callback and compared afterwards.
TEST_F(MainWindowCommands, TheAboutBoxCountsTheUptimeEverySecondWhileItIsOpen)
{
    RunWith(0, [&] {
        const time_t now = time(nullptr);
        GQuorixWnd->SetLaunchTime(now - 90);
        // Takes the clock again after the launch time is moved, so the uptime is worked out from
        // the new start before the box reads it.
        GQuorixWnd->SampleClock();
        CString firstLaunch, current, longest;
        CString laterCurrent, laterTotal;
        bool taskRan = false;
        // The clock thread may tick a second on between the test's steps.
        CQuorixWnd::Uptime shown{}, later{};
        // Inside the box: look, drive the task as its timer would, close.
        EachBox about([&](CSkinMessageBox& box) {
            const CSkinStatic& text = box.GetTextCtrl();
            ASSERT_EQ(GQuorixWnd->GetAboutBox(), &box);
            ASSERT_GT(text.GetLineCount(), kAboutLineTotal);
            firstLaunch = text.GetLine(kAboutLineCurrent - 1).text;
            current = text.GetLine(kAboutLineCurrent).text;
            longest = text.GetLine(kAboutLineLongest).text;
            shown = GQuorixWnd->GetUptime();
            taskRan = GTaskMgr->IsTaskExecuting("UpdateUptime");
            GQuorixWnd->SetLaunchTime(now - 3690);
            GQuorixWnd->SampleClock();
            // Calls the task's body directly instead of waiting a second for it. The launch now
            // lies 3690 s back, which is 1 h 1 min 30 s, so the lines have to change.
            VirtualTask_UpdateUptime(nullptr, 0, 0, 0);
            laterCurrent = text.GetLine(kAboutLineCurrent).text;
            laterTotal = text.GetLine(kAboutLineTotal).text;
            later = GQuorixWnd->GetUptime();
            EXPECT_EQ(text.GetLine(kAboutLineCurrent - 1).text, firstLaunch) << "the first launch stays";
            ::SetFocus(box.m_hWnd);
            PressKey(VK_RETURN);
        });
        Command(246);
        EXPECT_TRUE(taskRan) << "the task runs while the box is open";
        EXPECT_FALSE(GTaskMgr->IsTaskExecuting("UpdateUptime"));
        EXPECT_EQ(GQuorixWnd->GetAboutBox(), nullptr);
        // A first run: launched at the start of this run, and this run is the longest and the whole total.
        const time_t launched = GQuorixWnd->GetUptime().firstLaunch;
        EXPECT_EQ(firstLaunch, "  First launch<tab>- " + FormatTime(launched, "%d.%m.%Y - %H:%M:%S"));
        EXPECT_NEAR(shown.current, 90, 2);
        // 90 s reads 1:30. Only "1:3" is compared, so a second or two more, as in 1:32, still
        // matches.
        EXPECT_EQ(current.Find("  Current<tab=2>- 1:3"), 0) << current.GetString();
        EXPECT_EQ(current, AboutUptimeLine("Current", shown.current));
        EXPECT_EQ(longest, AboutUptimeLine("Longest", shown.current));
        EXPECT_NEAR(later.current, 3690, 2);
        EXPECT_EQ(laterCurrent, AboutUptimeLine("Current", later.current));
        EXPECT_EQ(laterTotal, AboutUptimeLine("Total", later.current));
    });
}

}  // namespace
