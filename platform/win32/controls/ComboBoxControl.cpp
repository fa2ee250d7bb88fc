// The "COMBOBOX" class: a drop-down list, or a drop-down with an edit field. The
// items live in a hidden list box child; the edit field is an "EDIT" child whose
// notifications become CBN_EDITUPDATE and CBN_EDITCHANGE; the dropped list is a popup
// list box below the field.
#include "platform/win32/controls/ComboBoxControl.h"

#include "platform/win32/controls/ControlState.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/window/WindowSystem.h"

#include <QString>

#include <algorithm>
#include <string>

namespace quorix::win {
namespace {

// Child ids that tell the notifications apart in WM_COMMAND: those of the edit field are
// translated for the parent, those of the list are dropped.
constexpr int kListId = 1000;
constexpr int kEditId = 1001;
constexpr const char* kComboOfPopup = "Quorix.ComboOfPopup";

// The hidden list is the authority on items and selection. The popup is a copy made for each drop,
// and the field shows the text of the selected item, or whatever the user typed into the edit.
struct ComboState {
    HWND list = nullptr;   // holds the items and the selection
    HWND edit = nullptr;   // CBS_DROPDOWN only
    HWND popup = nullptr;  // while dropped
    // The procedures that PopupProc and EditFieldProc replaced, to which they pass on what they do
    // not handle.
    WNDPROC popupProc = nullptr;
    WNDPROC editProc = nullptr;
    // Set while ShowSelection writes to the edit, so that WM_COMMAND does not report the change as
    // typing.
    bool quietEdit = false;
    HFONT font = nullptr;
};

// The combo kind is a number in the low two bits of the style, not a set of flags, so it is masked
// and compared whole.
DWORD Kind(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & 3; }
bool HasEdit(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWN || Kind(hwnd) == CBS_SIMPLE; }

ComboState* StateOf(HWND combo) { return ControlStateOf<ComboState>(combo, WM_NULL); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// Asks for the length first, then reads into a buffer with one byte more for the terminator and
// cuts that byte off. An invalid index gives a negative length and so an empty string.
std::string ItemText(const ComboState& s, int index)
{
    const LRESULT length = SendMessageA(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(s.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Shows the selected item in the field, without the field telling anyone.
void ShowSelection(HWND combo, ComboState& s)
{
    const int index = static_cast<int>(SendMessageA(s.list, LB_GETCURSEL, 0, 0));
    const std::string text = index >= 0 ? ItemText(s, index) : std::string();
    if (s.edit) {
        s.quietEdit = true;
        SetWindowTextA(s.edit, text.c_str());
        SendMessageA(s.edit, EM_SETSEL, 0, -1);
        s.quietEdit = false;
    } else {
        // Without an edit the shown text is the combo's own window text. It goes to the default
        // procedure directly because ComboBoxProc answers WM_SETTEXT with CB_ERR in this case.
        DefWindowProcA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    InvalidateRect(combo, nullptr, TRUE);
}

// The path for choices made by the user. It tells the parent only about a real change: an index
// out of range, such as -1 or 5 in a list of five, or the current one does nothing. CB_SETCURSEL
// bypasses this function and so sends no CBN_SELCHANGE.
void SelectByUser(HWND combo, ComboState& s, int index)
{
    const int count = static_cast<int>(SendMessageA(s.list, LB_GETCOUNT, 0, 0));
    if (index < 0 || index >= count || index == SendMessageA(s.list, LB_GETCURSEL, 0, 0))
        return;
    SendMessageA(s.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowSelection(combo, s);
    NotifyParent(combo, CBN_SELCHANGE);
}

void CloseUp(HWND combo, ComboState& s, bool accept)
{
    if (!s.popup)
        return;
    const HWND popup = s.popup;
    // Cleared before the window is destroyed and the parent notified, so a nested call to CloseUp
    // returns at once and the combo already counts as closed.
    s.popup = nullptr;
    // Must be read while the popup still exists.
    const int chosen = static_cast<int>(SendMessageA(popup, LB_GETCURSEL, 0, 0));
    DestroyWindow(popup);
    if (accept)
        SelectByUser(combo, s, chosen);
    NotifyParent(combo, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    NotifyParent(combo, CBN_CLOSEUP);
    InvalidateRect(combo, nullptr, TRUE);
}

// Subclasses the popup list. The property leads from the popup to its combo, and from there to the
// state and the original procedure.
LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto combo = static_cast<HWND>(GetPropA(hwnd, kComboOfPopup));
    ComboState* s = combo ? StateOf(combo) : nullptr;
    const WNDPROC base = s && s->popupProc ? s->popupProc : DefWindowProcA;
    if (!s)
        return CallWindowProcA(base, hwnd, message, wParam, lParam);
    // The field keeps the focus while its list is open: a press only marks the row.
    if (message == WM_MOUSEACTIVATE)
        return 3;  // MA_NOACTIVATE
    if (message == WM_LBUTTONDOWN) {
        // The answer holds the row in its low word and a nonzero high word when the point is
        // outside the rows; then the mark stays where it was. Calling the base procedure directly
        // avoids a second pass through this one.
        const LRESULT at = CallWindowProcA(base, hwnd, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(at) == 0)
            CallWindowProcA(base, hwnd, LB_SETCURSEL, LOWORD(at), 0);
        return 0;
    }
    if (message == WM_LBUTTONUP) {
        // The choice is made on release. CloseUp destroys this very window, so nothing may be
        // forwarded to it afterwards.
        CloseUp(combo, *s, true);
        return 0;
    }
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        CloseUp(combo, *s, wParam == VK_RETURN);
        return 0;
    }
    return CallWindowProcA(base, hwnd, message, wParam, lParam);
}

void DropDown(HWND combo, ComboState& s)
{
    if (s.popup)
        return;
    // Sent before the items are counted and copied, so a parent that fills the list in its handler
    // sees its new items in the popup.
    NotifyParent(combo, CBN_DROPDOWN);
    RECT rc;
    GetWindowRect(combo, &rc);
    const int count = static_cast<int>(SendMessageA(s.list, LB_GETCOUNT, 0, 0));
    const int itemHeight = static_cast<int>(SendMessageA(s.list, LB_GETITEMHEIGHT, 0, 0));
    // Room for one to eight rows plus 2 pixels: with rows of 16, twelve items give 8 * 16 + 2 =
    // 130 and an empty list gives 18.
    const int height = std::max(1, std::min(count, 8)) * itemHeight + 2;
    // Climbs past child windows to the first one that is not a child, which becomes the popup's
    // owner.
    HWND owner = combo;
    while (GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)
        owner = GetParent(owner);
    // As wide as the combo, with its top at the combo's lower edge. The style leaves out LBS_SORT:
    // the copied rows must keep the order of the hidden list, because CloseUp uses the popup's row
    // number as an index into it.
    s.popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "LISTBOX", "", WS_POPUP | LBS_NOINTEGRALHEIGHT,
                              rc.left, rc.bottom, rc.right - rc.left, height, owner, nullptr, nullptr, nullptr);
    if (!s.popup)
        return;
    SendMessageA(s.popup, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    for (int i = 0; i < count; ++i)
        SendMessageA(s.popup, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemText(s, i).c_str()));
    // Starts with the current selection marked; with none, the -1 is passed on and no row is
    // marked.
    SendMessageA(s.popup, LB_SETCURSEL, static_cast<WPARAM>(SendMessageA(s.list, LB_GETCURSEL, 0, 0)), 0);
    // Set before the procedure is swapped, so PopupProc can find its combo from its first message
    // on.
    SetPropA(s.popup, kComboOfPopup, combo);
    s.popupProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s.popup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PopupProc)));
    // Shows the popup without activating it, so the keyboard stays with the field.
    ShowWindow(s.popup, SW_SHOWNA);
}

// The edit field's arrow keys move through the list, as in the Win32 control.
LRESULT CALLBACK EditFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND combo = GetParent(hwnd);
    ComboState* s = combo ? StateOf(combo) : nullptr;
    if (!s || !s->editProc)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Sends the keys that steer the list to the combo's own WM_KEYDOWN. Return and Escape go there
    // only while the list is open; otherwise the edit field handles them itself.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 ||
                                  (s->popup && (wParam == VK_RETURN || wParam == VK_ESCAPE))))
        return SendMessageA(combo, message, wParam, lParam);
    return CallWindowProcA(s->editProc, hwnd, message, wParam, lParam);
}

