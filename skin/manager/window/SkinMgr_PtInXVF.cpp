#include "skin/manager/SkinMgr.h"

#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

namespace {

// The class the visual-effects window registers.
constexpr const char* kXVFWndClass = "Quorix_SkinXVF_WndClass";

}  // namespace

bool CSkinMgr::PtInXVF(POINT point) const
{
    const SkinComponentPlacement& xvf = m_XVFPlacement;
    if (!xvf.bPlaced || !xvf.bEnabled)
        return false;
    if (!IsHwndOfClass(::WindowFromPoint(point), kXVFWndClass))
        return false;
    // The area lies in the client coordinates of the window that holds it.
    const CWnd* host = xvf.pFrame ? static_cast<const CWnd*>(xvf.pFrame) : (m_pMainRecord ? m_pMainRecord->m_pWnd : nullptr);
    if (!host || !host->GetSafeHwnd())
        return false;
    POINT local = point;
    ::ScreenToClient(host->GetSafeHwnd(), &local);
    const RECT& area = xvf.region.GetBox();
    return ::PtInRect(&area, local) != FALSE;
}
