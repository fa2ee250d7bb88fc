#pragma once
// Window classes, positions and class tests, frames around child windows,
// layered windows and the program's resources.

#include "platform/mfc/Afx.h"
#include "platform/mfc/windows/Wnd.h"

// Registers a class with the default window procedure unless one of that
// name exists. False when registration fails (callers see their window
// creation fail rather than an exception nobody catches).
bool RegisterWndClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon);
// SetWindowPos only when the object has a handle of a valid window; else 0.
BOOL SafeSetWindowPos(const CWnd* window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL SetWindowPosRect(const CWnd* window, HWND insertAfter, int left, int top, int right, int bottom, UINT flags);
// The class name (up to 512 bytes) compared without regard to case; false for null.
bool IsWindowOfClass(const CWnd* window, const char* className);
bool IsHwndOfClass(HWND window, const char* className);
// a's client rectangle in b's client coordinates.
RECT GetClientRectRelativeTo(HWND a, HWND b);

// The child's window rectangle relative to the parent's, grown by one pixel.
void InvalidateFrameAround(HWND parent, HWND child);
void DrawFrameAround(HDC dc, HWND parent, HWND child, COLORREF color);

// Adds or removes the layered extended style.
LONG_PTR SetWindowLayered(HWND window, bool on);
// Shows the bitmap (per-pixel alpha, times the constant alpha) as the
// layered window's picture at its place and client size.
void UpdateLayeredWindowFromBitmap(HWND window, HBITMAP bitmap, BYTE alpha);

// A resource of the program; false (both outputs zero) when it is missing or empty.
bool LoadResourceData(UINT id, const char* type, const BYTE*& data, DWORD& size);
