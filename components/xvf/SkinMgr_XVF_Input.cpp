/*
 * Turns input to the visual-effects window into changes of effect, effect settings and full-screen
 * state. Clicks and wheel turns must pass CanAct, which asks for running audio, while the commands
 * that pick an effect or toggle the meter check only m_bEffectEnabled. The context menu and
 * WM_COMMAND both end in RunCommand, so a command behaves the same from either. A change of mode
 * follows one path: set m_nXVFMode, store it, update the frame task, repaint. Mouse moves and,
 * outside full screen, wheel turns go on to the skin manager on behalf of the parent window.
 */
#include "components/xvf/SkinMgr_XVF.h"

#include "audio/AudioCore.h"
#include "components/xvf/PluginMgr.h"
#include "components/xvf/XVFServices.h"
#include "components/xvf/XVFSettings.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/Menu.h"
#include "platform/win32/window/WindowInput.h"
#include "runtime/log/DumpContext.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/manager/window/MenuPlacement.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/SkinMgr.h"

namespace {

constexpr int kVisualEffectsMenu = 11;
constexpr int kOptionsCategory = 8;
constexpr int kMenuRaise = 92;
constexpr int kMenuBottomMargin = 177;
constexpr const char* kSkinnedWindowClass = "Quorix_Skin_WndClass";

// A missing audio core counts as stopped, so CanAct needs no null check of its own.
bool IsAudioStopped() { return !g_pAudioCore || g_pAudioCore->IsStopped(); }

}  // namespace

BEGIN_MESSAGE_MAP(CSkinMgr_XVF, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
    ON_WM_ACTIVATE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

bool CSkinMgr_XVF::CanAct() const
{
    return m_bEnabled && m_bEffectEnabled && !GetSkinManagerServices().MainWnd_IsLocked() && !IsAudioStopped();
}

void CSkinMgr_XVF::OnLButtonDown(UINT, CPoint)
{
    if (m_bFullscreen)
        ShowMouse();
    // With the capture held, the button-up arrives here even when the pointer has left the window,
    // so OnLButtonUp can give the capture back.
    if (::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
}

void CSkinMgr_XVF::OnLButtonUp(UINT, CPoint point)
{
    // Released only when this window holds it, so that another window's capture stays untouched.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Click(point);
}

void CSkinMgr_XVF::Click(CPoint point)
{
    RECT client{};
    GetClientRect(&client);
    // The capture also delivers releases outside the client area. They do nothing, so dragging off
    // the window cancels a click.
    if (!CanAct() || !::PtInRect(&client, point))
        return;
    if (!GetSkinManagerServices().IsSpaceHeld()) {
        if (m_nXVFMode == Mode_Plugin) {
            // A plain click in plug-in mode steps through the plug-ins and stays in that mode.
            // With 3 plug-ins and number 2 current, next is 3, which is not below the count, so 0
            // is selected.
            const int next = m_pPlugins ? m_pPlugins->GetCurrentPlugin() + 1 : 0;
            if (m_pPlugins)
                m_pPlugins->SelectPlugin(next < m_pPlugins->GetPluginCount() ? next : 0);
        } else {
            m_nXVFMode = (m_nXVFMode + 1) % kModeCount;
        }
        StoreMode();
        UpdateDoFrameTask();
        Repaint();
        return;
    }
    if (m_nXVFMode == Mode_Plugin)
        return;
    if (m_nXVFMode == Mode_SpecAnalyzer || m_nXVFMode == Mode_Oscilloscope) {
        // The flag is flipped before the effect's own Click runs, so the effect already meets the
        // new state there.
        m_bLevelMeter = !m_bLevelMeter;
        xvf::StoreBool(xvf::kLevelMeterSetting, m_bLevelMeter);
    }
    if (CSkinMgr_XVF_Mode* mode = GetModeObject(m_nXVFMode))
        mode->Click();
    Repaint();
}

void CSkinMgr_XVF::OnMouseMove(UINT flags, CPoint point)
{
    if (m_pParent && m_pParent->GetSafeHwnd() && GSkinMgr) {
        // The skin manager is told of the move as one over the parent, so the point is first
        // converted from this window's coordinates to the parent's.
        POINT inParent{point.x, point.y};
        ::MapWindowPoints(m_hWnd, m_pParent->GetSafeHwnd(), &inParent, 1);
        GSkinMgr->HandleMouse_Move(m_pParent, flags, inParent.x, inParent.y);
    }
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved. Comparing with the last
    // point keeps such messages from bringing a hidden cursor back.
    if (m_bFullscreen && (point.x != m_LastMouse.x || point.y != m_LastMouse.y))
        ShowMouse();
    m_LastMouse = point;
}

BOOL CSkinMgr_XVF::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return HandleMouse_Wheel(flags, delta, point);
}

BOOL CSkinMgr_XVF::HandleMouse_Wheel(UINT flags, short delta, CPoint point)
{
    DumpContext::Log(GDumpContext, "CSkinMgr_XVF::HandleMouse_Wheel(%u, %d, %d, %d)", flags, delta, point.x, point.y);
    // Here the current effect takes the turn, and TRUE is returned even when HandleModeWheel
    // ignores it. Otherwise the skin manager's answer decides.
    if (m_bFullscreen || !GSkinMgr || !m_pParent) {
        HandleModeWheel(flags, delta, point);
        return TRUE;
    }
    return GSkinMgr->HandleMouse_Wheel(m_pParent, flags, delta, point.x, point.y);
}

void CSkinMgr_XVF::HandleModeWheel(UINT, short delta, CPoint)
{
    if (!CanAct() || m_nXVFMode == Mode_Plugin)
        return;
    if (CSkinMgr_XVF_Mode* mode = GetModeObject(m_nXVFMode))
        mode->Wheel(delta);
    Repaint();
}

void CSkinMgr_XVF::OnContextMenu(CWnd*, CPoint point)
{
    HMENU menu = nullptr;
    if (!GetXVFServices().BuildContextMenu(kVisualEffectsMenu, menu) || !menu)
        return;
    int y = point.y;
    // The raise and the lowest allowed top go to RaisedMenuTop: on a screen of 1080 rows that
    // limit is 1080 - 177 = 903.
    if (IsNewMenuBehavior())
        y = RaisedMenuTop(point.y, kMenuRaise, ::GetSystemMetrics(SM_CYSCREEN) - kMenuBottomMargin);
    if (m_bFullscreen) {
        ShowMouse();
        // TrackPopupMenu keeps dispatching messages while the menu is open, so a running timer
        // would hide the cursor over it.
        KillTimer(kCursorTimer);
    }
    const auto command = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD, point.x, y, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // TPM_RETURNCMD hands the choice back instead of sending WM_COMMAND, so it has to be run here.
    // A dismissed menu gives 0.
    RunCommand(command);
    // Tested again because the command may just have entered or left full screen.
    if (m_bFullscreen)
        SetTimer(kCursorTimer, kCursorTimeout, nullptr);
}

void CSkinMgr_XVF::OnActivate(UINT state, CWnd* other, BOOL)
{
    Default();
    // A skinned box opened from full screen keeps it; any other window ends it.
    if (state == WA_INACTIVE && !IsWindowOfClass(other, kSkinnedWindowClass))
        SetFullscreen(false);
}

// Full screen, the window has the keyboard rather than the main window,
// whose Escape would leave it.
void CSkinMgr_XVF::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_ESCAPE && m_bFullscreen)
        SetFullscreen(false);
    else
        Default();
}

