// The main window in the built-in skin driven by synthetic mouse messages:
// hover, press and release of its buttons and the commands they run, the
// fast-seek repeat, disabled buttons, the tooltips, dragging the bars and the
// wheel. The player and the main window are a recording fake.

#include "skin/manager/SkinMgr.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowObject.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/tasks/WindowTaskTimerHost.h"
#include "skin/controls/windows/AdvToolTip.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/runtime/MessagePump.h"
#include "tests/skin/manager/RecordingSkinServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quorix::test;

// Each command is appended to one list as text, in call order, so a test can compare the whole
// list and also see that nothing else ran. The state is handed out by value, so a change made by a
// test takes effect the next time the manager asks.
class PlayerServices final : public RecordingSkinServices {
public:
    SkinPlayerState GetPlayerState() override { return state; }
    void PlayerCommand(SkinPlayerCommand command) override
    {
        // Indexed by the enum's value, so the names must stay in the order of SkinPlayerCommand.
        static const char* const kNames[] = {"play",  "pause", "resume",  "stop",
                                             "prev",  "next",  "shuffle", "favorites-only"};
        commands.push_back(kNames[static_cast<int>(command)]);
    }
    // std::to_string writes six decimals, so 54 becomes 54.000000; the tests build their expected
    // text with the same call.
    void SetVolume(float percent) override { commands.push_back("volume " + std::to_string(percent)); }
    void Seek(int64_t bytes) override { commands.push_back("seek " + std::to_string(bytes)); }
    bool MainWnd_IsLocked() override { return locked; }
    void MainWnd_ToggleAlwaysOnTop() override { commands.push_back("always-on-top"); }
    void MainWnd_SendToTray() override { commands.push_back("tray"); }
    void ShowHelp() override { commands.push_back("help"); }

    SkinPlayerState state;
    std::vector<std::string> commands;
    bool locked = false;
};

// The tasks need a callback but no work, as the tests only ask whether they are executing.
void CALLBACK Repeat(HWND, UINT, UINT_PTR, DWORD) {}

// The player, the language and the fast-seek tasks as the program has them,
// and the main window built from the built-in skin with the window group's focus.
class SkinMouse : public ::testing::Test {
protected:
    SkinMouse()
    {
        // This setting lands in a global config store that outlives the fixture, so the destructor
        // removes the language block again.
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        EXPECT_TRUE(language.Init());
        GLanguageMgr = &language;
        // Set before the skin is attached, so the volume bar starts at 50 without an update.
        player.state.volume = 50.0f;
        EXPECT_TRUE(manager.LoadDefaultConfig());
        window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        // The host needs the window's handle, so the window is created first. It is installed
        // before the timer tasks are added.
        timerHost = std::make_unique<WindowTaskTimerHost>(window.GetSafeHwnd());
        SetTaskTimerHost(timerHost.get());
        GTaskMgr = &tasks;
        // Pressing button 13 starts the task called FForward, so the tasks must exist under these
        // names before a test presses anything.
        tasks.AddTask("FRewind", Repeat, 80, true, TASK_KIND_TIMER);
        tasks.AddTask("FForward", Repeat, 80, true, TASK_KIND_TIMER);
        manager.AttachSkin(&window, false, true, "QuorixWnd");
        record = manager.GetMainRecord();
        // Set by hand, since a window without this flag ignores hovering.
        record->m_nFlags |= SkinnedWindowRecord::kFocused;
        // Handles what the set-up left in the queue, so that the messages a test looks for are its
        // own.
        PumpWaiting();
    }
    ~SkinMouse() override
    {
        // The manager shuts down while the globals are still set. They are cleared afterwards, as
        // they point at members that are destroyed once this body ends.
        manager.ExitSystem();
        tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
        SetTaskTimerHost(nullptr);
        GLanguageMgr = nullptr;
        g_ConfigSettings.RemoveBlock("quorix_cfg/language_mgr");
    }

