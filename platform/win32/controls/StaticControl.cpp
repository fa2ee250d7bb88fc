// The "STATIC" class: a text, left, centred or right, and centred vertically with
// SS_CENTERIMAGE. The parent may colour it through WM_CTLCOLORSTATIC.
#include "platform/win32/controls/StaticControl.h"

#include "platform/win32/controls/ControlState.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/window/WindowSystem.h"

namespace quorix::win {
namespace {

// The font belongs to whoever sent WM_SETFONT; the control only keeps the handle.
struct StaticState {
    HFONT font = nullptr;
};

void Paint(HWND hwnd, const StaticState& state)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
    // Default colours are set before the parent is asked, so whatever it sets on the device
    // context during WM_CTLCOLORSTATIC stays in force. A null answer keeps the button face brush.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
    if (const HWND parent = GetParent(hwnd))
        if (const auto brush = reinterpret_cast<HBRUSH>(
                SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))))
            background = brush;
    FillRect(dc, &rc, background);
    // Set after the parent's turn, so the text does not paint its own background over the brush.
    SetBkMode(dc, TRANSPARENT);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    // DT_VCENTER only works together with DT_SINGLELINE, so word wrapping is dropped here.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    // At most 1023 bytes of the window text are drawn; the rest of a longer text is cut off.
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    DrawTextA(dc, text, -1, &rc, format);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    StaticState* state = ControlStateOf<StaticState>(hwnd, message);
    if (!state)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
        // The default procedure stores the text first, so the repaint requested next reads the new
        // one.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_LBUTTONDOWN:
        // Clicks are reported only by controls that ask for it with SS_NOTIFY.
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & SS_NOTIFY)
            NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & SS_NOTIFY)
            NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    // Paint fills the whole client area, so erasing beforehand would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *state); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace quorix::win
