/*
 * Sets up everything the window needs before a test creates it: settings first, then the timer
 * host, the two tasks and the two service objects, all installed through global pointers. A test
 * then calls Make, and Play if it needs sound, and looks at the shared call log, the tasks or a
 * pixel. The effects append to that log, which belongs to the fixture and must outlive them.
 * TearDown destroys the window first and then takes the global pointers back.
 */
#pragma once
// The visual-effects window under test: a child of a plain owner window at
// the screen's origin, with effects that record their calls and paint one
// colour each, the real audio core and player on the "no sound" device, the
// two frame tasks in a task manager of its own, and the shell's answers
// (Space, input lock, minimized, tray) as the test sets them.

#include "components/xvf/PluginMgr.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFServices.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/tasks/WindowTaskTimerHost.h"
#include "skin/manager/SkinManagerServices.h"
#include "tests/playlist/PlayerFixture.h"
#include "tests/skin/controls/ControlsTestOwner.h"

#include <string>
#include <vector>

namespace xvftest {

// Indexed by mode number and all different, so one pixel tells which effect painted. Make creates
// an effect for each mode, so there must be at least as many colours as modes.
inline const COLORREF kModeColors[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};

// Logs each call as its name and its mode number, such as "draw 2", so that tests can check both
// the order of calls and which effect got them.
class RecordingMode : public CSkinMgr_XVF_FedMode {
public:
    RecordingMode(std::vector<std::string>& calls, int index) : m_calls(calls), m_index(index) {}

    bool Init() override
    {
        // Logged before the check, so a refused initialization shows as "init 0" alone, while a
        // successful one gives "init 0", "skin 0", "config 0".
        Note("init");
        if (!MarkInitialized())
            return false;
        LoadSkin();
        LoadConfig();
        return true;
    }
    void LoadSkin() override { Note("skin"); }
    void LoadConfig() override { Note("config"); }
    void Draw(HDC dc) override
    {
        Note("draw");
        const HBRUSH brush = ::CreateSolidBrush(kModeColors[m_index]);
        // Larger than the 200 x 50 window that Make creates; what lies outside is clipped.
        const RECT all{0, 0, 1000, 1000};
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
    }
    // A delta of zero is logged as "wheel-" too.
    void Wheel(short delta) override { Note(delta > 0 ? "wheel+" : "wheel-"); }
    void Click() override { Note("click"); }
    void Feed() override { Note("feed"); }

private:
    void Note(const std::string& call) { m_calls.push_back(call + " " + std::to_string(m_index)); }

    // Only borrowed: the vector has to live longer than the effect.
    std::vector<std::string>& m_calls;
    int m_index;
};

// Answers with the plain fields below, which a test changes at any time. The component-window and
// playlist calls do nothing, and toggling always-on-top is only counted.
class TestSkinServices final : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
    bool MainWnd_IsLocked() override { return locked; }
    bool IsSpaceHeld() override { return space; }
    void MainWnd_ToggleAlwaysOnTop() override { ++topmostToggles; }

    bool locked = false;
    bool space = false;
    int topmostToggles = 0;
};

class TestXVFServices final : public XVFServices {
public:
    bool MainWnd_IsMinimized() override { return minimized; }
    bool MainWnd_IsInTray() override { return inTray; }
    bool MainWnd_IsAlwaysOnTop() override { return onTop; }

    bool minimized = false;
    bool inTray = false;
    bool onTop = false;
};

// Gives a setting its kind and first value. For a Bool, any text but "true" means false; every
// other kind goes through std::stoi, which throws if the text does not start with a number.
inline void Register(const char* path, int kind, const char* value)
{
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(std::string(value) == "true");
    else
        setting.SetFirstInt(std::stoi(value));
}

class XVFWindowTest : public quorix::test::PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Register("quorix_cfg/xvf:enabled", ConfigKind_Bool, "true");
        Register("quorix_cfg/xvf:mode", ConfigKind_Int, "0");
        Register("quorix_cfg/xvf:frame_rate", ConfigKind_Int, "40");
        Register("quorix_cfg/xvf:level_meter", ConfigKind_Bool, "true");
        Register("quorix_cfg/xvf/vu_meter:seemless", ConfigKind_Bool, "false");
        Register("quorix_cfg/xvf/voice_print:seemless", ConfigKind_Bool, "false");
        Register("quorix_cfg/skin_mgr/xvf:enabled", ConfigKind_Bool, "true");
        timers = std::make_unique<WindowTaskTimerHost>(owner.m_hWnd);
        SetTaskTimerHost(timers.get());
        // Both tasks get an empty callback: tests ask only whether the window started or stopped
        // them, and no frame is drawn by the timer.
        tasks.AddTask("XVF_DoFrame", Idle, 25, true, TASK_KIND_TIMER);
        tasks.AddTask("XVF_FFTFlush", Idle, 25, true, TASK_KIND_TIMER);
        GTaskMgr = &tasks;
        SetSkinManagerServices(&skin);
        SetXVFServices(&shell);
    }

    void TearDown() override
    {
        // Destroyed while the services, the task manager and the timer host are still installed,
        // so that calls made on the way out still find them.
        window.reset();
        SetXVFServices(nullptr);
        SetSkinManagerServices(nullptr);
        // The tasks go before the timer host they run on, and the host is deleted only after its
        // global pointer is cleared.
        tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
        SetTaskTimerHost(nullptr);
        timers.reset();
        PlayerTest::TearDown();
    }

    static void CALLBACK Idle(HWND, UINT, UINT_PTR, DWORD) {}

    // The window made at 200 x 50 at (10, 10) of the owner, available and shown.
    void Make(PluginMgr* plugins = nullptr)
    {
        window = std::make_unique<CSkinMgr_XVF>(plugins, [this](CSkinMgr_XVF&) {
            CSkinMgr_XVF::Modes modes;
            // One effect per index, so the number in the log equals the mode number.
            for (int i = 0; i < CSkinMgr_XVF::kModeCount; ++i)
                modes[static_cast<size_t>(i)] = std::make_unique<RecordingMode>(calls, i);
            return modes;
        });
        window->m_Rect = RECT{10, 10, 210, 60};
        window->m_bAvailable = true;
        window->m_nMode = CSkinEmbedding::Mode_Dynamic;
        // A failed assertion returns from Make only; the calling test goes on unless it checks for
        // the failure.
        ASSERT_TRUE(window->Create(&owner));
        // As the skin manager places it once it exists.
        window->LoadConfig();
        Pump();
    }

    void Play()
    {
        Load({media::Wav("xvf-20.wav", "20 sine 440 vol 0.8")});
        player->Play();
        // Playback does not have to be running when Play returns, so messages are pumped until the
        // core reports it.
        ASSERT_TRUE(quorix::test::PumpUntil([&] { return core->IsPlaying(); }));
    }

    bool FrameTaskRuns() const { return tasks.IsTaskExecuting("XVF_DoFrame"); }
    bool FeedTaskRuns() const { return tasks.IsTaskExecuting("XVF_FFTFlush"); }

    // The window's picture once it has painted what it was asked.
    COLORREF Shown(int x, int y)
    {
        window->Invalidate(FALSE);
        return Pixel(*window, x, y);
    }

    // Declared before the timer host, which uses its window handle, and so destroyed after it.
    ControlsTestOwner owner;
    std::unique_ptr<WindowTaskTimerHost> timers;
    TaskMgr tasks;
    TestSkinServices skin;
    TestXVFServices shell;
    std::vector<std::string> calls;
    std::unique_ptr<CSkinMgr_XVF> window;
};

}  // namespace xvftest