    HWND Handle() { return window.GetSafeHwnd(); }
    void Send(UINT message, UINT flags, POINT at) { SendMessageA(Handle(), message, flags, MAKELPARAM(at.x, at.y)); }
    void Move(POINT at, UINT flags = 0) { Send(WM_MOUSEMOVE, flags, at); }
    // Moves first, so that the press finds the element already hovered, as it would with a real
    // mouse.
    void Click(POINT at)
    {
        Move(at);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
    // The delta goes in the high word, 120 to a notch, and the point is in screen coordinates,
    // unlike that of the other mouse messages sent here.
    void Wheel(int delta, POINT screen)
    {
        SendMessageA(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
    }

    // Buttons are indexed by their id, bars by their kind.
    SkinMainButton& Button(int id) { return *record->m_Buttons[static_cast<size_t>(id)]; }
    SkinProgbar& Bar(int kind) { return *record->m_Progbars[static_cast<size_t>(kind)]; }
    // A point of the element's own region.
    static POINT Inside(const SkinPartRegion& part)
    {
        const RECT& box = part.GetBox();
        const HRGN region = part.Get(false, nullptr);
        // The centre of the box can lie outside an irregular region, so the search runs from there
        // through the lower right quarter. Finding nothing is a non-fatal failure and yields (0,
        // 0).
        for (LONG y = (box.top + box.bottom) / 2; y < box.bottom; ++y) {
            for (LONG x = (box.left + box.right) / 2; x < box.right; ++x) {
                if (PtInRegion(region, x, y))
                    return {x, y};
            }
        }
        ADD_FAILURE() << "empty region";
        return {};
    }
    // A point on no button and no bar.
    POINT Empty()
    {
        // Scans row by row from the top left and takes the first free pixel. Absent elements are
        // skipped, and info boxes are not looked at.
        for (LONG y = 0; y < record->m_nHeight; ++y) {
            for (LONG x = 0; x < record->m_nWidth; ++x) {
                bool taken = false;
                for (const auto& button : record->m_Buttons)
                    taken |= button->bPresent && PtInRegion(button->region.Get(false, nullptr), x, y);
                for (const auto& bar : record->m_Progbars)
                    taken |= bar->bPresent && PtInRegion(bar->region.Get(false, nullptr), x, y);
                if (!taken)
                    return {x, y};
            }
        }
        ADD_FAILURE() << "no free point";
        return {};
    }
    // Expects a task added in the constructor, as the result of FindTask is dereferenced directly.
    bool Repeating(const char* task) { return tasks.FindTask(task)->IsExecuting(); }

    FakeRuntimeServices runtime;
    PlayerServices player;
    LanguageMgr language;
    CSkinMgr manager;
    CSkinWnd window;
    // Declared after the window, so it is destroyed before the window whose handle it was given.
    std::unique_ptr<WindowTaskTimerHost> timerHost;
    TaskMgr tasks;
    SkinnedWindowRecord* record = nullptr;
};

// The time-out a tip was last shown with; 0 when it stays up.
UINT TipTimeout(const CAdvToolTip& tip)
{
    // Reads the tip's timers straight from this thread's message queue, under the queue's lock.
    // Time-outs of 5000 and 1500 stand out from the fade timer by being over 100; with only the
    // fade timer left the result is 0.
    auto& queue = quorix::win::QueueOf(std::this_thread::get_id());
    std::lock_guard<std::mutex> guard(queue.mutex);
    for (const auto& timer : queue.timers.Of(tip.GetSafeHwnd())) {
        // Its fading runs on a short timer of its own.
        if (timer.period > 100)
            return timer.period;
    }
    return 0;
}

// A seekable song playing at the byte position.
SkinPlayerState Playing(uint64_t position, int64_t length)
{
    // Only the byte figures are given. The seconds and the length text keep their defaults, so a
    // test that reads the full seek tip fills them in itself.
    SkinPlayerState state;
    state.play = SkinPlayerState::Playing;
    state.seekable = true;
    state.fileFormat = true;
    state.positionBytes = position;
    state.lengthBytes = length;
    return state;
}

bool Shown(const CAdvToolTip& tip)
{
    // Fading in counts as shown because the tests look right after the hover message and do not
    // wait for the fade. Any other state counts as hidden.
    return tip.GetState() == CAdvToolTip::kShown || tip.GetState() == CAdvToolTip::kFadingIn;
}

}  // namespace

TEST_F(SkinMouse, HoverPressAndReleaseRunTheButtonsCommand)
{
    struct Case {
        int id;
        // Matters for button 0, which plays, pauses or resumes depending on it.
        SkinPlayerState::Play play;
        const char* command;
    };
    const Case cases[] = {
        {0, SkinPlayerState::Stopped, "play"},  {0, SkinPlayerState::Playing, "pause"},
        {0, SkinPlayerState::Paused, "resume"}, {1, SkinPlayerState::Playing, "stop"},
        {2, SkinPlayerState::Stopped, "prev"},  {3, SkinPlayerState::Stopped, "next"},
        {4, SkinPlayerState::Stopped, "shuffle"}, {5, SkinPlayerState::Stopped, "favorites-only"},
        {7, SkinPlayerState::Stopped, "help"},  {8, SkinPlayerState::Stopped, "always-on-top"},
        {10, SkinPlayerState::Stopped, "tray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        player.state.play = c.play;
        player.commands.clear();
        // A button may be disabled in the state the case sets, and a disabled one would take no
        // press.
        manager.SetButtonEnabled(nullptr, c.id, true);
        SkinMainButton& button = Button(c.id);
        const POINT at = Inside(button.region);

        // Three cases in a row use button 0, and a move to the same point again is skipped, so the
        // mouse leaves first.
        Move(Empty());
        Move(at);
        EXPECT_EQ(button.GetState(), ButtonState_Hover);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        EXPECT_EQ(button.GetState(), ButtonState_Pressed);
        // The capture brings the release to this window even when the mouse has left it.
        EXPECT_EQ(GetCapture(), Handle());
        EXPECT_TRUE(player.commands.empty()) << "the command runs on release";
        Send(WM_LBUTTONUP, 0, at);
        EXPECT_EQ(button.GetState(), ButtonState_Hover);
        // Hover is only the look under the mouse; the state the button falls back to is Normal
        // again.
        EXPECT_EQ(button.GetRestingState(), ButtonState_Normal);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(player.commands, std::vector<std::string>{c.command});
    }

    // Minimise and exit go to the window as system commands.
    for (const WPARAM command : {SC_MINIMIZE, SC_CLOSE}) {
        Click(Inside(Button(command == SC_MINIMIZE ? 9 : 11).region));
        MSG posted{};
        // The command is posted, not sent. Taking it off the queue checks it and also keeps the
        // window from acting on it.
        ASSERT_TRUE(PeekMessageA(&posted, Handle(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
        EXPECT_EQ(posted.wParam, command);
    }
}

TEST_F(SkinMouse, ReleaseOutsideRunsNothingButStopsTheFastSeekRepeat)
{
    // Fast forward starts out disabled while the player is stopped.
    manager.SetButtonEnabled(nullptr, 13, true);
    SkinMainButton& forward = Button(13);
    const POINT at = Inside(forward.region);
    Move(at);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // Unlike the command buttons, this one acts on the press and not on the release.
    EXPECT_TRUE(Repeating("FForward"));
    EXPECT_FALSE(Repeating("FRewind"));

    const POINT outside = Empty();
    Move(outside, MK_LBUTTON);
    EXPECT_EQ(forward.GetState(), ButtonState_Pressed) << "a held button keeps its look while dragged off";
    // The repeat has to end with the release wherever the mouse is, or it would go on with no
    // button held.
    Send(WM_LBUTTONUP, 0, outside);
    EXPECT_FALSE(Repeating("FForward"));
    EXPECT_EQ(forward.GetState(), ButtonState_Normal);
    EXPECT_EQ(manager.GetHoveredButton(), nullptr);

    // Released over it, the repeat stops as well and nothing else runs.
    Click(at);
    EXPECT_FALSE(Repeating("FForward"));
    EXPECT_TRUE(player.commands.empty());
}

TEST_F(SkinMouse, DisabledButtonsAreNeitherHoveredNorPressed)
{
    SkinMainButton& forward = Button(13);
    ASSERT_EQ(forward.GetState(), ButtonState_Disabled);
    const POINT at = Inside(forward.region);
    Move(at);
    EXPECT_EQ(forward.GetState(), ButtonState_Disabled);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(forward.GetState(), ButtonState_Disabled);
    EXPECT_FALSE(Repeating("FForward"));
    EXPECT_TRUE(record->m_nFlags & SkinnedWindowRecord::kDragging) << "a press there moves the window";
    Send(WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(record->m_nFlags & SkinnedWindowRecord::kDragging);
}

TEST_F(SkinMouse, ButtonDisabledWhileHoveredCannotBePressed)
{
    manager.SetButtonEnabled(nullptr, 13, true);
    SkinMainButton& forward = Button(13);
    const POINT at = Inside(forward.region);
    Move(at);
    // Sent by hand so that the test need not wait out the system's hover time. This message, not
    // the move, brings up the tip.
    Send(WM_MOUSEHOVER, 0, at);
    ASSERT_EQ(forward.GetState(), ButtonState_Hover);

    // The song reached its end under the mouse.
    forward.bDirty = false;
    manager.SetButtonEnabled(nullptr, 13, false);
    EXPECT_EQ(forward.GetState(), ButtonState_Disabled);
    EXPECT_TRUE(forward.bDirty) << "the disabled look shows at once";
    EXPECT_EQ(manager.GetHoveredButton(), nullptr);
    EXPECT_FALSE(Shown(*forward.pTooltip));

    // Pressed without a move in between, as when the song ends under a resting mouse.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_FALSE(Repeating("FForward"));
    EXPECT_EQ(forward.GetState(), ButtonState_Disabled);
    Send(WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(player.commands.empty());

    // Disabled while held: the repeat stops with it.
    manager.SetButtonEnabled(nullptr, 13, true);
    // A move to the unchanged point would be skipped, so the mouse goes off and back on to hover
    // the button anew.
    Move(Empty());
    Move(at);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    ASSERT_TRUE(Repeating("FForward"));
    manager.SetButtonEnabled(nullptr, 13, false);
    EXPECT_FALSE(Repeating("FForward"));
    // The late release must not put a hover or normal look over the disabled one.
    Send(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(forward.GetState(), ButtonState_Disabled);
}

TEST_F(SkinMouse, RepeatedMovesAndInactiveWindowsChangeNoHover)
{
    SkinMainButton& play = Button(0);
    const POINT at = Inside(play.region);
    Move(at);
    ASSERT_EQ(manager.GetHoveredButton(), &play);
    // Drops the hover while the mouse stays put, so the last seen point is still the same.
    manager.ClearHover(*record, CSkinMgr::Hover_Button, true);
    Move(at);
    EXPECT_EQ(manager.GetHoveredButton(), nullptr) << "the same point again is not looked at";
    // One pixel down is a new point and still on the button.
    Move(POINT{at.x, at.y + 1});
    EXPECT_EQ(manager.GetHoveredButton(), &play);

    Send(WM_MOUSELEAVE, 0, at);
    EXPECT_EQ(play.GetState(), ButtonState_Normal);
    // Only the focus bit is cleared; the cast is there because ~ yields an int.
    record->m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kFocused);
    // This point differs from the last one moved to, so it is the missing focus and not the
    // repeated-point rule that prevents the hover.
    Move(at);
    EXPECT_EQ(manager.GetHoveredButton(), nullptr);
    EXPECT_EQ(play.GetState(), ButtonState_Normal);
}

TEST_F(SkinMouse, TooltipsShowTheButtonsStateForFiveSeconds)
{
    SkinMainButton& play = Button(0);
    Move(Inside(play.region));
    Send(WM_MOUSEHOVER, 0, Inside(play.region));
    ASSERT_EQ(manager.GetShownTooltip(), play.pTooltip.get());
    EXPECT_TRUE(Shown(*play.pTooltip));
    EXPECT_EQ(play.pTooltip->GetText(), "Play");
    EXPECT_EQ(TipTimeout(*play.pTooltip), 5000u);

    // Moving to another button hides the first tip; leaving the window hides the second.
    Move(Inside(Button(3).region));
    EXPECT_FALSE(Shown(*play.pTooltip));
    // The move has hidden the old tip, and the new one waits for its own hover message.
    EXPECT_EQ(manager.GetShownTooltip(), nullptr);
    Send(WM_MOUSEHOVER, 0, Inside(Button(3).region));
    EXPECT_TRUE(Shown(*Button(3).pTooltip));
    EXPECT_EQ(Button(3).pTooltip->GetText(), "Next Track");
    Send(WM_MOUSELEAVE, 0, POINT{});
    EXPECT_EQ(manager.GetShownTooltip(), nullptr);
    EXPECT_FALSE(Shown(*Button(3).pTooltip));

    struct Case {
        int id;
        const char* text;
        int toggle;
    };
    // Changing these fields alone touches no button; UpdateButton in the loop below fetches the
    // state and sets text and toggle index together.
    player.state.play = SkinPlayerState::Paused;
    player.state.historyActive = true;
    // With a count of 0 the tip of button 2 stays plain, while the 3 of the forward history is
    // written into that of button 3.
    player.state.historyCount = 0;
    player.state.forwardHistoryCount = 3;
    player.state.shuffle = true;
    // The playlist button then offers Show with toggle 0, while the untouched visual effects still
    // offer Hide with toggle 1.
    manager.GetPlaylistPlacement().bEnabled = false;
    const Case cases[] = {
        {0, "Resume", 2},
        {2, "Previous Track", 0},
        {3, "Next Track (3 in History)", 0},
        {4, "Disable Shuffle", 1},
        {5, "Play Favorites only", 0},
        {14, "Show Playlist", 0},
        {15, "Hide Visual Effects", 1},
        {17, "LANmode: Not implemented yet!", 0},
    };
    for (const Case& c : cases) {
        manager.UpdateButton(nullptr, c.id);
        EXPECT_EQ(Button(c.id).pTooltip->GetText(), c.text);
        EXPECT_EQ(Button(c.id).GetToggleIndex(), c.toggle) << c.text;
    }
}

TEST_F(SkinMouse, DialogCloseButtonHasItsTooltipAndCancelsAModalLoop)
{
    CSkinWnd dialog;
    dialog.Create(POINT{300, 300}, 200, 150, 1, 1, "Options", nullptr);
    SkinnedWindowRecord* dialogRecord = CSkinMgr::FindRecord(&dialog);
    ASSERT_NE(dialogRecord, nullptr);
    // The dialog has a record of its own, so the focus set on the main window's record does not
    // count for it.
    dialogRecord->m_nFlags |= SkinnedWindowRecord::kFocused;
    SkinMainButton* close = manager.GetButton(&dialog, CSkinMgr::kDialogCloseButtonId);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->pTooltip->GetText(), "Close");
    EXPECT_FALSE(manager.IsButtonEnabled(&dialog, 3)) << "a dialog has no such button";

    const POINT at = Inside(close->region);
    const HWND handle = dialog.GetSafeHwnd();
    // Send is bound to the main window, so these messages go to the dialog directly.
    SendMessageA(handle, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(handle, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    MSG posted{};
    ASSERT_TRUE(PeekMessageA(&posted, handle, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(posted.wParam, static_cast<WPARAM>(SC_CLOSE)) << "outside a modal loop the window is closed";
    dialog.DestroyWindow();
}

TEST_F(SkinMouse, SeekBarDragShowsTheHoverValueAndSeeksOnRelease)
{
    player.state = Playing(0, 100000);
    // The seconds and the length text feed the tip, while the bar's value and the seek are worked
    // out in bytes.
    player.state.positionSeconds = 30.0f;
    player.state.lengthSeconds = 200.0f;
    player.state.lengthText = "03:20";
    SkinProgbar& seek = Bar(Progbar_Seek);
    const RECT box = seek.region.GetBox();
    // Both points lie a little inside the box, whose right side is exclusive.
    const POINT left{box.left + 2, (box.top + box.bottom) / 2};
    const POINT right{box.right - 3, left.y};
    const float leftValue = CSkinMgr::Progbar_ValueAt(seek, left.x, left.y);
    const float rightValue = CSkinMgr::Progbar_ValueAt(seek, right.x, right.y);
    ASSERT_LT(leftValue, rightValue) << "the value map runs from left to right";

    Move(right);
    EXPECT_EQ(manager.GetActiveProgbar(), &seek);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, right);
    EXPECT_TRUE(seek.bDrag);
    EXPECT_FLOAT_EQ(seek.fHoverValue, rightValue);
    // During a drag the knob follows the hover value, not the song's position.
    EXPECT_EQ(seek.nPosition, CSkinMgr::Progbar_ValueToPixel(seek, rightValue));
    EXPECT_TRUE(player.commands.empty()) << "the seek bar only moves while dragged";
    EXPECT_EQ(manager.GetShownTooltip(), seek.pTooltip.get());
    EXPECT_EQ(TipTimeout(*seek.pTooltip), 0u) << "the tip stays while dragging";
    const auto minSec = [](int seconds) { return FormatMinSec(seconds / 60, seconds % 60); };
    // At a value of 90 the target would be second 180, shown as 150 seconds past the current
    // second 30.
    const int target = static_cast<int>(200.0f * rightValue * 0.01f);
    const CString expected = "Seek: " + minSec(target) + "(+" + minSec(target - 30) + ")/03:20";
    EXPECT_EQ(seek.pTooltip->GetText(), expected);

    // The player moves on meanwhile: the value is kept, the knob stays under the mouse.
    player.state.positionBytes = 50000;
    // 50000 of 100000 bytes is a value of 50, yet the knob must not jump away from the mouse.
    manager.Progbar_UpdateValue(nullptr, Progbar_Seek);
    EXPECT_FLOAT_EQ(seek.fValue, 50.0f);
    EXPECT_EQ(seek.nPosition, CSkinMgr::Progbar_ValueToPixel(seek, rightValue));

    Move(left, MK_LBUTTON);
    EXPECT_FLOAT_EQ(seek.fHoverValue, leftValue);
    // The value under the mouse at the release counts: at 5 percent the seek would go to byte 5000
    // of 100000.
    Send(WM_LBUTTONUP, 0, left);
    EXPECT_FALSE(seek.bDrag);
    EXPECT_FLOAT_EQ(seek.fValue, leftValue);
    EXPECT_EQ(player.commands,
              std::vector<std::string>{"seek " + std::to_string(static_cast<int64_t>(100000.0 * leftValue * 0.01))});
    EXPECT_FALSE(Shown(*seek.pTooltip));
}

TEST_F(SkinMouse, ReleasedOffTheBarExtrapolatesOrCancels)
{
    player.state = Playing(25000, 100000);
    SkinProgbar& seek = Bar(Progbar_Seek);
    manager.Progbar_UpdateValue(nullptr, Progbar_Seek);
    ASSERT_FLOAT_EQ(seek.fValue, 25.0f);
    const RECT box = seek.region.GetBox();
    const POINT on{box.left + 2, (box.top + box.bottom) / 2};
    // With horizontal extrapolation a release 40 pixels past the right side counts as the bar's
    // right end, read on the row where the drag began.
    const float atRightEnd = CSkinMgr::Progbar_ValueAt(seek, box.right - 2, on.y);

    // Horizontal extrapolation tolerates a release 100 pixels below the bar but not 151. There the
    // value falls back to 25, though a seek is still sent; with no extrapolation the release
    // cancels without one.
    struct Case {
        int8_t extrapolation;
        POINT release;
        float value;
        bool seeks;
    };
    const Case cases[] = {
        {ProgbarExtrapolation_Horizontal, {box.right + 40, box.bottom + 100}, atRightEnd, true},
        {ProgbarExtrapolation_Horizontal, {box.right + 40, box.bottom + 151}, 25.0f, true},
        {ProgbarExtrapolation_None, {box.right + 40, box.bottom + 100}, 25.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release.y - box.bottom);
        seek.nExtrapolation = c.extrapolation;
        // Undoes what the case before changed, so that falling back to 25 means the same in each.
        seek.fValue = 25.0f;
        player.commands.clear();
        Move(on);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, on);
        Move(c.release, MK_LBUTTON);
        Send(WM_LBUTTONUP, 0, c.release);
        EXPECT_FALSE(seek.bDrag);
        EXPECT_FLOAT_EQ(seek.fValue, c.value);
        EXPECT_EQ(seek.nPosition, CSkinMgr::Progbar_ValueToPixel(seek, c.value));
        EXPECT_EQ(player.commands.size(), c.seeks ? 1u : 0u);
    }
}

TEST_F(SkinMouse, VolumeBarFollowsTheDragAndLeavingCancelsIt)
{
    SkinProgbar& volume = Bar(Progbar_Volume);
    ASSERT_FLOAT_EQ(volume.fValue, 50.0f);
    const RECT box = volume.region.GetBox();
    const POINT at{box.left + 1, (box.top + box.bottom) / 2};
    const float hover = CSkinMgr::Progbar_ValueAt(volume, at.x, at.y);
    Move(at);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(player.commands, std::vector<std::string>{"volume " + std::to_string(hover)})
        << "the volume follows at once";
    CString text;
    // The tip cuts the decimals off, so 7.9 would read 7%.
    text.Format("Volume: %d%%", static_cast<int>(hover));
    EXPECT_EQ(volume.pTooltip->GetText(), text);

    // Leaving gives up the drag: value and knob go back to the 50 from before the press.
    Send(WM_MOUSELEAVE, 0, at);
    EXPECT_FALSE(volume.bDrag);
    EXPECT_FLOAT_EQ(volume.fValue, 50.0f);
    EXPECT_EQ(volume.nPosition, CSkinMgr::Progbar_ValueToPixel(volume, 50.0f));
    EXPECT_EQ(manager.GetActiveProgbar(), nullptr);
}

TEST_F(SkinMouse, WheelStepsTwoPercentPerNotch)
{
    SkinProgbar& volume = Bar(Progbar_Volume);
    Move(Inside(volume.region));
    // The point passed is (0, 0); which bar the wheel turns follows from the move before.
    Wheel(60, POINT{});
    EXPECT_FLOAT_EQ(volume.fValue, 50.0f) << "half a notch moves nothing";
    // 240 is two notches of two percent each, so 50 becomes 54.
    Wheel(240, POINT{});
    EXPECT_FLOAT_EQ(volume.fValue, 54.0f);
    EXPECT_EQ(player.commands.back(), "volume " + std::to_string(54.0f));
    EXPECT_EQ(TipTimeout(*volume.pTooltip), 5000u);

    // Off the bars the wheel still sets the volume, with a short tip beside the bar.
    Move(Empty());
    // Sixty notches back would take off 120 percent; the value stops at 0.
    Wheel(-120 * 60, POINT{});
    EXPECT_FLOAT_EQ(volume.fValue, 0.0f);
    EXPECT_EQ(manager.GetShownTooltip(), volume.pTooltip.get());
    EXPECT_EQ(TipTimeout(*volume.pTooltip), 1500u);

    // A seek bar that cannot seek ignores the wheel, which then goes to the volume.
    SkinProgbar& seek = Bar(Progbar_Seek);
    Move(Inside(seek.region));
    // The player is stopped, so the notch raises the volume from 0 to 2 instead.
    Wheel(120, POINT{});
    EXPECT_FLOAT_EQ(seek.fValue, 0.0f);
    EXPECT_FLOAT_EQ(volume.fValue, 2.0f);
}

TEST_F(SkinMouse, SeekValueComesFromThePlayer)
{
    SkinProgbar& seek = Bar(Progbar_Seek);
    EXPECT_FLOAT_EQ(seek.fValue, 0.0f);
    EXPECT_EQ(seek.pTooltip->GetText(), "Seek") << "a stopped player cannot seek";

    struct Case {
        uint64_t position;
        // Signed, as one case passes a length of -1.
        int64_t length;
        // Position over length in percent: 25000 of 100000 is 25, and 300000 would be 300 but is
        // held at 100. A length of 0 or below cannot be divided by and gives 0.
        float value;
    };
    // A seekable stream without a length stands at the start.
    const Case cases[] = {{25000, 100000, 25.0f}, {500, 0, 0.0f}, {500, -1, 0.0f}, {300000, 100000, 100.0f}};
    for (const Case& c : cases) {
        player.state = Playing(c.position, c.length);
        manager.Progbar_UpdateValue(nullptr, Progbar_Seek);
        EXPECT_FLOAT_EQ(seek.fValue, c.value) << c.length;
        EXPECT_EQ(seek.nPosition, CSkinMgr::Progbar_ValueToPixel(seek, c.value));
    }
    // Inside the song the fast-seek buttons work while the stream can seek.
    player.state.positionBytes = 50000;
    // The position is well inside the song, so only this flag keeps buttons 12 and 13 disabled.
    player.state.seekable = false;
    manager.Progbar_UpdateValue(nullptr, Progbar_Seek);
    EXPECT_FALSE(manager.IsButtonEnabled(nullptr, 12));
    EXPECT_FALSE(manager.IsButtonEnabled(nullptr, 13));
    player.state.seekable = true;
    // The position moves along with the flag, so the second update also sees a new value, 60 after
    // 50.
    player.state.positionBytes = 60000;
    manager.Progbar_UpdateValue(nullptr, Progbar_Seek);
    EXPECT_TRUE(manager.IsButtonEnabled(nullptr, 12));
    EXPECT_TRUE(manager.IsButtonEnabled(nullptr, 13));
}

TEST_F(SkinMouse, AClickOnTheGeneralInfoBoxShowsItsNextText)
{
    SkinInfobox& general = *record->m_Infoboxes[Infobox_General];
    const POINT at = Inside(general.region);
    // Reset, so that a kind and a timer found afterwards come from the click.
    general.nKind = InfoKind_None;
    general.nTimer = 0;
    Click(at);
    EXPECT_EQ(general.nKind, InfoKind_Summary) << "a stopped player sums up the playlist";
    EXPECT_NE(general.nTimer, 0u) << "the text stays its full time";

    // Let go elsewhere, the press does nothing.
    general.nKind = InfoKind_None;
    // The press alone shows nothing; the release has to fall on the box as well.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(WM_LBUTTONUP, 0, Empty());
    EXPECT_EQ(general.nKind, InfoKind_None);
}
