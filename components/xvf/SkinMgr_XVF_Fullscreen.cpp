/*
 * Switches the effects window between a child of its parent and a topmost window over the screen.
 * Both ways set m_bFullscreen and m_Rect first, then change the window, and last reload skin and
 * settings, which depend on those two. The place to return to waits in m_SavedRect.
 */
#include "components/xvf/SkinMgr_XVF.h"

#include "components/xvf/XVFServices.h"
#include "platform/win32/window/WindowInput.h"
#include "runtime/log/DumpContext.h"
#include "skin/manager/SkinManagerServices.h"

void CSkinMgr_XVF::SetFullscreen(bool fullScreen)
{
    if (fullScreen == m_bFullscreen || !m_bCreated || !::IsWindow(m_hWnd))
        return;
    if (fullScreen)
        EnterFullscreen();
    else
        LeaveFullscreen();
}

// A frameless top-level window over the whole screen, on top of the others.
void CSkinMgr_XVF::EnterFullscreen()
{
    DumpContext::Log(GDumpContext, "%s: Entering Fullscreen", m_strName.GetString());
    m_strName = "XVF[F]";
    // The call is a toggle, so it is made only while the setting is on.
    if (GetXVFServices().MainWnd_IsAlwaysOnTop())
        GetSkinManagerServices().MainWnd_ToggleAlwaysOnTop();
    // Must be saved before m_Rect takes the screen's size.
    m_SavedRect = m_Rect;
    m_bFullscreen = true;
    m_Rect = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    // Hidden while it changes from child to top-level, so that the display
    // shows it anew as the top-level window it has become.
    ShowWindow(SW_HIDE);
    ModifyStyle(WS_CHILD, WS_POPUP);
    ::SetParent(m_hWnd, nullptr);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom, SWP_SHOWWINDOW);
    ReloadSkin();
    // Picks the meter height of 14 and tells the plug-ins the new size.
    LoadConfig();
    SetTimer(kCursorTimer, kCursorTimeout, nullptr);
}

void CSkinMgr_XVF::LeaveFullscreen()
{
    DumpContext::Log(GDumpContext, "%s: Leaving Fullscreen", m_strName.GetString());
    m_strName = "XVF";
    m_bFullscreen = false;
    // May differ from the place it left, if ApplyPlacement ran meanwhile.
    m_Rect = m_SavedRect;
    ShowWindow(SW_HIDE);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetParent(m_hWnd, m_pParent ? m_pParent->GetSafeHwnd() : nullptr);
    ModifyStyle(WS_POPUP | WS_CAPTION, WS_CHILD);
    ReloadSkin();
    LoadConfig();
    GetSkinManagerServices().RequestSplashZOrderUpdate();
    KillTimer(kCursorTimer);
    ShowMouse();
}

// ShowCursor moves a counter, and the pointer shows from 0 up: at -3 this takes three calls.
void CSkinMgr_XVF::ShowMouse()
{
    while (::ShowCursor(TRUE) < 0) {
    }
}

void CSkinMgr_XVF::HideMouse()
{
    // At a counter of 1 this takes two calls, to 0 and then -1.
    while (::ShowCursor(FALSE) >= 0) {
    }
}
