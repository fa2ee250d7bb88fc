/*
 * Creates and places the effects window, reads its settings and decides when its two tasks run.
 * Changes of skin, settings or visibility end in UpdateDoFrameTask, which resumes or suspends the
 * frame task and the feed task. ShouldRun gives the conditions for drawing, and m_bActive adds
 * whether some part of the window is uncovered. Settings are read in two steps, because LoadConfig
 * leaves the effect settings alone until the window exists.
 */
#include "components/xvf/SkinMgr_XVF.h"

#include "audio/AudioCore.h"
#include "audio/AudioCore_FFTAccessor.h"
#include "audio/AudioCore_LVLAccessor.h"
#include "components/xvf/PluginMgr.h"
#include "components/xvf/XVFServices.h"
#include "components/xvf/XVFSettings.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/log/DumpContext.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/manager/window/SkinComponentPlacement.h"

namespace {

constexpr const char* kFrameTask = "XVF_DoFrame";
constexpr const char* kFeedTask = "XVF_FFTFlush";
constexpr const char* kWindowTitle = "Quorix v0.1.1.2 - XVF";

bool IsAudioPlaying() { return g_pAudioCore && g_pAudioCore->IsPlaying(); }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// makeModes gets this object while it is still being built: the bases are ready, but members
// declared after m_Modes are not, so the factory may keep the reference but not read them.
CSkinMgr_XVF::CSkinMgr_XVF(PluginMgr* plugins, const ModeFactory& makeModes)
    : m_pPlugins(plugins), m_Modes(makeModes(*this)), m_pLevels(std::make_unique<GAudioCore_LVLAccessor>())
{
}

// The window goes while the modes and buffers its messages may use still exist.
CSkinMgr_XVF::~CSkinMgr_XVF()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Null for Mode_Plugin as well, which is 4 and so lies just past the built-in modes.
CSkinMgr_XVF_Mode* CSkinMgr_XVF::GetModeObject(int mode) const
{
    return mode >= 0 && mode < kModeCount ? m_Modes[static_cast<size_t>(mode)].get() : nullptr;
}

BOOL CSkinMgr_XVF::Create(CWnd* parent)
{
    if (m_bCreated)
        return 0;
    m_pParent = parent;
    m_bEnabled = xvf::ReadBool(kXVFEnabledSetting);
    ReloadSkin();
    LoadConfig();
    // LoadConfig skips this while m_bCreated is false, so it is called here by itself.
    ReadEffectSettings();

    // The style has no WS_VISIBLE: the window stays hidden until ShowHide shows it, and the task
    // update below finds nothing to run.
    RegisterWndClass(kXVFWndClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    m_bCreated = CreateEx(0, kXVFWndClass, kWindowTitle, WS_CHILD, m_Rect.left, m_Rect.top, Width(m_Rect),
                          Height(m_Rect), parent ? parent->GetSafeHwnd() : nullptr, nullptr);
    for (auto& mode : m_Modes) {
        if (mode)
            mode->Init();
    }
    if (m_bCreated)
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(GetXVFServices().MainWnd_GetIcon()));
    UpdateDoFrameTask();
    return m_bCreated;
}

void CSkinMgr_XVF::ApplyPlacement(const SkinComponentPlacement& placement)
{
    // Assign replaces m_Rect with the skin's place. In full screen that place goes to m_SavedRect,
    // where LeaveFullscreen picks it up, and the screen's rectangle is put back.
    const RECT fullScreen = m_Rect;
    Assign(placement);
    if (m_bFullscreen) {
        m_SavedRect = m_Rect;
        m_Rect = fullScreen;
    }
}

void CSkinMgr_XVF::ReadEffectSettings()
{
    m_bEffectEnabled = xvf::ReadBool(xvf::kEnabledSetting);
    m_nXVFMode = xvf::ReadInt(xvf::kModeSetting, Mode_SpecAnalyzer, Mode_Plugin);
    const bool levelMeter = xvf::ReadBool(xvf::kLevelMeterSetting);
    // Only switching the meter on asks for a new gradient; while it is off none is needed.
    if (levelMeter && !m_bLevelMeter)
        m_bGradientDirty = true;
    m_bLevelMeter = levelMeter;
}

void CSkinMgr_XVF::ReloadSkin()
{
    m_bGradientDirty = true;
    for (auto& mode : m_Modes) {
        if (mode && mode->IsInitialized())
            mode->LoadSkin();
    }
    Repaint();
}

void CSkinMgr_XVF::LoadConfig()
{
    m_nFrameRate = xvf::ReadInt(xvf::kFrameRateSetting, 10, 60);
    // The options dialog changes these too before it asks for a reload.
    if (m_bCreated)
        ReadEffectSettings();
    // Follows m_bFullscreen, so the flag must be set before this method is called.
    const int meterHeight = m_bFullscreen ? 14 : 7;
    for (auto& mode : m_Modes) {
        if (mode && mode->IsInitialized())
            mode->LoadConfig();
    }
    if (m_bCreated && ::IsWindow(m_hWnd))
        SetWindowPos(nullptr, m_Rect.left, m_Rect.top, Width(m_Rect), Height(m_Rect), SWP_NOZORDER | SWP_NOACTIVATE);
    if (meterHeight != m_nMeterHeight) {
        m_nMeterHeight = meterHeight;
        m_bGradientDirty = true;
    }
    ShowHide(m_bAvailable && m_bEnabled);
    if (m_pPlugins)
        m_pPlugins->SizeChanged(Width(m_Rect), Height(m_Rect), m_bFullscreen);
    // ShowHide returns early without a window, so the tasks are updated here too.
    UpdateDoFrameTask();
    Repaint();
}

void CSkinMgr_XVF::SetParentWnd(CWnd* parent)
{
    if (m_bCreated && ::IsWindow(m_hWnd))
        ::SetParent(m_hWnd, parent ? parent->GetSafeHwnd() : nullptr);
    m_pParent = parent;
}

bool CSkinMgr_XVF::IsVisible() const
{
    // IsWindowVisible is also false when a parent is hidden, so hiding the main window counts.
    return m_bCreated && m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

void CSkinMgr_XVF::ShowHide(bool show)
{
    if (!m_bCreated || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    ShowWindow(show && m_bAvailable ? SW_SHOW : SW_HIDE);
    UpdateDoFrameTask();
}

void CSkinMgr_XVF::Repaint()
{
    if (m_bCreated && m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CSkinMgr_XVF::ShouldRun() const
{
    XVFServices& services = GetXVFServices();
    return m_bEnabled && m_bEffectEnabled && IsVisible() && !services.MainWnd_IsMinimized() &&
           !services.MainWnd_IsInTray() && IsAudioPlaying();
}

// Frames need both ShouldRun and m_bActive. The feed also runs without frames if either seemless
// setting is on, so its data has no gap: with the window minimized and one of them set, the frame
// task is suspended and the feed goes on.
void CSkinMgr_XVF::UpdateDoFrameTask()
{
    if (!GTaskMgr || !GTaskMgr->HasTask(kFrameTask))
        return;
    const bool seemless = xvf::ReadBool(xvf::kVUMeterSeemlessSetting) || xvf::ReadBool(xvf::kVoicePrintSeemlessSetting);
    bool feed = seemless;
    if (ShouldRun() && m_bActive) {
        m_bRunning = true;
        GTaskMgr->ResumeTask(kFrameTask);
        feed = feed || m_nXVFMode == Mode_VUMeter || m_nXVFMode == Mode_VoicePrint;
    } else {
        m_bRunning = false;
        GTaskMgr->SuspendTask(kFrameTask);
    }
    if (feed)
        GTaskMgr->ResumeTask(kFeedTask);
    else
        GTaskMgr->SuspendTask(kFeedTask);
}

// While this leaves m_bActive false, UpdateDoFrameTask by itself does not resume the frames; this
// check has to run again.
void CSkinMgr_XVF::UpdateActiveState()
{
    m_bActive = ShouldRun();
    if (m_bActive) {
        // Covered wholly by other windows, the frames would be drawn for nobody.
        HDC dc = ::GetDC(m_hWnd);
        RECT clip{};
        // If GetClipBox fails, the zeroed rectangle is still empty and the window counts as
        // covered.
        m_bActive = dc && ::GetClipBox(dc, &clip) != NULLREGION && !::IsRectEmpty(&clip);
        if (dc)
            ::ReleaseDC(m_hWnd, dc);
    }
    UpdateDoFrameTask();
}

// Feeds the VU meter whichever mode is showing. The cast gives null for a missing mode or one that
// takes no feed, and the lock keeps a frame from reading half-fed data.
void CSkinMgr_XVF::SampleLevels()
{
    Lock();
    if (auto* mode = dynamic_cast<CSkinMgr_XVF_FedMode*>(GetModeObject(Mode_VUMeter)))
        mode->Feed();
    Unlock();
}

void CSkinMgr_XVF::AddColumn()
{
    Lock();
    if (auto* mode = dynamic_cast<CSkinMgr_XVF_FedMode*>(GetModeObject(Mode_VoicePrint)))
        mode->Feed();
    Unlock();
}
