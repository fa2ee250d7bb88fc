/*
 * Keeps menus as heap objects whose addresses serve as their HMENU handles, with a set of live
 * addresses against which a handle is checked before use. The building and query calls take one
 * process-wide mutex, turn the handle into an object and find the item by position or by command,
 * so a command may resolve to an item deep in a sub-menu. An item holds its sub-menu by pointer,
 * and destroying a menu takes its sub-menus along. Tracking a popup notifies the owner window
 * first, then copies the tree into plain entries for the desktop to show, and finally returns or
 * posts the chosen command. No menu lock is held while the window or the desktop runs.
 */
#include "platform/win32/window/Menu.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/Window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <mutex>
#include <unordered_set>

namespace quorix::win {
namespace {

struct MenuObject;

// One entry of a menu. For a popup item `sub` is set and `id` is 0; for other items `sub` is null
// and `id` is the command. The bitmaps are stored handles that nothing here deletes, so they stay
// the caller's to free.
struct MenuItem {
    UINT flags = 0;  // type and state bits, without the addressing bits
    UINT_PTR id = 0;
    std::string text;
    MenuObject* sub = nullptr;
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
};

struct MenuObject {
    bool popup = false;
    std::vector<MenuItem> items;
};

// These bits tell a call how to find or treat an item and are stripped before the flags are
// stored. MF_APPEND shares 0x100 with MF_OWNERDRAW and MF_REMOVE shares 0x1000 with MF_DEFAULT, so
// neither of those states survives in stored flags through Fill; SetMenuDefaultItem sets
// MF_DEFAULT afterwards.
constexpr UINT kAddressing = MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_REMOVE;

// The mutex guards the set and the contents of the menus in it. The helpers below take no lock
// themselves, so their callers must hold it.
struct Menus {
    std::recursive_mutex mutex;
    std::unordered_set<MenuObject*> live;
};

Menus& All()
{
    // Allocated once and never deleted, so menu calls made by destructors at process exit still
    // find the mutex and the set.
    static Menus* menus = new Menus;
    return *menus;
}

// Looks the address up without reading through it, so a null, stale or made-up handle yields null
// instead of a bad access. The answer holds while the mutex is held.
MenuObject* Find(HMENU menu)
{
    auto* object = reinterpret_cast<MenuObject*>(menu);
    return All().live.count(object) ? object : nullptr;
}

HMENU Handle(MenuObject* object) { return reinterpret_cast<HMENU>(object); }

// Where an item was found. `menu` may be a sub-menu of the one searched, so callers must edit
// `menu->items` here and not the menu they started from.
struct Place {
    MenuObject* menu = nullptr;
    size_t index = 0;
};

// An item by position, or by command anywhere in the menu and its sub-menus.
std::optional<Place> Locate(MenuObject* menu, UINT position, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        // A position counts in this menu alone and never reaches into sub-menus.
        if (position >= menu->items.size())
            return std::nullopt;
        return Place{menu, position};
    }
    // This level is searched before any sub-menu, so with duplicate commands the outer item wins.
    // Popup items and separators never match: a popup's id is 0 and would otherwise answer to
    // command 0.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == position)
            return Place{menu, i};
    }
    for (const MenuItem& item : menu->items)
        if (item.sub)
            if (auto place = Locate(item.sub, position, flags))
                return place;
    return std::nullopt;
}

// Removing the address from the live set comes before the recursion, so a menu reached twice, even
// through a cycle, is deleted once and the second visit returns at once.
void Destroy(MenuObject* menu)
{
    if (!All().live.erase(menu))
        return;
    for (MenuItem& item : menu->items)
        if (item.sub)
            Destroy(item.sub);
    delete menu;
}

// Writes type, state, id and text, but leaves the bitmaps alone, which lets ModifyMenuA keep them.
// For MF_POPUP, `idNewItem` is a menu handle; when it is not live, false comes back before the
// item is touched.
bool Fill(MenuItem& item, UINT flags, UINT_PTR idNewItem, LPCSTR newItem)
{
    MenuObject* sub = nullptr;
    if (flags & MF_POPUP) {
        sub = Find(reinterpret_cast<HMENU>(idNewItem));
        if (!sub)
            return false;
    }
    item.flags = flags & ~kAddressing;
    item.sub = sub;
    item.id = sub ? 0 : idNewItem;
    // Bitmap and owner-drawn items carry a handle or data in place of the text.
    const bool hasText = !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW));
    item.text = hasText && newItem ? newItem : "";
    return true;
}

