/*
 * Implements menu ownership, popup tracking and the table of non-owning wrappers. FromHandle keeps
 * one CMenu per handle in a map guarded by a mutex; entries are not erased, so a returned pointer
 * stays valid.
 */
#include "platform/mfc/windows/Menu.h"

#include "platform/mfc/windows/Wnd.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Wrappers {
    std::mutex mutex;
    std::map<HMENU, std::unique_ptr<CMenu>> byHandle;
};

Wrappers& All()
{
    // Allocated once and not deleted, so wrappers can still be used while static objects are being
    // destroyed at exit.
    static Wrappers* wrappers = new Wrappers;
    return *wrappers;
}

}  // namespace

CMenu::~CMenu()
{
    if (!m_wrapper)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    std::lock_guard lock(All().mutex);
    // Indexing adds an empty entry for a new handle, which the next step fills.
    std::unique_ptr<CMenu>& wrapper = All().byHandle[hMenu];
    if (!wrapper) {
        wrapper = std::make_unique<CMenu>();
        wrapper->m_wrapper = true;
    }
    // Set on each call, because Detach or DestroyMenu on the wrapper may have cleared it.
    wrapper->m_hMenu = hMenu;
    return wrapper.get();
}

BOOL CMenu::Attach(HMENU hNewMenu)
{
    if (!hNewMenu)
        return FALSE;
    // A handle already held is replaced, not destroyed; detach or destroy it first.
    m_hMenu = hNewMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detaching first leaves m_hMenu null, so the destructor cannot destroy the same menu twice.
    const BOOL destroyed = ::DestroyMenu(Detach());
    return destroyed;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // With no buffer, the call returns the length without the terminator.
    const int length = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(length + 1), length + 1, nFlags);
    rString.ReleaseBuffer(length);
    return length;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd ? pWnd->m_hWnd : nullptr, lptpm);
}
