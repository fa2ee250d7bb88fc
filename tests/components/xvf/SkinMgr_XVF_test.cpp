/*
 * Tests the effect window as the owner of four modes: when it initialises, reloads, draws, feeds
 * and clicks them, and how it enters and leaves full screen. The fixture's Make builds the window
 * with recording modes, which append entries such as "draw 0" to the shared list calls and paint
 * one colour each. Tests clear that list before the step they examine. Player, skin and shell
 * state are set from outside, and UpdateActiveState turns them into running or stopped tasks.
 */
#include "tests/components/xvf/XVFWindowFixture.h"

#include "platform/win32/window/WindowDisplay.h"

#include <QRegion>

#include <atomic>
#include <thread>

using xvftest::kModeColors;
using xvftest::Register;
using xvftest::XVFWindowTest;

namespace {

const COLORREF kBlack = RGB(0, 0, 0);

// Records the parts of windows put to the screen; never waits.
class PresentedParts : public quorix::win::WindowDisplay {
public:
    // Installs itself as the display on construction and removes itself on destruction, so it
    // catches only what is presented during its own lifetime.
    PresentedParts() { quorix::win::InstallDisplay(this); }
    ~PresentedParts() override { quorix::win::InstallDisplay(nullptr); }
    void WindowChanged(HWND) override {}
    void WindowDestroyed(HWND) override {}
    // Regions add up, so several presents between two resets merge into one. The test empties the
    // region before each frame it examines.
    void Present(HWND, const QRegion& region) override { presented += region; }
    void Wait(DWORD) override {}
    void Wake() override {}
    void CursorChanged(HCURSOR) override {}
    void MoveCursor(POINT) override {}

    QRegion presented;
};

std::vector<std::string> Each(const std::string& call)
{
    std::vector<std::string> calls;
    for (int i = 0; i < 4; ++i)
        calls.push_back(call + " " + std::to_string(i));
    return calls;
}

}  // namespace

TEST_F(XVFWindowTest, ModesAreInitialisedOnceAfterTheWindowExistsAndReloadedOnlyThen)
{
    // This window is never created, only constructed. The factory hands over its modes by value,
    // so the window owns them, while the calls they record stay in the fixture.
    window = std::make_unique<CSkinMgr_XVF>(nullptr, [this](CSkinMgr_XVF&) {
        CSkinMgr_XVF::Modes modes;
        for (int i = 0; i < 4; ++i)
            modes[static_cast<size_t>(i)] = std::make_unique<xvftest::RecordingMode>(calls, i);
        return modes;
    });
    // Not initialised: neither reload reaches a mode.
    window->ReloadSkin();
    window->LoadConfig();
    EXPECT_TRUE(calls.empty());
    window.reset();

    Make();
    // Twelve calls come first, grouped by mode: init, skin and config for mode 0, then for mode 1
    // and so on. Four more config calls follow, making sixteen.
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        for (const char* call : {"init ", "skin ", "config "})
            expected.push_back(call + std::to_string(i));
    // Then the skin manager's placing reloads the settings of all four.
    for (const std::string& call : Each("config"))
        expected.push_back(call);
    EXPECT_EQ(calls, expected);

    calls.clear();
    // A second Create succeeds without initialising the modes again.
    EXPECT_EQ(window->Create(&owner), 0);
    EXPECT_TRUE(calls.empty());
    // Calling a mode directly shows that the recorders still write to the list, so its emptiness
    // above means that no call was made.
    window->GetModeObject(2)->Init();
    EXPECT_EQ(calls, (std::vector<std::string>{"init 2"}));

    calls.clear();
    window->ReloadSkin();
    EXPECT_EQ(calls, Each("skin"));
    calls.clear();
    window->LoadConfig();
    EXPECT_EQ(calls, Each("config"));
}

TEST_F(XVFWindowTest, StoredSettingsOutsideTheirRangesAreClamped)
{
    // Both values are registered before Make because the window reads them while it is being
    // created. Mode 7 is brought down to the last mode and frame rate 5 up to 10.
    Register("quorix_cfg/xvf:mode", ConfigKind_Int, "7");
    Register("quorix_cfg/xvf:frame_rate", ConfigKind_Int, "5");
    Make();
    EXPECT_EQ(window->GetMode(), CSkinMgr_XVF::Mode_Plugin);
    EXPECT_EQ(window->GetFrameRate(), 10);
}

