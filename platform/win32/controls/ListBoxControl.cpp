// The "LISTBOX" class: strings with item data, single or multiple selection, a top
// index that scrolls, redraw switched off and on, and owner drawing through the parent.
#include "platform/win32/controls/ListBoxControl.h"

#include "platform/win32/controls/ControlState.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/window/WindowSystem.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quorix::win {
namespace {

// In a data-only list the text stays empty and data holds the value passed with LB_ADDSTRING;
// otherwise data starts at 0 until LB_SETITEMDATA.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// Per-window state. current and top are item indices, so each insert, delete or reset has to
// adjust them along with items. One itemHeight serves every row, which lets painting and hit
// testing turn a row into a y position by plain multiplication.
struct ListBoxState {
    std::vector<Item> items;
    int current = -1;  // single selection, or the caret of a multiple selection
    int top = 0;
    int itemHeight = 16;
    bool measured = false;
    bool redraw = true;
    // Borrowed from the sender of WM_SETFONT and not deleted here; null leaves the device
    // context's own font in place.
    HFONT font = nullptr;
};

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }
bool Multiple(HWND hwnd) { return Style(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool OwnerDrawn(HWND hwnd) { return Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// Owner-drawn lists without LBS_HASSTRINGS keep a value per item in place of a text.
bool DataOnly(HWND hwnd) { return OwnerDrawn(hwnd) && !(Style(hwnd) & LBS_HASSTRINGS); }

int Count(const ListBoxState& s) { return static_cast<int>(s.items.size()); }

// Counts whole rows only: a client height of 100 with 16-pixel items gives 6. The result is at
// least 1, so paging still moves in a window lower than one item.
int VisibleRows(HWND hwnd, const ListBoxState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, static_cast<int>(rc.bottom - rc.top) / std::max(1, s.itemHeight));
}

// While WM_SETREDRAW has drawing switched off, changes invalidate nothing; switching it on again
// invalidates the whole window, which makes up for them.
void Redraw(HWND hwnd, const ListBoxState& s)
{
    if (s.redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void SetTop(HWND hwnd, ListBoxState& s, int top)
{
    // The largest top index is the one that still fills the window: 10 items and 4 visible rows
    // allow at most 6. A list shorter than the window is held at 0.
    top = std::clamp(top, 0, std::max(0, Count(s) - VisibleRows(hwnd, s)));
    if (top != s.top) {
        s.top = top;
        Redraw(hwnd, s);
    }
}

void EnsureVisible(HWND hwnd, ListBoxState& s, int index)
{
    if (index < 0)
        return;
    // Scrolls by the least amount: an item above the window becomes the first row, one below it
    // the last. With top 0 and 5 visible rows, index 7 moves top to 3.
    if (index < s.top)
        SetTop(hwnd, s, index);
    else if (index >= s.top + VisibleRows(hwnd, s))
        SetTop(hwnd, s, index - VisibleRows(hwnd, s) + 1);
}

// Case-insensitive prefix (or whole-string) search after start, wrapping around.
int Find(const ListBoxState& s, int start, LPCSTR text, bool exact)
{
    const QString wanted = QString::fromUtf8(text ? text : "");
    const int n = Count(s);
    for (int step = 1; step <= n; ++step) {
        // Starts on the item after start and reaches start itself last. With 3 items, start 2
        // visits 0, 1, 2; any negative start begins at item 0.
        const int i = ((start < 0 ? -1 : start) + step) % n;
        const QString item = QString::fromStdString(s.items[static_cast<size_t>(i)].text);
        if (exact ? item.compare(wanted, Qt::CaseInsensitive) == 0 : item.startsWith(wanted, Qt::CaseInsensitive))
            return i;
    }
    return LB_ERR;
}

// Toggles the item in a multiple selection list. In a single selection list it clears every item
// first, so at most one stays selected, and index -1 just clears. Callers pass notify as true for
// mouse and keyboard input and false for messages sent by the program.
void Select(HWND hwnd, ListBoxState& s, int index, bool notify)
{
    if (Style(hwnd) & LBS_NOSEL)
        return;
    if (Multiple(hwnd)) {
        if (index >= 0 && index < Count(s))
            s.items[static_cast<size_t>(index)].selected = !s.items[static_cast<size_t>(index)].selected;
    } else {
        for (Item& item : s.items)
            item.selected = false;
        if (index >= 0 && index < Count(s))
            s.items[static_cast<size_t>(index)].selected = true;
    }
    s.current = index;
    EnsureVisible(hwnd, s, index);
    Redraw(hwnd, s);
    // The parent is told last because its handler may send messages back, such as LB_GETCURSEL,
    // and must then find the new selection.
    if (notify && (Style(hwnd) & LBS_NOTIFY))
        NotifyParent(hwnd, LBN_SELCHANGE);
}

// Takes y in client coordinates and returns -1 below the last item. With top 3 and height 16, y 40
// falls on item 5.
int ItemAt(const ListBoxState& s, int y)
{
    const int index = s.top + y / std::max(1, s.itemHeight);
    return index >= 0 && index < Count(s) ? index : -1;
}

void Measure(HWND hwnd, ListBoxState& s)
{
    if (s.measured || !OwnerDrawn(hwnd))
        return;
    // Set before the parent is asked, so a message that comes back during the call cannot start a
    // second measurement.
    s.measured = true;
    // The current height is filled in beforehand, so a parent that leaves the structure alone
    // keeps it. The answer applies to all rows.
    MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(s.itemHeight), 0};
    if (const HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    s.itemHeight = std::max<int>(1, static_cast<int>(mi.itemHeight));
}

void Paint(HWND hwnd, ListBoxState& s)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Fills the whole client area, since WM_ERASEBKGND reports the background as done without
    // drawing it.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const HWND parent = GetParent(hwnd);
    for (int i = s.top; i < Count(s); ++i) {
        const int y = (i - s.top) * s.itemHeight;
        // Stops at the first row that starts below the client area; a last row that is only partly
        // visible is still drawn.
        if (y >= rc.bottom)
            break;
        const Item& item = s.items[static_cast<size_t>(i)];
        RECT row{rc.left, y, rc.right, y + s.itemHeight};
        // The parent draws the entire row, including its selected look, from the state and data
        // handed over here. Without a parent the row falls through to the plain text drawing.
        if (OwnerDrawn(hwnd) && parent) {
            DRAWITEMSTRUCT di{ODT_LISTBOX,     static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(i),
                              ODA_DRAWENTIRE,  item.selected ? static_cast<UINT>(ODS_SELECTED) : 0u,
                              hwnd,            dc,
                              row,             item.data};
            SendMessageA(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
            continue;
        }
        if (item.selected)
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(item.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT textRect{row.left + 2, row.top, row.right, row.bottom};
        DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &textRect,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The font goes back before EndPaint, so the device context is released without the caller's
    // font still selected.
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Copies the terminating null as well but returns the length without it. The buffer therefore
// needs one byte more than LB_GETTEXTLEN reports.
LRESULT CopyText(const std::string& text, LPARAM buffer)
{
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxState* state = ControlStateOf<ListBoxState>(hwnd, message);
    if (!state)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    ListBoxState& s = *state;
    const int n = Count(s);
    // Most list messages carry the item index in wParam, so it is decoded and checked once here.
    // LB_SETSEL has its index in lParam, and LB_GETSELITEMS uses wParam as a capacity. n is the
    // count before the message changes anything.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool valid = index >= 0 && index < n;
    switch (message) {
    case WM_CREATE: Measure(hwnd, s); return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        Item item = DataOnly(hwnd) ? Item{std::string(), static_cast<ULONG_PTR>(lParam), false}
                                   : Item{lParam ? reinterpret_cast<LPCSTR>(lParam) : "", 0, false};
        // Appending is the default, which also covers LB_INSERTSTRING with index -1. Only
        // LB_ADDSTRING looks at LBS_SORT; an explicit insert position is taken as given.
        int at = n;
        if (message == LB_INSERTSTRING && index >= 0 && index <= n)
            at = index;
        else if (message == LB_ADDSTRING && (Style(hwnd) & LBS_SORT) && !DataOnly(hwnd))
            at = static_cast<int>(std::upper_bound(s.items.begin(), s.items.end(), item,
                                                   [](const Item& a, const Item& b) {
                                                       // Ignores case, and upper_bound places a new text
                                                       // after those equal to it, so equal entries stay in
                                                       // the order they were added.
                                                       return QString::fromStdString(a.text).compare(
                                                                  QString::fromStdString(b.text), Qt::CaseInsensitive) < 0;
                                                   }) -
                                  s.items.begin());
        s.items.insert(s.items.begin() + at, std::move(item));
        // Keeps current on the same item: an insert at 2 moves a current of 2 to 3. A current of
        // -1 is never shifted, because at is not negative.
        if (s.current >= at)
            ++s.current;
        Redraw(hwnd, s);
        return at;
    }
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        s.items.erase(s.items.begin() + index);
        // Deleting the current item leaves none current; deleting one before it shifts the index
        // down with its item.
        if (s.current == index)
            s.current = -1;
        else if (s.current > index)
            --s.current;
        // Clamps top again for the shorter list: with 4 visible rows and top 6, going from 10
        // items to 9 gives top 5. SetTop only redraws when top changes, so the Redraw after it is
        // still needed.
        SetTop(hwnd, s, s.top);
        Redraw(hwnd, s);
        return n - 1;
    case LB_RESETCONTENT:
        s.items.clear();
        s.current = -1;
        s.top = 0;
        Redraw(hwnd, s);
        return 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXT:
        if (!valid || !lParam)
            return LB_ERR;
        if (DataOnly(hwnd)) {
            // Data-only items hand back the stored value itself instead of a string, so the buffer
            // must hold a ULONG_PTR.
            std::memcpy(reinterpret_cast<void*>(lParam), &s.items[static_cast<size_t>(index)].data, sizeof(ULONG_PTR));
            return sizeof(ULONG_PTR);
        }
        return CopyText(s.items[static_cast<size_t>(index)].text, lParam);
    case LB_GETTEXTLEN:
        if (!valid)
            return LB_ERR;
        return DataOnly(hwnd) ? sizeof(ULONG_PTR) : static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size());
    case LB_GETITEMDATA: return valid ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        s.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
        return 0;
    case LB_SETCURSEL:
        if (Multiple(hwnd))
            return LB_ERR;
        // An invalid index, -1 included, clears the selection and the message then returns LB_ERR.
        Select(hwnd, s, valid ? index : -1, false);
        return valid ? index : LB_ERR;
    case LB_GETCURSEL:
        if (Multiple(hwnd))
            return s.current;
        // The selected flag is checked too, because LB_SETCARETINDEX can move current to an item
        // without selecting it.
        return s.current >= 0 && s.current < n && s.items[static_cast<size_t>(s.current)].selected ? s.current : LB_ERR;
    case LB_SETSEL: {
        // Index -1 applies to every item.
        const int which = static_cast<int>(static_cast<INT_PTR>(lParam));
        if (!Multiple(hwnd) || which < -1 || which >= n)
            return LB_ERR;
        for (int i = 0; i < n; ++i)
            if (which == -1 || which == i)
                s.items[static_cast<size_t>(i)].selected = wParam != 0;
        // Applying the state to all items with -1 leaves the caret where it was.
        if (which >= 0)
            s.current = which;
        Redraw(hwnd, s);
        return 0;
    }
    case LB_GETSEL: return valid ? (s.items[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!Multiple(hwnd))
            return LB_ERR;
        return std::count_if(s.items.begin(), s.items.end(), [](const Item& item) { return item.selected; });
    case LB_GETSELITEMS: {
        if (!Multiple(hwnd) || !lParam)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int written = 0;
        // Here index is the number of ints the buffer can hold. With items 1, 4 and 7 selected and
        // room for 2, it writes 1 and 4 and returns 2.
        for (int i = 0; i < n && written < index; ++i)
            if (s.items[static_cast<size_t>(i)].selected)
                out[written++] = i;
        return written;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        if (DataOnly(hwnd)) {
            // Without texts the search compares lParam with the stored values and returns the
            // first match from the top of the list.
            const auto it = std::find_if(s.items.begin(), s.items.end(),
                                         [&](const Item& item) { return item.data == static_cast<ULONG_PTR>(lParam); });
            return it == s.items.end() ? LB_ERR : it - s.items.begin();
        }
        return n == 0 ? LB_ERR : Find(s, index, reinterpret_cast<LPCSTR>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int found = n == 0 ? LB_ERR : Find(s, index, reinterpret_cast<LPCSTR>(lParam), false);
        if (found != LB_ERR && !Multiple(hwnd))
            Select(hwnd, s, found, false);
        return found;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
        if (index < 0 || (n > 0 && index >= n))
            return LB_ERR;
        // An accepted index may still end up further down the window, since SetTop does not scroll
        // past the last full page.
        SetTop(hwnd, s, index);
        return 0;
    case LB_GETCARETINDEX: return s.current;
    case LB_SETCARETINDEX:
        if (!valid)
            return LB_ERR;
        s.current = index;
        EnsureVisible(hwnd, s, index);
        return 0;
    case LB_GETITEMHEIGHT: return s.itemHeight;
    case LB_SETITEMHEIGHT:
        s.itemHeight = std::max(1, static_cast<int>(LOWORD(lParam)));
        Redraw(hwnd, s);
        return 0;
    case LB_GETITEMRECT: {
        if (!valid || !lParam)
            return LB_ERR;
        // Computed from top without clipping, so rows scrolled out above get negative coordinates:
        // item 1 with top 3 and height 16 spans -32 to -16.
        RECT rc;
        GetClientRect(hwnd, &rc);
        *reinterpret_cast<RECT*>(lParam) =
            RECT{rc.left, (index - s.top) * s.itemHeight, rc.right, (index - s.top + 1) * s.itemHeight};
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        // The cast to short keeps the sign of a coordinate above the client area.
        const int y = static_cast<short>(HIWORD(lParam));
        const int at = s.top + y / std::max(1, s.itemHeight);
        // A point past the items returns the last index in the low word and 1 in the high word,
        // which marks it as outside.
        return at >= 0 && at < n ? at : MAKELONG(std::max(0, n - 1), 1);
    }
    case WM_SETREDRAW:
        s.redraw = wParam != 0;
        if (s.redraw)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Redraw(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    // Asks the dialog manager to pass on arrow keys and characters, which it would otherwise use
    // to move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        const int at = ItemAt(s, static_cast<short>(HIWORD(lParam)));
        // Clicking the item already selected in a single selection list changes nothing and sends
        // no LBN_SELCHANGE. In a multiple selection list each click toggles.
        if (at >= 0 && (Multiple(hwnd) || at != s.current || !s.items[static_cast<size_t>(at)].selected))
            Select(hwnd, s, at, true);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (ItemAt(s, static_cast<short>(HIWORD(lParam))) >= 0 && (Style(hwnd) & LBS_NOTIFY))
            NotifyParent(hwnd, LBN_DBLCLK);
        return 0;
    case WM_MOUSEWHEEL:
        // Three rows per wheel notch: a delta of 120 takes top from 9 to 6, and -240 takes it from
        // 9 to 15 if the list is long enough.
        SetTop(hwnd, s, s.top - static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA * 3);
        return 0;
    case WM_KEYDOWN: {
        int to = s.current;
        switch (wParam) {
        case VK_UP: to = s.current - 1; break;
        case VK_DOWN: to = s.current + 1; break;
        case VK_PRIOR: to = s.current - VisibleRows(hwnd, s); break;
        case VK_NEXT: to = s.current + VisibleRows(hwnd, s); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        default: return 0;
        }
        to = std::clamp(to, 0, n - 1);
        if (n > 0 && to != s.current) {
            // Keys move only the caret in a multiple selection list; in a single selection list
            // the selection follows and the parent is notified.
            if (Multiple(hwnd)) {
                s.current = to;
                EnsureVisible(hwnd, s, to);
            } else {
                Select(hwnd, s, to, true);
            }
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (Style(hwnd) & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (Style(hwnd) & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace quorix::win