// Shared by AppendMenuA and InsertMenuA. The item is filled before a place is sought, so a bad
// sub-menu handle changes nothing.
BOOL Insert(HMENU hMenu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem, bool append)
{
    std::lock_guard lock(All().mutex);
    MenuObject* menu = Find(hMenu);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    MenuItem item;
    if (!Fill(item, flags, idNewItem, newItem)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    MenuObject* target = menu;
    size_t at = menu->items.size();
    // `at` already names the end. A position past the end keeps it: position 7 in a menu of 3
    // items inserts at index 3. An unknown command, in contrast, is an error. A command found in a
    // sub-menu puts the new item in that sub-menu, just before the match.
    if (!append && !((flags & MF_BYPOSITION) && position == 0xFFFFFFFF)) {
        const auto place = Locate(menu, position, flags);
        if (place) {
            target = place->menu;
            at = place->index;
        } else if (!(flags & MF_BYPOSITION)) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

// Shared by DeleteMenu and RemoveMenu, which differ in `destroySub`. Without it a detached
// sub-menu stays live, and its handle must be destroyed or attached elsewhere by the caller.
BOOL Take(HMENU hMenu, UINT position, UINT flags, bool destroySub)
{
    std::lock_guard lock(All().mutex);
    MenuObject* menu = Find(hMenu);
    const auto place = menu ? Locate(menu, position, flags) : std::nullopt;
    if (!place) {
        SetLastError(menu ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // Read before the erase, which destroys the item holding the pointer.
    MenuObject* sub = place->menu->items[place->index].sub;
    place->menu->items.erase(place->menu->items.begin() + static_cast<std::ptrdiff_t>(place->index));
    if (destroySub && sub)
        Destroy(sub);
    return TRUE;
}

// The pointer leads into the menu's vector, so it is good only under the mutex and until items are
// inserted or erased. Null covers both a bad handle and a missing item, and no error code is set.
MenuItem* ItemAt(HMENU hMenu, UINT position, UINT flags)
{
    MenuObject* menu = Find(hMenu);
    const auto place = menu ? Locate(menu, position, flags) : std::nullopt;
    return place ? &place->menu->items[place->index] : nullptr;
}

// Copies the tree depth first, so the caller can let go of the mutex before the list is used.
// Grayed and disabled items both come out as grayed, and `mark` is the bitmap that fits the
// current check state.
std::vector<MenuEntry> Describe(const MenuObject* menu)
{
    std::vector<MenuEntry> entries;
    for (const MenuItem& item : menu->items) {
        MenuEntry entry;
        entry.id = static_cast<UINT>(item.id);
        entry.text = item.text;
        entry.separator = item.flags & MF_SEPARATOR;
        entry.grayed = item.flags & (MF_GRAYED | MF_DISABLED);
        entry.checked = item.flags & MF_CHECKED;
        entry.radio = item.flags & MFT_RADIOCHECK;
        entry.isDefault = item.flags & MF_DEFAULT;
        entry.mark = entry.checked ? item.checked : item.unchecked;
        if (item.sub) {
            entry.popup = true;
            entry.sub = Describe(item.sub);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::vector<MenuEntry> DescribeMenu(HMENU hMenu)
{
    std::lock_guard lock(All().mutex);
    const MenuObject* menu = Find(hMenu);
    return menu ? Describe(menu) : std::vector<MenuEntry>{};
}

}  // namespace quorix::win

using namespace quorix::win;

HMENU CreateMenu()
{
    std::lock_guard lock(All().mutex);
    auto* menu = new MenuObject;
    All().live.insert(menu);
    return Handle(menu);
}

HMENU CreatePopupMenu()
{
    const HMENU menu = CreateMenu();
    reinterpret_cast<MenuObject*>(menu)->popup = true;
    return menu;
}

BOOL DestroyMenu(HMENU hMenu)
{
    std::lock_guard lock(All().mutex);
    MenuObject* menu = Find(hMenu);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    std::lock_guard lock(All().mutex);
    return Find(hMenu) != nullptr;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    return Insert(hMenu, 0, uFlags, uIDNewItem, lpNewItem, true);
}

BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    return Insert(hMenu, uPosition, uFlags, uIDNewItem, lpNewItem, false);
}

BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    std::lock_guard lock(All().mutex);
    MenuItem* item = ItemAt(hMnu, uPosition, uFlags);
    if (!item) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // The change is made on a copy: if Fill refuses the new sub-menu, the item in the menu is
    // still whole. The copy also carries the old bitmaps over.
    MenuItem changed = *item;
    if (!Fill(changed, uFlags, uIDNewItem, lpNewItem)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // A sub-menu replaced by another item is destroyed, as the item owned it.
    if (item->sub && item->sub != changed.sub)
        Destroy(item->sub);
    *item = std::move(changed);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Take(hMenu, uPosition, uFlags, true); }

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Take(hMenu, uPosition, uFlags, false); }

int GetMenuItemCount(HMENU hMenu)
{
    std::lock_guard lock(All().mutex);
    const MenuObject* menu = Find(hMenu);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(menu->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    std::lock_guard lock(All().mutex);
    const MenuItem* item = nPos < 0 ? nullptr : ItemAt(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    // A popup item has no command of its own, so it gives the same answer as a missing item.
    if (!item || item->sub)
        return 0xFFFFFFFF;
    return static_cast<UINT>(item->id);
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    std::lock_guard lock(All().mutex);
    const MenuItem* item = nPos < 0 ? nullptr : ItemAt(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    return item && item->sub ? Handle(item->sub) : nullptr;
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    std::lock_guard lock(All().mutex);
    const MenuItem* item = ItemAt(hMenu, uIDItem, flags);
    if (!item)
        return 0;
    // Without a usable buffer the result is the full text length, not counting the terminator, so
    // a caller can size its buffer first.
    if (!lpString || cchMax <= 0)
        return static_cast<int>(item->text.size());
    // One byte is kept for the terminator: "Open" with cchMax 3 copies "Op" and returns 2.
    const size_t n = std::min(item->text.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(lpString, item->text.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    std::lock_guard lock(All().mutex);
    const MenuItem* item = ItemAt(hMenu, uId, uFlags);
    if (!item)
        return 0xFFFFFFFF;
    // A sub-menu with 3 items and just MF_POPUP (0x10) set gives 0x310. The flags are cut to their
    // low byte to make room for the count.
    if (item->sub)
        return static_cast<UINT>(item->sub->items.size() << 8) | (item->flags & 0xFF);
    return item->flags;
}

// `uCheck` carries two things: MF_BYPOSITION says how to find the item, and MF_CHECKED is the
// state to set. Without MF_CHECKED the mark is cleared.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    std::lock_guard lock(All().mutex);
    MenuItem* item = ItemAt(hMenu, uIDCheckItem, uCheck);
    if (!item)
        return 0xFFFFFFFF;
    const DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

// All three items must lie in one menu, which may be a sub-menu of `hmenu`; otherwise nothing
// changes.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags)
{
    std::lock_guard lock(All().mutex);
    MenuObject* menu = Find(hmenu);
    if (!menu)
        return FALSE;
    const auto from = Locate(menu, first, flags);
    const auto to = Locate(menu, last, flags);
    const auto mark = Locate(menu, check, flags);
    if (!from || !to || !mark || from->menu != to->menu || mark->menu != from->menu)
        return FALSE;
    auto& items = from->menu->items;
    // The ends may come in either order. With commands 10 to 12 at indexes 2 to 4 and `check` 11,
    // index 3 is marked and 2 and 4 are cleared. A `check` outside the range leaves the whole
    // range unmarked.
    for (size_t i = std::min(from->index, to->index); i <= std::max(from->index, to->index); ++i) {
        if (items[i].flags & MF_SEPARATOR)
            continue;
        if (i == mark->index)
            items[i].flags |= MF_CHECKED | MFT_RADIOCHECK;
        else
            items[i].flags &= ~MF_CHECKED;
    }
    return TRUE;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    std::lock_guard lock(All().mutex);
    MenuItem* item = ItemAt(hMenu, uIDEnableItem, uEnable);
    if (!item)
        return -1;
    const BOOL previous = static_cast<BOOL>(item->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears whichever was set.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked)
{
    std::lock_guard lock(All().mutex);
    MenuItem* item = ItemAt(hMenu, uPosition, uFlags);
    if (!item)
        return FALSE;
    item->unchecked = hBitmapUnchecked;
    item->checked = hBitmapChecked;
    return TRUE;
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos)
{
    std::lock_guard lock(All().mutex);
    MenuObject* menu = Find(hMenu);
    if (!menu)
        return FALSE;
    std::optional<Place> place;
    // 0xFFFFFFFF leaves `place` empty, and the loop below then clears the default from every item.
    // A command that resolves into a sub-menu is refused, since the default belongs to this menu's
    // own items.
    if (uItem != 0xFFFFFFFF) {
        place = Locate(menu, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND);
        if (!place || place->menu != menu)
            return FALSE;
    }
    for (size_t i = 0; i < menu->items.size(); ++i)
        menu->items[i].flags = (place && place->index == i) ? (menu->items[i].flags | MF_DEFAULT)
                                                            : (menu->items[i].flags & ~MF_DEFAULT);
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT)
{
    std::lock_guard lock(All().mutex);
    const MenuObject* menu = Find(hMenu);
    if (!menu)
        return 0xFFFFFFFF;
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (menu->items[i].flags & MF_DEFAULT)
            return fByPos ? static_cast<UINT>(i) : static_cast<UINT>(menu->items[i].id);
    return 0xFFFFFFFF;
}

// Runs without the menu mutex: the owner may live on another thread and change the menu while it
// handles these messages, and would block for good if this thread held the lock while waiting for
// it.
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS)
{
    if (!IsMenu(hMenu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Nobody is left to choose: the menu is cancelled before it shows.
    if (ModalLoopsEnded())
        return FALSE;
    const bool notify = !(uFlags & TPM_NONOTIFY);
    if (notify) {
        SendMessageA(hwnd, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
    }
    // Described after the owner had its say in WM_INITMENUPOPUP.
    const std::vector<MenuEntry> entries = DescribeMenu(hMenu);
    const UINT chosen = InstalledDesktopUi()->TrackMenu(entries, POINT{x, y}, hwnd);
    // The window may have been destroyed while the menu was up, so it is tested again.
    if (notify && IsWindow(hwnd))
        SendMessageA(hwnd, WM_EXITMENULOOP, TRUE, 0);
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen == 0)
        return FALSE;
    // Posted, not sent, so the owner handles the command from its loop after this call has
    // returned.
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}
