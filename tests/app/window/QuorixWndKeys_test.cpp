// The running main window under synthetic keys and system messages.

#include "app/window/QuorixWnd.h"

#include "audio/AudioCore.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/SkinnedWindowRecord.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quorix::win::InjectKey;

// The window's commands as it receives them, whoever sends them.
class CommandSpy {
public:
    // Takes over the window's procedure. s_spy is set first, because Proc reads it for the first
    // message that arrives after the swap.
    explicit CommandSpy(HWND window) : m_window(window)
    {
        s_spy = this;
        m_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandSpy::Proc)));
    }
    // The window may already be gone, hence the IsWindow check. The old procedure goes back before
    // s_spy is cleared, since Proc would otherwise go through a null pointer.
    ~CommandSpy()
    {
        if (::IsWindow(m_window))
            ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        s_spy = nullptr;
    }
    // A copy would put the old procedure back and clear s_spy when it is destroyed, while the
    // first spy is still in use.
    CommandSpy(const CommandSpy&) = delete;
    CommandSpy& operator=(const CommandSpy&) = delete;

    // Command numbers in order of arrival; a command that comes twice is listed twice.
    std::vector<UINT> ids;

private:
    // Static, because a window procedure gets no object; it finds its spy through s_spy. Each
    // message is passed on, so the window still carries out the commands it is sent.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The high word tells an accelerator (1) from a menu (0). Taking the low word gives the
        // same number for both.
        if (message == WM_COMMAND)
            s_spy->ids.push_back(LOWORD(wParam));
        return ::CallWindowProcA(s_spy->m_previous, window, message, wParam, lParam);
    }

    // One pointer for the whole class, so one spy at a time: a second would replace the first as
    // the target of Proc.
    static inline CommandSpy* s_spy = nullptr;
    HWND m_window;
    WNDPROC m_previous = nullptr;
};

// Injected keys are handled after the stage that sends them, so the tests send in one stage and
// look in the next.
class QuorixWndKeysTest : public QuorixAppFixture {
protected:
    // A key pressed and released at the main window.
    static void Press(WPARAM key)
    {
        InjectKey(WM_KEYDOWN, key);
        InjectKey(WM_KEYUP, key);
    }

    // A key held down with the modifier (0: none); the state of the keys is
    // read when the message is handled, so the release comes on a later tick.
    static void HoldDown(WPARAM modifier, WPARAM key, WPARAM character)
    {
        // With Alt down, Windows reports keys as WM_SYSKEYDOWN and WM_SYSKEYUP instead of the
        // plain messages.
        const UINT down = modifier == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
        if (modifier)
            InjectKey(down, modifier);
        InjectKey(down, key, character);
    }
    static void Release(WPARAM modifier, WPARAM key)
    {
        // The key goes up before its modifier, the reverse of HoldDown, so that it is still
        // released as part of the combination.
        const UINT up = modifier == VK_MENU ? WM_SYSKEYUP : WM_KEYUP;
        InjectKey(up, key);
        if (modifier)
            InjectKey(up, modifier);
    }

    // Windows gives keyboard input to the window with the focus, so the tests call this before
    // their first key.
    static void Focus() { ::SetFocus(GQuorixWnd->GetSafeHwnd()); }

};

// Gives every case two stages, one that holds the keys down and one that notes what arrived and
// lets go. The results are compared after the run.
TEST_F(QuorixWndKeysTest, EveryKindOfAcceleratorSendsItsCommand)
{
    struct Case {
        WPARAM modifier;
        WPARAM key;
        WPARAM character;
        UINT command;
    };
    // The modifier is part of the match: V alone is 258 and with Ctrl 40172, Return alone is 268
    // and with Ctrl 40129. Two combinations may also share a command, as V and Alt+Right do with
    // 258.
    const std::vector<Case> cases = {
        {0, VK_OEM_PLUS, '+', 285},        {0, VK_OEM_MINUS, '-', 284},      {VK_CONTROL, '1', 0, 253},
        {VK_MENU, '3', 0, 267},            {VK_SHIFT, 'F', 0, 270},          {0, 'C', 0, 260},
        {VK_CONTROL, 'V', 0, 40172},       {0, 'V', 0, 258},                 {VK_SHIFT, VK_DELETE, 0, 280},
        {0, VK_F5, 0, 40137},              {0, VK_HOME, 0, 40100},           {0, VK_RETURN, 0, 268},
        {VK_CONTROL, VK_RETURN, 0, 40129}, {VK_SHIFT, VK_UP, 0, 40147},      {VK_MENU, VK_RIGHT, 0, 258},
        {VK_CONTROL, VK_LEFT, 0, 40126},   {0, VK_NEXT, 0, 243},             {VK_CONTROL, 'X', 0, 40156},
    };
    // A pointer, because the spy needs a window that exists only once the stages run.
    std::unique_ptr<CommandSpy> spy;
    std::vector<std::pair<UINT, std::vector<UINT>>> seen;
    // A stage is a condition to wait for and an action; nullptr means there is nothing to wait
    // for.
    std::vector<Stage> stages{{nullptr, [&] {
                                   Focus();
                                   spy = std::make_unique<CommandSpy>(GQuorixWnd->GetSafeHwnd());
                               }}};
    for (const Case& c : cases) {
        // The case is copied into the stage, which runs after this loop has ended.
        stages.push_back({nullptr, [&, c] {
                              spy->ids.clear();
                              HoldDown(c.modifier, c.key, c.character);
                          }});
        // The key's messages are all handled before the next tick.
        stages.push_back({nullptr, [&, c] {
                              seen.push_back({c.command, spy->ids});
                              Release(c.modifier, c.key);
                          }});
    }
    // Takes the spy off in a stage of its own, while the window is still there.
    stages.push_back({nullptr, [&] { spy.reset(); }});
    RunStages({}, stages);
    ASSERT_FALSE(unfinished);
    // The list must hold this one number, so a key that sends its command twice or sets off
    // another one fails.
    for (const auto& [command, ids] : seen)
        EXPECT_EQ(ids, std::vector<UINT>{command}) << "command " << command;
}

