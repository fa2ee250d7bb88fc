#include "components/xvf/XVFBorder.h"

#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFServices.h"
#include "platform/win32/window/Menu.h"
#include "skin/manager/window/MenuPlacement.h"
#include "skin/manager/SkinMgr.h"

namespace {

constexpr int kGeneralMenu = 0;
constexpr int kMenuRaise = 75;
constexpr int kMenuBottomMargin = 169;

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
    if (!GetXVFServices().BuildContextMenu(kGeneralMenu, menu) || !menu)
        return;
    POINT at{point.x, point.y};
    if (at.x == -1 && at.y == -1) {
        RECT window{};
        GetWindowRect(&window);
        at = POINT{window.left + 5, window.top + 5};
    } else if (IsNewMenuBehavior()) {
        at.y = RaisedMenuTop(at.y, kMenuRaise, ::GetSystemMetrics(SM_CYSCREEN) - kMenuBottomMargin);
    }
    // The main window carries out what is chosen, as from its own menu.
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, m_parent ? m_parent->GetSafeHwnd() : m_hWnd, nullptr);
    ::DestroyMenu(menu);
}