// The frame task runs only while a frame can be seen and something plays; the
// feed task while the shown effect or a seemless one collects.
TEST_F(XVFWindowTest, TheTasksRunOnlyWhileFramesCanBeSeenAndSomethingPlays)
{
    Make();
    ASSERT_NO_FATAL_FAILURE(Play());
    struct Row {
        const char* what;
        bool shown, effect, minimized, inTray, vuSeemless;
        int mode;
        bool frames, feed;
    };
    // Rows share one window and state carries over, so each row sets every condition again. The
    // last one separates the two tasks: a hidden window draws no frames, yet the seemless setting
    // keeps the feed running.
    const Row rows[] = {
        {"playing, shown, spectrum", true, true, false, false, false, 0, true, false},
        {"playing, shown, VU meter", true, true, false, false, false, 2, true, true},
        {"playing, shown, voice print", true, true, false, false, false, 3, true, true},
        {"component hidden", false, true, false, false, false, 2, false, false},
        {"effect off", true, false, false, false, false, 2, false, false},
        {"minimized", true, true, true, false, false, 2, false, false},
        {"in the tray", true, true, false, true, false, 2, false, false},
        {"hidden but seemless", false, true, false, false, true, 0, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        window->m_bEnabled = row.shown;
        window->ShowHide(row.shown);
        Register("quorix_cfg/xvf:enabled", ConfigKind_Bool, row.effect ? "true" : "false");
        Register("quorix_cfg/xvf/vu_meter:seemless", ConfigKind_Bool, row.vuSeemless ? "true" : "false");
        window->LoadConfig();
        // These are plain flags that notify nobody, so the window learns of them in
        // UpdateActiveState below, which must come after all the changes.
        shell.minimized = row.minimized;
        shell.inTray = row.inTray;
        // Passing through mode 0 makes mode 2 or 3 a real change even if the previous row ended
        // there. With the effect off both commands are ignored, and that row keeps the 2 of the
        // row before.
        window->RunCommand(CSkinMgr_XVF::kCmdSpecAnalyzer);
        window->RunCommand(row.mode == 2 ? CSkinMgr_XVF::kCmdVUMeter
                           : row.mode == 3 ? CSkinMgr_XVF::kCmdVoicePrint
                                           : CSkinMgr_XVF::kCmdSpecAnalyzer);
        window->UpdateActiveState();
        EXPECT_EQ(FrameTaskRuns(), row.frames);
        EXPECT_EQ(FeedTaskRuns(), row.feed);
        // IsRunning follows the frame task alone: it is false in the last row although the feed
        // runs.
        EXPECT_EQ(window->IsRunning(), row.frames);
    }

    // Stopped, nothing runs.
    window->m_bEnabled = true;
    // Everything else that could hold back the frame task is cleared first, so only the stopped
    // player can explain the result.
    window->ShowHide(true);
    Register("quorix_cfg/xvf/vu_meter:seemless", ConfigKind_Bool, "false");
    shell.minimized = shell.inTray = false;
    player->Stop();
    window->UpdateActiveState();
    EXPECT_FALSE(FrameTaskRuns());
    EXPECT_FALSE(FeedTaskRuns());
}

TEST_F(XVFWindowTest, AFrameShowsTheCurrentModeWhilePlayingAndOnlyTheBackgroundOtherwise)
{
    Make();
    EXPECT_EQ(Shown(20, 20), kBlack);
    // A black pixel alone would not show that the mode was left out, so the list is searched for
    // its draw call as well.
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "draw 0") == calls.end());

    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_EQ(Shown(20, 20), kModeColors[0]);
    window->RunCommand(CSkinMgr_XVF::kCmdVoicePrint);
    EXPECT_EQ(Shown(20, 20), kModeColors[3]);

    Register("quorix_cfg/xvf:enabled", ConfigKind_Bool, "false");
    Make();
    // Make itself records the initialising calls; they have to go before the list can prove that
    // no mode was drawn.
    calls.clear();
    EXPECT_EQ(Shown(20, 20), kBlack);
    EXPECT_TRUE(calls.empty());
}

