/*
 * Routes the frame's window messages: closing toggles the effects through the skin manager instead
 * of destroying the window, the wheel goes to the effects object, and a right click opens a menu
 * whose commands go to the parent window, or to this one without a parent.
 */
#include "components/xvf/XVFBorder.h"

#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFServices.h"
#include "platform/win32/window/Menu.h"
#include "skin/manager/window/MenuPlacement.h"
#include "skin/manager/SkinMgr.h"

namespace {

constexpr int kGeneralMenu = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CXVFBorder, CSkinWnd)
    ON_WM_SYSCOMMAND()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BOOL CXVFBorder::Create(int clientWidth, int clientHeight, CWnd* mainWindow)
{
    return CSkinWnd::Create(std::nullopt, clientWidth, clientHeight, 0, 1, "XVFBorder", mainWindow);
}

void CXVFBorder::OnSysCommand(UINT command, LPARAM)
{
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing.
    if ((command & 0xFFF0) != SC_CLOSE) {
        Default();
        return;
    }
    if (m_Effects.IsEnabled() && GSkinMgr)
        GSkinMgr->ToggleXVF();
}

BOOL CXVFBorder::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_Effects.HandleMouse_Wheel(flags, delta, point);
}

void CXVFBorder::OnContextMenu(CWnd*, CPoint point)
{
    HMENU menu = nullptr;
    // A menu that was built belongs to this method, which destroys it after use.
    if (!GetXVFServices().BuildContextMenu(kGeneralMenu, menu) || !menu)
        return;
    const POINT at = FrameMenuPoint(m_hWnd, POINT{point.x, point.y});
    // The main window carries out what is chosen, as from its own menu.
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, m_parent ? m_parent->GetSafeHwnd() : m_hWnd, nullptr);
    ::DestroyMenu(menu);
}
