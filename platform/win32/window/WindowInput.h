#pragma once
// Input: the pointer, keys, mouse tracking and cursors; and the entry points through
// which the display driver (and tests) feed input in.

#include "platform/win32/window/WindowTypes.h"

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
UINT GetDoubleClickTime();
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
inline HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) { return LoadCursorA(hInstance, lpCursorName); }
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
int ShowCursor(BOOL bShow);

namespace quorix::win {

// A mouse message (WM_MOUSEMOVE, the button messages or WM_MOUSEWHEEL with its delta)
// at a screen point: routed to the capture or the window under the point, with
// activation, double clicks and leave/hover tracking as Win32 does.
void InjectMouse(UINT message, POINT screen, int wheelDelta = 0);
// A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for the focus
// window; character is what TranslateMessage turns the key press into (0: none).
void InjectKey(UINT message, WPARAM virtualKey, WPARAM character = 0);

// The modifier keys the keyboard holds, as the display reads them from its events.
struct ModifierKeys {
    bool shift = false;
    bool control = false;
    bool alt = false;
};
// Takes the modifier keys as the keyboard holds them, all but exceptKey, the key of
// the event itself, which its own message presses or lets go. A modifier let go while
// a window of another program (or a dialog of the toolkit's) had the focus never
// comes here as a key message: without this it would stay held.
void TakeModifierKeys(ModifierKeys held, WPARAM exceptKey = 0);

}  // namespace quorix::win