TEST_F(XVFWindowTest, ClicksCycleTheModesAndSpaceClicksReachTheMode)
{
    Make();
    // Stopped: a click does nothing.
    window->Click(CPoint(5, 5));
    EXPECT_EQ(window->GetMode(), 0);

    ASSERT_NO_FATAL_FAILURE(Play());
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        window->Click(CPoint(5, 5));
        modes.push_back(window->GetMode());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0}));
    // After four clicks the mode is back at 0, and the setting has followed it.
    EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/xvf:mode").GetVariant(0).GetInt(), 0);
    // Outside the client area, or locked: nothing.
    window->Click(CPoint(500, 5));
    skin.locked = true;
    window->Click(CPoint(5, 5));
    skin.locked = false;
    EXPECT_EQ(window->GetMode(), 0);

    skin.space = true;
    calls.clear();
    window->Click(CPoint(5, 5));
    // A space click leaves the mode number alone and is passed to the mode. The level meter is
    // hidden after this click and still hidden after the one in mode 2, so the second does not
    // bring it back.
    EXPECT_FALSE(window->IsLevelMeterShown());
    EXPECT_EQ(calls, (std::vector<std::string>{"click 0"}));
    window->RunCommand(CSkinMgr_XVF::kCmdVUMeter);
    calls.clear();
    window->Click(CPoint(5, 5));
    EXPECT_FALSE(window->IsLevelMeterShown());
    EXPECT_EQ(calls, (std::vector<std::string>{"click 2"}));

    window->HandleModeWheel(0, -120, CPoint(5, 5));
    EXPECT_EQ(calls.back(), "wheel- 2");
}

TEST_F(XVFWindowTest, CommandsNeedTheEffectEnabled)
{
    Register("quorix_cfg/xvf:enabled", ConfigKind_Bool, "false");
    Make();
    // The result tells whether the command number is known, not whether it was carried out:
    // ignored commands return true, and only the number past the last plugin returns false.
    EXPECT_TRUE(window->RunCommand(CSkinMgr_XVF::kCmdOscilloscope));
    EXPECT_TRUE(window->RunCommand(CSkinMgr_XVF::kCmdLevelMeter));
    EXPECT_TRUE(window->RunCommand(CSkinMgr_XVF::kCmdFullscreen));
    EXPECT_EQ(window->GetMode(), 0);
    EXPECT_TRUE(window->IsLevelMeterShown());
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_FALSE(window->RunCommand(CSkinMgr_XVF::kCmdLastPlugin + 1));
}

// The feed and the frame share the effects' state: a feed waits for a frame
// in progress (the window's lock) and draws nothing itself.
TEST_F(XVFWindowTest, AFeedWaitsForTheFrameInProgress)
{
    Make();
    std::atomic<bool> fed{false};
    // Holding the lock here stands in for a frame being drawn. The feeder must be another thread,
    // because this one has to go on and observe it waiting.
    window->Lock();
    std::thread feeder([&] {
        window->SampleLevels();
        fed = true;
    });
    // Gives a feed that ignores the lock time to finish. A slow machine cannot make a correct feed
    // fail here, since a late feeder also leaves the flag false.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fed.load());
    // The lock has to be released before the join, or both threads would wait for each other.
    window->Unlock();
    feeder.join();
    EXPECT_TRUE(fed.load());
    // Mode 0 is current, yet SampleLevels feeds mode 2 and AddColumn feeds mode 3: each has a
    // fixed target. The list is read only after the join, so the feeder is no longer writing to
    // it.
    EXPECT_EQ(calls.back(), "feed 2");
    window->AddColumn();
    EXPECT_EQ(calls.back(), "feed 3");
}