TEST_F(QuorixWndKeysTest, NothingReachesTheWindowWhileItIsLocked)
{
    std::unique_ptr<CommandSpy> spy;
    // Starts at the failing value, so the test cannot pass on a stage that did not run. The other
    // tests set up their flags the same way.
    bool minimized = true;
    RunStages({}, {
        {nullptr, [&] {
             Focus();
             spy = std::make_unique<CommandSpy>(GQuorixWnd->GetSafeHwnd());
             GQuorixWnd->Lock(true);
             // Unlocked, C would send command 260 and the left arrow would begin a seek.
             Press('C');
             Press(VK_LEFT);
             GQuorixWnd->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
         }},
        {nullptr, [&] {
             minimized = GQuorixWnd->IsMinimized() || GQuorixWnd->IsIconic();
             // Looked at a stage later, once the window has had the arrow key's messages.
             EXPECT_FALSE(GQuorixWnd->IsSeekActive());
             GQuorixWnd->Lock(false);
             spy.reset();
         }},
    });
    ASSERT_FALSE(unfinished);
    EXPECT_FALSE(minimized);
}

// A line that waits leaves the user the stop of the loading (Ctrl+X): it
// ends the wait. The same key without Ctrl (stop the song) stays refused.
TEST_F(QuorixWndKeysTest, WhileALineWaitsOnlyTheStopOfTheLoadingReachesTheWindow)
{
    std::unique_ptr<CommandSpy> spy;
    std::vector<UINT> seen;
    RunStages({}, {
        {nullptr, [&] {
             Focus();
             spy = std::make_unique<CommandSpy>(GQuorixWnd->GetSafeHwnd());
             GQuorixWnd->LockForLine(true);
             HoldDown(0, 'X', 'x');
         }},
        {nullptr, [&] {
             Release(0, 'X');
             // Ctrl goes down a stage after the plain X. As modifiers are read when a message is
             // handled, sending both at once could make the plain X look like Ctrl+X.
             HoldDown(VK_CONTROL, 'X', 0);
         }},
        {nullptr, [&] {
             seen = spy->ids;
             Release(VK_CONTROL, 'X');
             GQuorixWnd->LockForLine(false);
             spy.reset();
         }},
    });
    ASSERT_FALSE(unfinished);
    // Had the plain X got through, its command would stand in the list before 40156.
    EXPECT_EQ(seen, std::vector<UINT>{40156});
}