void CSkinMgr_XVF::OnTimer(UINT_PTR id)
{
    if (id == kCursorTimer)
        HideMouse();
}

BOOL CSkinMgr_XVF::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (RunCommand(LOWORD(wParam)))
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

// Returns true for a command it knows even when the effect is switched off and nothing changes. On
// false, OnCommand passes the message to the base class.
bool CSkinMgr_XVF::RunCommand(UINT command)
{
    switch (command) {
    case kCmdSpecAnalyzer: SelectMode(Mode_SpecAnalyzer); return true;
    case kCmdOscilloscope: SelectMode(Mode_Oscilloscope); return true;
    case kCmdVUMeter: SelectMode(Mode_VUMeter); return true;
    case kCmdVoicePrint: SelectMode(Mode_VoicePrint); return true;
    case kCmdLevelMeter: ToggleLevelMeter(); return true;
    case kCmdFullscreen:
        if (m_bEffectEnabled)
            SetFullscreen(!m_bFullscreen);
        return true;
    case kCmdOptions: GetXVFServices().RunOptions(kOptionsCategory); return true;
    default: break;
    }
    if (command >= kCmdFirstPlugin && command <= kCmdLastPlugin) {
        // The offset in the range is the plug-in's index: kCmdFirstPlugin + 2 selects plug-in 2.
        SelectPlugin(static_cast<int>(command - kCmdFirstPlugin));
        return true;
    }
    return false;
}

void CSkinMgr_XVF::SelectMode(int32_t mode)
{
    if (!m_bEffectEnabled)
        return;
    // Set before StoreMode, which writes whatever the member holds.
    m_nXVFMode = mode;
    StoreMode();
    UpdateDoFrameTask();
    Repaint();
}

void CSkinMgr_XVF::StoreMode()
{
    xvf::StoreInt(xvf::kModeSetting, m_nXVFMode);
}

bool CSkinMgr_XVF::SelectPlugin(int index)
{
    // The mode changes only once the plug-in manager has accepted the index, so a refused one
    // leaves the current effect in place.
    if (!m_bEffectEnabled || !m_pPlugins || !m_pPlugins->SelectPlugin(index))
        return false;
    m_nXVFMode = Mode_Plugin;
    StoreMode();
    UpdateDoFrameTask();
    Repaint();
    return true;
}

void CSkinMgr_XVF::ToggleLevelMeter()
{
    if (!m_bEffectEnabled)
        return;
    m_bLevelMeter = !m_bLevelMeter;
    xvf::StoreBool(xvf::kLevelMeterSetting, m_bLevelMeter);
    // Effects not yet initialised are passed over, since Init loads their settings anyway.
    for (int mode : {Mode_SpecAnalyzer, Mode_Oscilloscope}) {
        if (CSkinMgr_XVF_Mode* object = GetModeObject(mode); object && object->IsInitialized())
            object->LoadConfig();
    }
    // Switching off frees the gradient at once. Switching on only marks it, and OnPaint builds it
    // when a mode that needs it is painted.
    if (!m_bLevelMeter)
        m_Gradient.Release();
    else if (!m_Gradient.IsCreated())
        m_bGradientDirty = true;
    Repaint();
}
