/*
 * RegisterPainter ties Painter to kPainterClass and must run before a window is created by that
 * name.
 */
#pragma once
// A window class whose windows paint themselves grey, for the window layer's
// benchmarks.
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"

inline constexpr const char* kPainterClass = "Quorix_Bench_WndClass";

inline LRESULT CALLBACK Painter(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Nonzero reports the background as erased, since WM_PAINT fills the invalid rectangle itself.
    if (m == WM_ERASEBKGND)
        return 1;
    return DefWindowProc(hwnd, m, w, l);
}

inline void RegisterPainter()
{
    // The static registers on the first call only; a second RegisterClass of the same name would
    // fail.
    static const bool once = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Painter;
        wc.lpszClassName = kPainterClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)once;
}
