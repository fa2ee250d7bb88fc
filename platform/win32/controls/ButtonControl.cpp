// The "BUTTON" class: push buttons, default push buttons, check boxes and group boxes,
// drawn plainly.
#include "platform/win32/controls/ButtonControl.h"

#include "platform/win32/controls/ControlState.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/window/WindowSystem.h"

namespace quorix::win {
namespace {

// Kept per button between messages. The type is not stored here but read from the window style
// each time, so BM_SETSTYLE takes effect at once.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    HFONT font = nullptr;
};

DWORD Type(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

// Radio buttons count as check boxes here: they share the drawing and accept BM_SETCHECK.
bool IsCheckBox(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The common end of a mouse click, a space key and BM_CLICK. Only the auto types change their own
// check; for the others the parent has to send BM_SETCHECK. A three-state box goes 0, 1, 2 and
// back to 0.
void Click(HWND hwnd, ButtonState& state)
{
    const DWORD type = Type(hwnd);
    if (type == BS_AUTOCHECKBOX)
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    else if (type == BS_AUTO3STATE)
        state.check = (state.check + 1) % 3;
    else if (type == BS_AUTORADIOBUTTON)
        state.check = BST_CHECKED;
    InvalidateRect(hwnd, nullptr, TRUE);
    // Comes after the state change, so a parent that asks for the check in its handler gets the
    // new value.
    NotifyParent(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd, const ButtonState& state)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD type = Type(hwnd);
    // The old font is remembered only if one was set, and goes back into the DC before EndPaint.
    const HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    if (IsCheckBox(type)) {
        // The box is at most 13 pixels and centered: in a 20-pixel-high button it runs from (20 -
        // 13) / 2 = 3 to (20 + 13) / 2 = 16.
        const int box = std::min(13, static_cast<int>(rc.bottom - rc.top));
        RECT mark{rc.left, (rc.top + rc.bottom - box) / 2, rc.left + box, (rc.top + rc.bottom + box) / 2};
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_BTNSHADOW));
        if (state.check != BST_UNCHECKED) {
            RECT inner{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
            // A full check is dark and the indeterminate state gray, both as a square inset by 3
            // pixels.
            FillRect(dc, &inner, GetSysColorBrush(state.check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        }
        RECT label{mark.right + 4, rc.top, rc.right, rc.bottom};
        DrawTextA(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    } else if (type == BS_GROUPBOX) {
        RECT frame{rc.left, rc.top + 6, rc.right, rc.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT label{rc.left + 8, rc.top, rc.right - 8, rc.top + 14};
        // The caption lies across the frame's top line, 6 pixels down; the opaque background
        // blanks the line behind the letters.
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        DrawTextA(dc, text, -1, &label, DT_LEFT | DT_SINGLELINE);
    } else {
        FillRect(dc, &rc, GetSysColorBrush(state.pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        FrameRect(dc, &rc, GetSysColorBrush(type == BS_DEFPUSHBUTTON ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
        DrawTextA(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState* state = ControlStateOf<ButtonState>(hwnd, message);
    if (!state)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case BM_GETCHECK: return state->check;
    case BM_SETCHECK:
        if (IsCheckBox(Type(hwnd))) {
            // Stores the low two bits only. Other button types ignore the message, and no
            // BN_CLICKED follows, unlike a click by the user.
            state->check = static_cast<UINT>(wParam) & 3;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    // Check, pushed and focus occupy separate bits, so they can be combined: a checked button with
    // the focus answers 1 | 8 = 9.
    case BM_GETSTATE: return state->check | (state->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        state->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_SETSTYLE:
        // Swaps only the type bits; visibility, child and other style flags survive.
        SetWindowLongPtrA(hwnd, GWL_STYLE,
                          (GetWindowLongPtrA(hwnd, GWL_STYLE) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK));
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            Click(hwnd, *state);
        return 0;
    case WM_SETFONT:
        // Only the handle is kept and nothing here deletes it, so the font must outlive its use by
        // the button.
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE: return Type(hwnd) == BS_GROUPBOX ? 0 : DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        if (Type(hwnd) == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        // Capture makes sure the release arrives here even when the mouse has left the button;
        // without it the button would stay drawn as pushed.
        SetCapture(hwnd);
        state->pushed = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        // Without the capture the press did not begin on this button, so the release is no click.
        if (GetCapture() != hwnd)
            return 0;
        ReleaseCapture();
        state->pushed = false;
        RECT rc;
        GetClientRect(hwnd, &rc);
        // The casts keep the sign: during capture the mouse may be left of the button, and 0xFFFB
        // must read as -5.
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Letting go outside cancels the click and only redraws the button as raised.
        if (p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom)
            Click(hwnd, *state);
        else
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_SPACE && Type(hwnd) != BS_GROUPBOX)
            Click(hwnd, *state);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first, so that the repaint reads the new caption.
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        // Enabled and disabled buttons look apart.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *state); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace quorix::win

// TRUE means only that the child exists; a button that is not a check type ignores the value.
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    const HWND button = GetDlgItem(hDlg, nIDButton);
    if (!button)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

// A missing button gives 0, the same answer as an unchecked one.
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    const HWND button = GetDlgItem(hDlg, nIDButton);
    return button ? static_cast<UINT>(SendMessageA(button, BM_GETCHECK, 0, 0)) : 0;
}
