#pragma once
// A top-level window at the screen's origin that owns the controls under test and
// records the notifications they send; with helpers for input, paints and pixels.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/WindowInput.h"
#include "runtime/windows/WindowUtils.h"

#include <vector>

struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notification&) const = default;
};

class ControlsTestOwner : public CWnd {
public:
    ControlsTestOwner()
    {
        RegisterWndClass("Quorix_TestOwner_WndClass", 0, nullptr, nullptr, nullptr);
        CreateEx(0, "Quorix_TestOwner_WndClass", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
        ::SetActiveWindow(m_hWnd);
        ::SetFocus(m_hWnd);
    }
    ~ControlsTestOwner() override { DestroyWindow(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message >= WM_USER + 0x0A && message <= WM_USER + 0x19) || message == WM_COMMAND)
            received.push_back(Notification{message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<Notification> received;
};

inline void Pump()
{
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

// Input at a point of the control's client area (the owner sits at the screen's origin).
inline void Mouse(const CWnd& control, UINT message, int x, int y, int wheel = 0)
{
    POINT screen{x, y};
    ::ClientToScreen(control.m_hWnd, &screen);
    quorix::win::InjectMouse(message, screen, wheel);
    Pump();
}

inline void Click(const CWnd& control, int x, int y)
{
    Mouse(control, WM_LBUTTONDOWN, x, y);
    Mouse(control, WM_LBUTTONUP, x, y);
}

inline COLORREF Pixel(const CWnd& window, int x, int y)
{
    Pump();
    const HDC dc = ::GetDC(window.m_hWnd);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(window.m_hWnd, dc);
    return color;
}