void Paint(HWND hwnd, const ComboState& s)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT button{rc.right - ButtonWidth(), rc.top, rc.right, rc.bottom};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, "v", 1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // An edit child paints itself, so only a plain drop-down list draws its text here.
    if (!s.edit) {
        const HGDIOBJ old = s.font ? SelectObject(dc, s.font) : nullptr;
        char text[512] = {};
        // Reads the text that ShowSelection stored through the default procedure.
        DefWindowProcA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        const bool focused = GetFocus() == hwnd;
        RECT field{rc.left + 1, rc.top + 1, button.left, rc.bottom - 1};
        if (focused)
            FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        field.left += 2;
        // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
        // letter.
        DrawTextA(dc, text, -1, &field, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old)
            SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

// Covers the messages that the list box can answer with the same parameters and result. 0 means
// not forwarded; CB_SETCURSEL and CB_RESETCONTENT are left out because the shown text may have to
// follow them.
WPARAM ToList(UINT message)
{
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    default: return 0;
    }
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState* state = ControlStateOf<ComboState>(hwnd, message);
    if (!state)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    ComboState& s = *state;
    // The list is null until WM_CREATE has made it; before that these messages fall through to the
    // switch.
    if (const WPARAM listMessage = ToList(message); listMessage && s.list)
        return SendMessageA(s.list, static_cast<UINT>(listMessage), wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const DWORD sort = (cs->style & CBS_SORT) ? LBS_SORT : 0;
        // Created without WS_VISIBLE, so it only stores items. Sorting is done here, and the popup
        // copies the result.
        s.list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | sort, 0, 0, cs->cx, 0, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
        if (HasEdit(hwnd)) {
            const DWORD scroll = (cs->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0;
            // Leaves a 1-pixel border and the button free: a combo 100 wide with a 17-pixel button
            // gets an edit of 100 - 17 - 2 = 81. The max keeps a tiny combo from producing a
            // negative size.
            s.edit = CreateWindowExA(0, "EDIT", cs->lpszName, WS_CHILD | WS_VISIBLE | scroll, 1, 1,
                                     std::max(0, cs->cx - ButtonWidth() - 2), std::max(0, cs->cy - 2), hwnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
            s.editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditFieldProc)));
        }
        // -1 makes the creation of the combo fail, since nothing works without the list.
        return s.list ? 0 : -1;
    }
    case WM_DESTROY:
        // The popup belongs to the top-level window and is no child of the combo, so it would not
        // disappear along with it.
        if (s.popup) {
            DestroyWindow(s.popup);
            s.popup = nullptr;
        }
        return 0;
    case WM_SIZE:
        if (s.edit)
            MoveWindow(s.edit, 1, 1, std::max(0, LOWORD(lParam) - ButtonWidth() - 2), std::max(0, HIWORD(lParam) - 2),
                       TRUE);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kEditId && !s.quietEdit) {
            switch (HIWORD(wParam)) {
            case EN_UPDATE: NotifyParent(hwnd, CBN_EDITUPDATE); break;
            case EN_CHANGE: NotifyParent(hwnd, CBN_EDITCHANGE); break;
            case EN_SETFOCUS: NotifyParent(hwnd, CBN_SETFOCUS); break;
            case EN_KILLFOCUS: NotifyParent(hwnd, CBN_KILLFOCUS); break;
            default: break;
            }
        }
        return 0;
    case CB_RESETCONTENT:
        SendMessageA(s.list, LB_RESETCONTENT, 0, 0);
        // Clears the shown item of a drop-down list; text in an edit field stays.
        if (!s.edit)
            ShowSelection(hwnd, s);
        return 0;  // CB_OKAY
    case CB_SETCURSEL: {
        // An index of -1 clears the selection, and ShowSelection then empties the field.
        const LRESULT result = SendMessageA(s.list, LB_SETCURSEL, wParam, 0);
        ShowSelection(hwnd, s);
        return result;
    }
    case CB_SELECTSTRING: {
        const LRESULT found = SendMessageA(s.list, LB_FINDSTRING, wParam, lParam);
        // Returns before anything is changed, so a failed search keeps the old selection.
        if (found == LB_ERR)
            return CB_ERR;
        SendMessageA(s.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        ShowSelection(hwnd, s);
        return found;
    }
    case CB_GETEDITSEL:
        return s.edit ? SendMessageA(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!s.edit)
            return CB_ERR;
        // Both ends arrive packed into lParam as 16-bit values, while EM_SETSEL takes them
        // separately. The cast through short turns 0xFFFF into -1, so the pair 0 and -1 still
        // selects the whole text.
        SendMessageA(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
        return TRUE;
    case CB_LIMITTEXT: return s.edit ? SendMessageA(s.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    // Closing by message counts as a cancel: the row marked in the popup is not taken over.
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(hwnd, s);
        else
            CloseUp(hwnd, s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s.popup != nullptr;
    case WM_SETTEXT:
        if (s.edit)
            return SendMessageA(s.edit, WM_SETTEXT, wParam, lParam);
        return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (s.edit)
            return SendMessageA(s.edit, message, wParam, lParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        // An open popup is not updated; DropDown hands the font to the next one.
        SendMessageA(s.list, WM_SETFONT, wParam, FALSE);
        if (s.edit)
            SendMessageA(s.edit, WM_SETFONT, wParam, lParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETFOCUS:
        // With an edit the focus moves on to it, and its EN_SETFOCUS becomes CBN_SETFOCUS in
        // WM_COMMAND. Notifying here too would tell the parent twice; WM_KILLFOCUS follows the
        // same rule.
        if (s.edit)
            SetFocus(s.edit);
        else
            NotifyParent(hwnd, CBN_SETFOCUS);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        if (!s.edit)
            NotifyParent(hwnd, CBN_KILLFOCUS);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        if (!s.edit)
            SetFocus(hwnd);
        // A press toggles the list, and closing it this way discards the marked row.
        if (s.popup)
            CloseUp(hwnd, s, false);
        else
            DropDown(hwnd, s);
        return 0;
    case WM_KEYDOWN: {
        const int current = static_cast<int>(SendMessageA(s.list, LB_GETCURSEL, 0, 0));
        // Tested first, and only while the list is open. F4 also closes with acceptance, like
        // Return.
        if (s.popup && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            CloseUp(hwnd, s, wParam == VK_RETURN);
        } else if (wParam == VK_F4) {
            if (s.popup)
                CloseUp(hwnd, s, true);
            else
                DropDown(hwnd, s);
        } else if (wParam == VK_UP || wParam == VK_DOWN) {
            // With no selection either arrow goes to row 0. From row 0, Up gives -1, which
            // SelectByUser rejects, so the selection stops at the top.
            const int to = current < 0 ? 0 : current + (wParam == VK_UP ? -1 : 1);
            if (s.popup)
                SendMessageA(s.popup, LB_SETCURSEL, static_cast<WPARAM>(std::max(0, to)), 0);
            // Takes effect at once even while the list is open, so a later Return finds the row
            // already selected and sends no second CBN_SELCHANGE.
            SelectByUser(hwnd, s, to);
        }
        return 0;
    }
    case WM_CHAR: {
        // A drop-down list jumps to the next item starting with the typed character.
        if (s.edit || wParam < 0x20)
            return 0;
        std::string typed;
        const auto c = static_cast<char32_t>(wParam);
        // The search text is UTF-8, so one character can take several bytes: U+00E9 becomes C3 A9.
        typed = QString::fromUcs4(&c, 1).toStdString();
        const int current = static_cast<int>(SendMessageA(s.list, LB_GETCURSEL, 0, 0));
        // The search begins after the current row and wraps around, so typing the same letter
        // again steps through its matches. With no selection, -1 starts it at the first row.
        const LRESULT found =
            SendMessageA(s.list, LB_FINDSTRING, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(typed.c_str()));
        if (found != LB_ERR)
            SelectByUser(hwnd, s, static_cast<int>(found));
        return 0;
    }
    // Paint fills the whole client area itself, so a separate erase would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace quorix::win
