/*
 * Declares the window calls that the controls are written against. A name with an A suffix is the
 * real entry point, and its inline twin without the suffix forwards the arguments unchanged, so
 * both spellings behave alike. The twins are functions and not macros, so a class method of the
 * same name is not rewritten. The HWND ties the calls together: a class is registered, a window is
 * created from it, and the handle is then passed to the calls that query, move, subclass or focus
 * it.
 */
#pragma once
// Windows: classes, the window tree, placement, state, focus and activation.

#include "platform/win32/gdi/GdiTypes.h"
#include "platform/win32/window/WindowTypes.h"

ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
inline ATOM RegisterClass(const WNDCLASSA* lpWndClass) { return RegisterClassA(lpWndClass); }
ATOM RegisterClassExA(const WNDCLASSEXA* lpwcx);
inline ATOM RegisterClassEx(const WNDCLASSEXA* lpwcx) { return RegisterClassExA(lpwcx); }
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
inline BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance) { return UnregisterClassA(lpClassName, hInstance); }
BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, WNDCLASSA* lpWndClass);
inline BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, WNDCLASSA* lpWndClass)
{
    return GetClassInfoA(hInstance, lpClassName, lpWndClass);
}
BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, WNDCLASSEXA* lpwcx);
inline BOOL GetClassInfoEx(HINSTANCE hInstance, LPCSTR lpszClass, WNDCLASSEXA* lpwcx)
{
    return GetClassInfoExA(hInstance, lpszClass, lpwcx);
}
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
inline int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount) { return GetClassNameA(hWnd, lpClassName, nMaxCount); }

// For a child window hMenu carries the child's id, not a menu: the combo box passes its list and
// edit ids this way and recognizes the edit field by the low word of wParam in WM_COMMAND.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
inline HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                           int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    return CreateWindowExA(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
                           hInstance, lpParam);
}
BOOL DestroyWindow(HWND hWnd);
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, Msg, wParam, lParam);
}
// Runs a procedure that was replaced through SetWindowLongPtrA. A subclass forwards messages this
// way, because sending them to the window again would only re-enter the subclass.
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(lpPrevWndFunc, hWnd, Msg, wParam, lParam);
}
// Returns the value it replaces, which is how a subclass obtains the procedure to forward to.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
inline LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong) { return SetWindowLongPtrA(hWnd, nIndex, dwNewLong); }
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
inline LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) { return GetWindowLongPtrA(hWnd, nIndex); }
// This pair carries only 32 bits. A new value is sign-extended on the way in, so 0x80000000
// arrives as 0xFFFFFFFF80000000, and a result loses its upper half. Pointers and window procedures
// need the LongPtr forms.
inline LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) { return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong)); }
inline LONG GetWindowLong(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex)); }

// Tree and identity.
BOOL IsWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
HWND GetDesktopWindow();
BOOL IsChild(HWND hWndParent, HWND hWnd);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
// Null when there is no such child; CheckDlgButton and IsDlgButtonChecked test for that before
// sending.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
// Attaches a handle to a window under a name. The combo box uses this to lead from its popup list
// back to itself.
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
inline BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData) { return SetPropA(hWnd, lpString, hData); }
HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
inline HANDLE GetProp(HWND hWnd, LPCSTR lpString) { return GetPropA(hWnd, lpString); }
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);
inline HANDLE RemoveProp(HWND hWnd, LPCSTR lpString) { return RemovePropA(hWnd, lpString); }
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
inline BOOL SetWindowText(HWND hWnd, LPCSTR lpString) { return SetWindowTextA(hWnd, lpString); }
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
inline int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) { return GetWindowTextA(hWnd, lpString, nMaxCount); }
int GetWindowTextLengthA(HWND hWnd);
inline int GetWindowTextLength(HWND hWnd) { return GetWindowTextLengthA(hWnd); }

// Placement and state. Windows have no frame: the client area is the whole window.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL BringWindowToTop(HWND hWnd);
// Gives screen coordinates, which the combo box uses directly to place its popup, whereas
// GetClientRect is relative to the window itself.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
int GetWindowRgn(HWND hWnd, HRGN hRgn);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc,
                         COLORREF crKey, const BLENDFUNCTION* pblend, DWORD dwFlags);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);

// Focus, activation and capture.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
// The window with the capture keeps receiving the mouse outside its own area, so a button also
// hears a release beyond its edge.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

namespace quorix::win {

// Called on this thread for every window it creates, after the window exists and before
// it hears WM_NCCREATE: the framework attaches its objects here, as it hooks creation on
// Win32. Returns the previous hook.
using CreationHook = void (*)(HWND);
// Whoever installs a hook for a while can keep the returned one and put it back afterwards.
CreationHook SetCreationHook(CreationHook hook);

}  // namespace quorix::win
