/*
 * Turns keyboard messages into commands, through accelerator tables or dialog keys. A table lives
 * on the heap and its handle is its address, valid while that address is in a set shared under a
 * mutex; tables built from an array and from a resource both enter through Publish. Translation
 * compares a message with the entries in order. For dialog keys the control that got the key is
 * first asked what it wants, then Tab, Enter and Esc are acted on and other messages are
 * translated and dispatched.
 */
#include "platform/win32/window/MessageKeys.h"

#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

std::mutex& TableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<AcceleratorTable*>& Tables()
{
    static std::set<AcceleratorTable*> tables;
    return tables;
}

// The address is looked up in the set and not read through, so a stale or foreign handle gives
// null instead of a bad read.
AcceleratorTable* Lookup(HACCEL h)
{
    std::lock_guard lock(TableMutex());
    auto* t = reinterpret_cast<AcceleratorTable*>(h);
    return Tables().count(t) ? t : nullptr;
}

HACCEL Publish(std::vector<ACCEL> entries)
{
    auto* table = new AcceleratorTable{std::move(entries)};
    std::lock_guard lock(TableMutex());
    Tables().insert(table);
    return reinterpret_cast<HACCEL>(table);
}

bool Down(int vk) { return GetKeyState(vk) < 0; }

bool Matches(const ACCEL& a, const MSG& m)
{
    if (a.fVirt & FVIRTKEY) {
        if ((m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) || m.wParam != a.key)
            return false;
        // Modifiers must agree both ways: an entry for Ctrl+S does not match while Shift is held
        // too.
        return Down(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) && Down(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0) &&
               Down(VK_MENU) == ((a.fVirt & FALT) != 0);
    }
    // The character already reflects Shift and Ctrl, so Alt is the one modifier compared.
    return (m.message == WM_CHAR || m.message == WM_SYSCHAR) && m.wParam == a.key &&
           Down(VK_MENU) == ((a.fVirt & FALT) != 0);
}

HWND NextTabStop(HWND dialog, HWND from, bool backwards)
{
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongPtr(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child))
            stops.push_back(child);
    if (stops.empty())
        return nullptr;
    // Children are kept top of the Z order first, which is creation order reversed.
    std::vector<HWND> order(stops.rbegin(), stops.rend());
    size_t at = order.size();
    // The focus may be in a window inside a stop, which then counts as that stop. If no stop holds
    // it, at stays order.size() and the first stop is chosen.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == from || IsChild(order[i], from))
            at = i;
    if (at == order.size())
        return order.front();
    const size_t n = order.size();
    // Adding n first keeps the unsigned index from wrapping: with 3 stops, backwards from 0 gives
    // (0 + 3 - 1) % 3 = 2.
    return order[backwards ? (at + n - 1) % n : (at + 1) % n];
}

}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel)
{
    if (!paccel || cAccel <= 0)
        return nullptr;
    return Publish(std::vector<ACCEL>(paccel, paccel + cAccel));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    AcceleratorTable* t = Lookup(hAccel);
    if (!t)
        return FALSE;
    {
        // Lookup has already released this mutex, which is not recursive, so it can be taken
        // again.
        std::lock_guard lock(TableMutex());
        Tables().erase(t);
    }
    delete t;
    return TRUE;
}

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName)
{
    HRSRC resource = FindResourceA(reinterpret_cast<HMODULE>(hInstance), lpTableName, RT_ACCELERATOR);
    if (!resource)
        return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    std::vector<ACCEL> entries;
    // A partial entry at the end is ignored: 20 bytes give the entries at 0 and 8, since 16 + 8
    // exceeds 20.
    for (DWORD at = 0; data && at + 8 <= size; at += 8) {
        WORD words[4];
        std::memcpy(words, data + at, sizeof(words));
        entries.push_back(ACCEL{static_cast<BYTE>(words[0] & 0x7F), words[1], words[2]});
        if (words[0] & 0x80)
            break;
    }
    return entries.empty() ? nullptr : Publish(std::move(entries));
}

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    const AcceleratorTable* table = Lookup(hAccTable);
    if (!table || !lpMsg || !IsWindow(hWnd))
        return 0;
    for (const ACCEL& a : table->entries)
        if (Matches(a, *lpMsg)) {
            // The first match wins. Nothing of the table is read after the send, so the handler
            // may destroy it.
            SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    return 0;
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg)
{
    if (!lpMsg || !IsWindow(hDlg) || (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)))
        return FALSE;
    if (lpMsg->message == WM_KEYDOWN) {
        const LRESULT wants = lpMsg->hwnd ? SendMessageA(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam,
                                                         reinterpret_cast<LPARAM>(lpMsg))
                                          : 0;
        // A key acted on below is not translated, so no WM_CHAR follows it.
        if (!(wants & DLGC_WANTALLKEYS)) {
            switch (lpMsg->wParam) {
            case VK_TAB:
                if (wants & DLGC_WANTTAB)
                    break;
                if (HWND next = NextTabStop(hDlg, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                    SetFocus(next);
                return TRUE;
            case VK_RETURN: SendMessageA(hDlg, WM_COMMAND, IDOK, 0); return TRUE;
            case VK_ESCAPE: SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0); return TRUE;
            default: break;
            }
        }
    }
    TranslateMessage(lpMsg);
    DispatchMessageA(lpMsg);
    return TRUE;
}
