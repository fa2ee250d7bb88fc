#pragma once
// Painting: invalid regions, WM_PAINT with BeginPaint/EndPaint, and DCs that draw into
// the backing bitmap of a window's top-level window at any time.

#include "platform/win32/window/WindowTypes.h"

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// GetDC(NULL) is a DC of the screen for measuring; it draws nowhere.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

namespace quorix::win {

// Copies what the screen shows in the area (screen coordinates) to the target
// DC at 0, 0: the display's picture of the screen, or without one our own
// windows over black; black where the area lies off the screen. False for an
// empty area.
bool CopyScreenArea(const RECT& area, HDC target);
// Draws the area (screen coordinates) of our own shown windows below the
// window, as they are now, to the target DC at 0, 0, bottom first: what a
// window painted over a copy of the screen shows of them while they change.
void DrawWindowsBelow(HWND window, const RECT& area, HDC target);
// Whether any of our own shown windows below the window lies in the area.
bool AnyWindowBelow(HWND window, const RECT& area);

// True while a shown window of the top-level window's tree that belongs to the
// calling thread waits for WM_PAINT: its part of the backing bitmap is not
// painted yet.
bool PaintDue(HWND top);
// Sends WM_PAINT now to each window of the tree that PaintDue finds, as
// UpdateWindow does to one window.
void PaintDueNow(HWND top);
// Whether the top-level window's picture has reached the screen since the
// window was last shown; always without a display.
bool PictureShown(HWND top);

}  // namespace quorix::win