// The first half seeks with the song playing, the second with it paused, and each has to end in
// the state it began in.
TEST_F(QuorixWndKeysTest, ArrowKeysPauseWhileTheySeekAndResumeOnlyWhatWasPlaying)
{
    const std::string song = media::Wav("keys_seek.wav", "3.0 sine 440");
    bool pausedWhileHeld = false;
    bool playingAfter = false;
    bool pausedAfter = false;
    RunStages({"-no_default_xpl", song},
              {
                  {[] { return GPlaylist && GPlaylist->GetSongCount() == 1; },
                   [] {
                       Focus();
                       GPlayer->Play();
                   }},
                  {[] { return g_pAudioCore->IsPlaying(); },
                   [&] {
                       windows.Clear();
                       // Sent without its release, so the next stage sees the window with the key
                       // still held.
                       InjectKey(WM_KEYDOWN, VK_LEFT);
                   }},
                  {nullptr,
                   [&] {
                       pausedWhileHeld = g_pAudioCore->IsPaused() && GQuorixWnd->IsSeekByKey();
                       InjectKey(WM_KEYUP, VK_LEFT);
                   }},
                  {nullptr,
                   [&] {
                       playingAfter = g_pAudioCore->IsPlaying() && !GQuorixWnd->IsSeekActive();
                       // Pausing before the second seek sets up the other case: letting go of the
                       // key must not start the song.
                       GPlayer->Pause();
                       Press(VK_RIGHT);
                   }},
                  {nullptr, [&] { pausedAfter = g_pAudioCore->IsPaused(); }},
              });
    ASSERT_FALSE(unfinished);
    EXPECT_TRUE(pausedWhileHeld);
    EXPECT_TRUE(playingAfter);
    EXPECT_TRUE(pausedAfter) << "a seek that began paused ends paused";
    const auto names = windows.Names();
    const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name); };
    // Both names have to be there before their places are compared, as a missing one would give
    // the end of the list and the order would mean nothing.
    ASSERT_TRUE(Contains(names, "button 12 off") && Contains(names, "button 13 on"));
    EXPECT_LT(at("button 12 off"), at("button 13 on")) << "the fast-seek buttons are off while a key seeks";
}

TEST_F(QuorixWndKeysTest, ArrowKeysAreLeftAloneWhileTheFastSeekButtonsHold)
{
    bool seekByKey = true;
    RunStages({}, {
        {nullptr, [] {
             Focus();
             // Running the FForward task puts the program in the state of a held fast-seek button,
             // without a mouse.
             GTaskMgr->ResumeTask("FForward");
             InjectKey(WM_KEYDOWN, VK_RIGHT);
         }},
        {nullptr, [&] {
             seekByKey = GQuorixWnd->IsSeekByKey();
             InjectKey(WM_KEYUP, VK_RIGHT);
             // Suspends the task again, so that it does not go on seeking after the check.
             GTaskMgr->SuspendTask("FForward");
         }},
    });
    ASSERT_FALSE(unfinished);
    EXPECT_FALSE(seekByKey);
}

// The main window's general info box: how often its text is held.
int32_t GeneralInfoboxHolds()
{
    const SkinnedWindowRecord* record = CSkinMgr::FindRecord(GQuorixWnd);
    // -1 stands for no record or no general box. It equals neither 1 nor 0, so the checks below
    // fail if the box is missing.
    if (!record)
        return -1;
    for (const auto& box : record->m_Infoboxes)
        if (box->nId == Infobox_General)
            return box->nHold;
    return -1;
}

TEST_F(QuorixWndKeysTest, PageEscapeSpaceAndVerticalKeysGoToTheInfoBoxAndThePlaylist)
{
    // The two start values are the opposite of what is expected, 1 while held and 0 after.
    int32_t heldWhileDown = 0;
    int32_t heldAfter = 1;
    RunStages({}, {
        {nullptr, [&] {
             Focus();
             windows.Clear();
             InjectKey(WM_KEYDOWN, VK_PRIOR);
             // A second key-down without a release is what Windows sends when a held key repeats.
             InjectKey(WM_KEYDOWN, VK_PRIOR);
         }},
        {nullptr, [&] {
             heldWhileDown = GeneralInfoboxHolds();
             InjectKey(WM_KEYUP, VK_PRIOR);
             Press(VK_DOWN);
             Press(VK_SPACE);
             Press(VK_ESCAPE);
         }},
        {nullptr, [&] {
             heldAfter = GeneralInfoboxHolds();
             // With a popup and a full screen both open, Escape has two things to close; the list
             // at the end has the popup hidden before the full screen is left.
             windows.quickAccess = true;
             windows.fullScreen = true;
             Press(VK_ESCAPE);
         }},
        {nullptr, [&] { Press(VK_ESCAPE); }},
    });
    ASSERT_FALSE(unfinished);
    EXPECT_EQ(heldWhileDown, 1) << "a key held down holds the text once, however often it repeats";
    EXPECT_EQ(heldAfter, 0);
    std::vector<std::string> keys;
    for (const std::string& name : windows.Names())
        if (name != "playlist-cancel-hover" && (name.rfind("playlist-", 0) == 0 || name.rfind("vertical", 0) == 0 ||
                                                name.rfind("quick", 0) == 0 || name.rfind("xvf-leave", 0) == 0))
            keys.push_back(name);
    EXPECT_EQ(keys, (std::vector<std::string>{"vertical-held", "vertical-released", "playlist-space", "playlist-escape",
                                              "playlist-escape", "quick-access-hide", "xvf-leave-full-screen"}));
}