TEST_F(XVFWindowTest, FullScreenCoversTheScreenOnTopAndLeavingRestoresThePlaceExactly)
{
    Make();
    shell.onTop = true;
    window->SetFullscreen(true);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(skin.topmostToggles, 1);
    // Parent, style and topmost flag change together: a child window would stay clipped to its
    // owner and could not cover the screen.
    EXPECT_EQ(::GetParent(window->m_hWnd), nullptr);
    EXPECT_TRUE(window->GetStyle() & WS_POPUP);
    EXPECT_TRUE(window->GetExStyle() & WS_EX_TOPMOST);
    RECT rect{};
    window->GetWindowRect(&rect);
    EXPECT_EQ(rect.right - rect.left, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom - rect.top, ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(window->GetMeterHeight(), 14);
    // Asking for full screen again must do nothing. A second toggle would undo the first, and
    // saving the place again would replace the one to return to.
    window->SetFullscreen(true);
    EXPECT_EQ(skin.topmostToggles, 1);

    // Escape in the full-screen window leaves it.
    window->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(::GetParent(window->m_hWnd), owner.m_hWnd);
    EXPECT_TRUE(window->GetStyle() & WS_CHILD);
    EXPECT_FALSE(window->GetExStyle() & WS_EX_TOPMOST);
    // The place is 10 to 210 across and 10 to 60 down, and both the stored rectangle and the real
    // window must return to it. The level meter, doubled to 14 in full screen, is 7 high again.
    EXPECT_EQ(window->m_Rect.left, 10);
    EXPECT_EQ(window->m_Rect.bottom, 60);
    window->GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(window->GetMeterHeight(), 7);
}

TEST_F(XVFWindowTest, FramesReuseOneBufferWhileTheSizeStays)
{
    Make();
    ASSERT_NO_FATAL_FAILURE(Play());
    window->SetFullscreen(true);
    EXPECT_EQ(Shown(20, 20), kModeColors[0]);
    // An unchanged bitmap handle over the following frames shows that the buffer was kept and not
    // built again for each one.
    const HBITMAP first = window->GetFrameBuffer().GetBitmap();
    ASSERT_NE(first, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Shown(20, 20), kModeColors[0]);
        EXPECT_EQ(window->GetFrameBuffer().GetBitmap(), first);
    }
    window->SetFullscreen(false);
    // A frame has to be drawn at the restored size before the buffer is measured; it must then be
    // 200 x 50 and no longer as large as the screen.
    EXPECT_EQ(Shown(20, 20), kModeColors[0]);
    BITMAP size{};
    ASSERT_TRUE(::GetObject(window->GetFrameBuffer().GetBitmap(), sizeof(size), &size));
    EXPECT_EQ(size.bmWidth, 200);
    EXPECT_EQ(size.bmHeight, 50);
}

// An effect at rest draws the same frame again: it is not put to the screen
// again, while a new picture is, and so is the same frame once something
// else drew over the effect's area.
TEST_F(XVFWindowTest, AFrameThatDidNotChangeIsNotPutToTheScreenAgain)
{
    Make();
    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_EQ(Shown(20, 20), kModeColors[0]);
    // Installed after the first frame, so that frame is on the screen but not recorded, and the
    // next identical one has nothing to add.
    PresentedParts display;
    const auto frame = [&] {
        display.presented = QRegion();
        // Invalidating requests a complete frame even when nothing changed. An empty result
        // therefore means that the frame was compared and held back, not that none was asked for.
        window->Invalidate(FALSE);
        Pump();
        return display.presented;
    };
    EXPECT_TRUE(frame().isEmpty());
    EXPECT_TRUE(frame().isEmpty());

    window->RunCommand(CSkinMgr_XVF::kCmdVoicePrint);
    EXPECT_FALSE(frame().isEmpty());
    EXPECT_TRUE(frame().isEmpty());

    // Painting straight to the window's DC bypasses the frame buffer. The next frame equals the
    // last one, so comparing pictures alone would leave the white area standing; the pixel check
    // shows that the effect is back.
    const HDC dc = ::GetDC(window->m_hWnd);
    const RECT area{0, 0, 200, 50};
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(window->m_hWnd, dc);
    EXPECT_FALSE(frame().isEmpty());
    EXPECT_EQ(Pixel(*window, 20, 20), kModeColors[3]);
}
