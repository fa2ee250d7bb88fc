/*
 * Wraps a menu handle in an object that either owns it or merely names it. CreateMenu,
 * CreatePopupMenu and Attach give an object a menu, which the destructor destroys unless Detach
 * has released it. FromHandle and GetSubMenu return wrappers marked by m_wrapper, whose destructor
 * leaves the menu alone. The item methods pass straight to the system calls, with MF_BYCOMMAND or
 * MF_BYPOSITION deciding how an item number is read.
 */
#pragma once
// CMenu: a menu handle with the menu calls; a menu it holds is destroyed with it.

#include "platform/mfc/gdi/Bitmap.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/values/String.h"
#include "platform/win32/window/Menu.h"

class CWnd;

class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;
    // A copy would hold the same handle, and both destructors would destroy it.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // A wrapper that names a menu held elsewhere; it never destroys it.
    static CMenu* FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hNewMenu);
    // Hands ownership to the caller, who must destroy the menu or attach it to something that
    // will.
    HMENU Detach();

    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL DestroyMenu();

    // With MF_POPUP, nIDNewItem is a submenu handle. The parent menu then destroys that submenu,
    // so detach it from its own CMenu.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr)
    {
        return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr)
    {
        return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr)
    {
        return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    // Also destroys a submenu that the item opens.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    // Takes the item out but keeps its submenu alive, so the caller must still reuse or destroy
    // that.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    // A failure comes back as -1, which is 0xFFFFFFFF as a UINT.
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    // An item that opens a submenu has no command and gives 0xFFFFFFFF.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    // 0xFFFFFFFF means there is no such item. For a submenu the low byte holds the flags and the
    // high byte its item count.
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
    {
        return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
    }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // Null when the item opens no submenu. The result belongs to the wrapper table and must not be
    // deleted.
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
    {
        return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
    }
    // Returns the previous state, or 0xFFFFFFFF if the item does not exist.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
    {
        return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
    }
    // Null for one bitmap shows nothing in that state; null for both restores the default check
    // mark. The menu does not own the bitmaps, so they must outlive their use in it.
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
    {
        return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, pBmpUnchecked ? static_cast<HBITMAP>(*pBmpUnchecked) : nullptr,
                                    pBmpChecked ? static_cast<HBITMAP>(*pBmpChecked) : nullptr);
    }
    // A uItem of -1 removes the default item.
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) const { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
    // pWnd receives the menu's messages. With TPM_RETURNCMD the result is the chosen command, or 0
    // if there was none.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
    BOOL TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm);

private:
    // Set only by FromHandle; it tells the destructor that the menu belongs to someone else.
    bool m_wrapper = false;
};