TEST_F(QuorixWndKeysTest, TheBrowserKeysStepThroughThePlaylist)
{
    const std::string first = media::Wav("keys_first.wav", "2.0 sine 440");
    const std::string second = media::Wav("keys_second.wav", "2.0 sine 660");
    CString forward, back;
    RunStages({"-no_default_xpl", first, second},
              {
                  {[] { return GPlaylist && GPlaylist->GetSongCount() == 2; },
                   [] {
                       Focus();
                       // Starts at the first song, so that forward has a second one to go to and
                       // back returns to a known place.
                       GPlayer->PlayIndex(0);
                   }},
                  {[] { return g_pAudioCore->IsPlaying(); }, [] { Press(VK_BROWSER_FORWARD); }},
                  {nullptr,
                   [&] {
                       // Read a stage after the key, when the player has moved on, and copied,
                       // since the song is looked up again for the way back.
                       forward = GPlayer->GetCurrentSong()->m_strPath;
                       Press(VK_BROWSER_BACK);
                   }},
                  {nullptr, [&] { back = GPlayer->GetCurrentSong()->m_strPath; }},
              });
    ASSERT_FALSE(unfinished);
    EXPECT_EQ(std::string(forward.GetString()), second);
    EXPECT_EQ(std::string(back.GetString()), first);
}

TEST_F(QuorixWndKeysTest, MinimizeAndRestoreKeepTheWindowsPlace)
{
    RECT before{}, after{};
    bool minimized = false;
    RunStages({}, {
        {nullptr, [&] {
             ::GetWindowRect(GQuorixWnd->GetSafeHwnd(), &before);
             // Sent, so the window is minimized by the next line and one stage can hold the whole
             // way down and up.
             GQuorixWnd->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
             // IsMinimized is the window's own state and IsIconic that of Windows; the two have to
             // agree.
             minimized = GQuorixWnd->IsMinimized() && GQuorixWnd->IsIconic();
             GQuorixWnd->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
             ::GetWindowRect(GQuorixWnd->GetSafeHwnd(), &after);
         }},
    });
    ASSERT_FALSE(unfinished);
    EXPECT_TRUE(minimized);
    // The run is over here and the global may be null, so it is tested before use.
    EXPECT_FALSE(GQuorixWnd && GQuorixWnd->IsMinimized());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_TRUE(Contains(windows.Names(), "xvf-frame-task"));
}

TEST_F(QuorixWndKeysTest, ActivationUpdatesTheGroupAndAThemeChangeWaitsForTheRestore)
{
    RunStages({}, {
        {nullptr, [&] {
             windows.Clear();
             GQuorixWnd->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
             GQuorixWnd->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
             // A value to be overwritten: the theme change has to replace -2 with the index of the
             // current skin. While minimized the skin stays pending, so it can be read here.
             GSkinMgr->SetPendingSkin(-2);
             GQuorixWnd->SendMessage(WM_THEMECHANGED, 0, 0);
             EXPECT_EQ(GSkinMgr->GetPendingSkin(), GSkinMgr->GetCurrentSkinIndex());
         }},
    });
    ASSERT_FALSE(unfinished);
    const auto names = windows.Names();
    EXPECT_TRUE(Contains(names, "xvf-active-state"));
    EXPECT_TRUE(Contains(names, "playlist-cancel-hover"));
}

// The switches are compared with their values from before the commands, so the test does not
// depend on the settings it starts with.
TEST_F(QuorixWndKeysTest, TheWindowsOwnCommandsSwitchModesAndSettings)
{
    bool shuffle = false, topmost = false, followBefore = false, followAfter = true;
    RunStages({}, {
        {nullptr, [&] {
             followBefore = g_ConfigSettings.GetValue("quorix_cfg/playlist:auto_follow").GetVariant(0).GetBool();
             const bool shuffleBefore = GPlayer->IsShuffle();
             for (UINT id : {40209u, 40210u, 40212u})
                 GQuorixWnd->SendMessage(WM_COMMAND, id, 0);
             shuffle = GPlayer->IsShuffle() != shuffleBefore;
             // Checks the window's own flag and also the topmost style that Windows holds for it,
             // so a flag changed without the window would fail.
             topmost = GQuorixWnd->IsAlwaysOnTop() &&
                       (::GetWindowLongPtrA(GQuorixWnd->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
             followAfter = g_ConfigSettings.GetValue("quorix_cfg/playlist:auto_follow").GetVariant(0).GetBool();
             GQuorixWnd->SendMessage(WM_COMMAND, 40101, 0);
         }},
    });
    ASSERT_FALSE(unfinished);
    EXPECT_TRUE(shuffle);
    EXPECT_TRUE(topmost);
    EXPECT_NE(followAfter, followBefore);
    EXPECT_TRUE(Contains(windows.Names(), "update-button 8"));
}

}  // namespace
