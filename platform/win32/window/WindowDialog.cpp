/*
 * Builds dialogs from binary templates and runs them. A template from memory or from a resource is
 * parsed into a window and its controls, scaled by the dialog's font, and the dialog procedure
 * then gets WM_INITDIALOG. Modal calls go on to a message loop, which ends when EndDialog has
 * marked the dialog's state, the window is gone, or the program is ending. That state sits in a
 * map by window under a mutex, from creation until DefDlgProcA handles WM_NCDESTROY, which also
 * frees the font.
 */
#include "platform/win32/window/WindowDialog.h"

#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/gdi/Text.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowSystem.h"

#include <QString>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// What the dialog manager keeps per dialog.
struct DialogState {
    // Owned by the state and lent to the controls, so it must live as long as the dialog.
    HFONT font = nullptr;
    int baseX = 6;  // dialog base units: average character width and height
    int baseY = 13;
    // Set by EndDialog; the window itself stays until the modal loop sees this and destroys it.
    bool ended = false;
    INT_PTR result = 0;
};

std::mutex& StateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<HWND, DialogState>& States()
{
    // Allocated once and not destroyed, so the map is still there for code that runs during static
    // destruction.
    static auto* states = new std::map<HWND, DialogState>;
    return *states;
}

// The pointer outlives the lock because map nodes do not move, but it dies with the entry at
// WM_NCDESTROY. Null for a window that is not a dialog made here.
DialogState* State(HWND h)
{
    std::lock_guard lock(StateMutex());
    const auto it = States().find(h);
    return it == States().end() ? nullptr : &it->second;
}

const char* DialogClass()
{
    // The static's initialiser runs once, on first use, so later dialogs skip the registration.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefDlgProcA;
        wc.cbWndExtra = DLGWINDOWEXTRA + 2;  // room for the three pointer-sized dialog longs
        wc.lpszClassName = "#32770";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    return "#32770";
}

// A template read field by field; every read checks the bounds.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    WORD Word()
    {
        // A read past the end gives 0 and clears m_ok for good, so callers can read a run of
        // fields and test Ok once.
        if (m_pos + 2 > m_size)
            return m_ok = false, 0;
        // Put together from bytes, low one first, so neither alignment nor host byte order
        // matters: 34 12 gives 0x1234.
        const WORD v = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    DWORD Dword()
    {
        // The low half is read in its own statement because the operands of | have no fixed order
        // of evaluation.
        const DWORD lo = Word();
        return lo | (static_cast<DWORD>(Word()) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    std::string String()
    {
        std::u16string s;
        // A failed read returns 0, so an unterminated string ends the loop as well. The result is
        // UTF-8.
        for (WORD c = Word(); c && m_ok; c = Word())
            s.push_back(static_cast<char16_t>(c));
        return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
    }
    // A name or an ordinal (0xFFFF then a number).
    std::string NameOrOrdinal(WORD& ordinal)
    {
        ordinal = 0;
        if (m_pos + 2 > m_size)
            return m_ok = false, std::string();
        // Looks at the first word without moving on, since in a plain string it is already the
        // first character. The ordinal stays 0 for a string, which is how callers tell the two
        // apart.
        const WORD first = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        if (first == 0xFFFF) {
            Word();
            ordinal = Word();
            return {};
        }
        return String();
    }
    // Rounds up to a multiple of 4 from the template's start: 18 becomes 20, and 20 stays.
    void AlignDword() { m_pos = (m_pos + 3) & ~size_t{3}; }
    void Skip(size_t n)
    {
        if (m_pos + n > m_size)
            m_ok = false;
        else
            m_pos += n;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

const char* ControlClass(WORD ordinal)
{
    switch (ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
    }
}

// Templates carry no size; resources do, and the in-memory forms are trusted up to a bound.
constexpr size_t kTemplateBound = 1 << 20;

// Returns null when the header is cut short, the window cannot be made, or the dialog is destroyed
// while it is being set up. The caller then has nothing to free.
HWND CreateFromTemplate(const BYTE* data, size_t size, HWND parent, DLGPROC proc, LPARAM init)
{
    Reader r(data, size);
    // The extended form starts with version 1 and the signature 0xFFFF. It holds the extended
    // style before the style, the plain form the other way round, so the form must be known before
    // anything is read.
    const bool extended = size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    DWORD style = 0, exStyle = 0;
    if (extended) {
        r.Dword();  // version and signature
        r.Dword();  // help id
        exStyle = r.Dword();
        style = r.Dword();
    } else {
        style = r.Dword();
        exStyle = r.Dword();
    }
    const WORD count = r.Word();
    const short x = r.Short(), y = r.Short(), cx = r.Short(), cy = r.Short();
    WORD ordinal;
    r.NameOrOrdinal(ordinal);  // menu: the player's dialogs have none
    std::string cls = r.NameOrOrdinal(ordinal);
    const std::string title = r.String();
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    // A negative height asks for character height rather than cell height: 8 points at 96 dpi are
    // 10.67 pixels, rounded to -11.
    lf.lfHeight = -MulDiv(8, 96, 72);
    // The font fields are present only with this style bit. Reading them without it would shift
    // everything that follows.
    if (style & DS_SETFONT) {
        lf.lfHeight = -MulDiv(r.Word(), 96, 72);
        if (extended) {
            lf.lfWeight = r.Word();
            lf.lfItalic = static_cast<BYTE>(r.Word() & 0xFF);
        }
        const std::string face = r.String();
        // lf was zeroed, and the last byte is not written, so a long face name still ends in a
        // zero.
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    }
    // Checked before any font or window exists, so there is nothing to release.
    if (!r.Ok())
        return nullptr;

    // Dialog units from the font: the average width of the alphabet and the line height.
    DialogState state;
    state.font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, state.font);
    SIZE alphabet{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    // 52 letters divided by 26 give the width of two, which is then halved with rounding: 338
    // pixels give 13, then (13 + 1) / 2 = 7. The lower bound of 1 keeps the scale from being zero.
    state.baseX = std::max(1, static_cast<int>((alphabet.cx / 26 + 1) / 2));
    state.baseY = std::max(1, static_cast<int>(tm.tmHeight));
    // Four horizontal units make one average character width, eight vertical units one line
    // height. With a 6 by 13 base, 50 by 14 units become 75 by 23 pixels.
    auto px = [&](int v) { return MulDiv(v, state.baseX, 4); };
    auto py = [&](int v) { return MulDiv(v, state.baseY, 8); };

    HWND owner = parent;
    int left = px(x), top = py(y);
    // A dialog that is not a child is placed in screen coordinates, while its template counts from
    // the parent's client area, so that origin is added. With DS_ABSALIGN the template already
    // means the screen.
    if (!(style & WS_CHILD) && parent && !(style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        left += origin.x;
        top += origin.y;
    }
    // Created hidden, so that it appears with its controls in place and after WM_INITDIALOG.
    const HWND dlg = CreateWindowExA(exStyle, cls.empty() ? DialogClass() : cls.c_str(), title.c_str(),
                                     style & ~WS_VISIBLE, left, top, px(cx), py(cy), owner, nullptr, nullptr, nullptr);
    if (!dlg) {
        // The state is not in the map yet, so no WM_NCDESTROY would find this font and free it.
        DeleteObject(state.font);
        return nullptr;
    }
    {
        std::lock_guard lock(StateMutex());
        States()[dlg] = state;
    }
    // Stored after creation, so for the default class the messages sent during CreateWindowExA
    // find no dialog procedure to call.
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (style & DS_CENTER) {
        RECT area{}, self{};
        if (parent)
            GetWindowRect(parent, &area);
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        GetWindowRect(dlg, &self);
        const int w = self.right - self.left, h = self.bottom - self.top;
        // The midpoint of the area less half the size: an area from 100 to 900 and a width of 300
        // give (1000 - 300) / 2 = 350.
        SetWindowPos(dlg, nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND firstTabStop = nullptr;
    for (WORD i = 0; i < count && r.Ok(); ++i) {
        // Items start on 4-byte boundaries, and the strings and extra data before them can end in
        // between.
        r.AlignDword();
        DWORD itemStyle, itemExStyle, id;
        if (extended) {
            r.Dword();  // help id
            itemExStyle = r.Dword();
            itemStyle = r.Dword();
        } else {
            itemStyle = r.Dword();
            itemExStyle = r.Dword();
        }
        const short ix = r.Short(), iy = r.Short(), icx = r.Short(), icy = r.Short();
        // The id takes 32 bits in the extended form and 16 in the plain one.
        id = extended ? r.Dword() : r.Word();
        std::string itemClass = r.NameOrOrdinal(ordinal);
        // An unknown ordinal becomes an empty class name, which ends the loop below.
        if (ordinal)
            itemClass = ControlClass(ordinal) ? ControlClass(ordinal) : "";
        WORD titleOrdinal;
        const std::string text = r.NameOrOrdinal(titleOrdinal);
        const WORD extra = r.Word();
        // Creation data is passed over, not handed to the control; its length is needed to find
        // the next item.
        r.Skip(extra);
        // A damaged item ends the list, but the dialog stays, with the controls made before it.
        if (!r.Ok() || itemClass.empty())
            break;
        // Controls of classes nobody registered are left out, as Win32 fails them.
        const HWND item = CreateWindowExA(itemExStyle, itemClass.c_str(), text.c_str(), itemStyle | WS_CHILD, px(ix),
                                          py(iy), px(icx), py(icy), dlg,
                                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        if (!item)
            continue;
        SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (!firstTabStop && (itemStyle & WS_TABSTOP) && !(itemStyle & WS_DISABLED))
            firstTabStop = item;
    }
    // A nonzero answer asks for the default focus; zero means the procedure has dealt with the
    // focus itself. The handler may also destroy the dialog, hence the IsWindow tests from here
    // on.
    if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), init) && firstTabStop &&
        IsWindow(dlg))
        SetFocus(firstTabStop);
    if (IsWindow(dlg) && (style & WS_VISIBLE))
        ShowWindow(dlg, SW_SHOW);
    return IsWindow(dlg) ? dlg : nullptr;
}

const BYTE* DialogResource(LPCSTR name, size_t& size)
{
    HRSRC resource = FindResourceA(nullptr, name, RT_DIALOG);
    if (!resource)
        return nullptr;
    size = SizeofResource(nullptr, resource);
    return static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
}

}  // namespace

namespace quorix::win {

// Writes the result only when the dialog has ended, so a caller's preset value survives otherwise.
bool DialogEnded(HWND hDlg, INT_PTR* result)
{
    const DialogState* state = State(hDlg);
    if (!state || !state->ended)
        return false;
    if (result)
        *result = state->result;
    return true;
}

}  // namespace quorix::win

HWND CreateDialogIndirectParamA(HINSTANCE, const void* lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                LPARAM dwInitParam)
{
    if (!lpTemplate)
        return nullptr;
    return CreateFromTemplate(static_cast<const BYTE*>(lpTemplate), kTemplateBound, hWndParent, lpDialogFunc,
                              dwInitParam);
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    size_t size = 0;
    const BYTE* data = DialogResource(lpTemplateName, size);
    return data ? CreateFromTemplate(data, size, hWndParent, lpDialogFunc, dwInitParam) : nullptr;
}

namespace {

// Returns the value given to EndDialog, IDCANCEL when modal loops are ended, -1 when there is no
// dialog, and 0 when the window was destroyed or WM_QUIT came first.
INT_PTR RunDialog(HWND dlg, HWND parent)
{
    if (!dlg)
        return -1;
    // The owner is disabled while the dialog runs, and enabled again before it goes,
    // so that activation returns to it.
    HWND owner = parent;
    // A child window cannot own the dialog, so the nearest ancestor that is not a child is the one
    // disabled.
    while (owner && (GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD))
        owner = GetParent(owner);
    // An owner that was already disabled, by an outer dialog say, is left alone and not enabled at
    // the end.
    const bool disabled = owner && IsWindowEnabled(owner);
    if (disabled)
        EnableWindow(owner, FALSE);
    ShowWindow(dlg, SW_SHOW);
    INT_PTR result = 0;
    MSG msg;
    // Tested before the first wait, so a dialog that called EndDialog in WM_INITDIALOG returns
    // without waiting for a message.
    while (IsWindow(dlg) && !quorix::win::DialogEnded(dlg, &result)) {
        // Nobody is left to answer: the dialog ends as if cancelled.
        if (quorix::win::ModalLoopsEnded()) {
            result = IDCANCEL;
            break;
        }
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // This loop has consumed WM_QUIT, so it is posted again with the same exit code for
            // the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The queue is read for all of the thread's windows, so messages outside the dialog are
        // dispatched here, which keeps those windows working.
        if (!IsDialogMessageA(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (disabled)
        EnableWindow(owner, TRUE);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    return result;
}

}  // namespace

INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, const void* hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    return RunDialog(CreateDialogIndirectParamA(hInstance, hDialogTemplate, hWndParent, lpDialogFunc, dwInitParam),
                     hWndParent);
}

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam)
{
    return RunDialog(CreateDialogParamA(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam), hWndParent);
}

// Marks the dialog and leaves the window alone, so it may be called from within the dialog
// procedure. FALSE when the window has no dialog state.
BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    DialogState* state = State(hDlg);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = nResult;
    PostMessageA(hDlg, WM_NULL, 0, 0);  // wakes the dialog's loop
    return TRUE;
}

// The dialog procedure comes first. Its return value says whether it handled the message, and the
// message's real result is taken from DWLP_MSGRESULT; WM_INITDIALOG is the exception, where the
// returned value is itself the answer. Zero leads on to the defaults below.
LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC))) {
        const INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        if (Msg == WM_INITDIALOG)
            return handled;
        if (handled)
            return GetWindowLongPtrA(hDlg, DWLP_MSGRESULT);
    }
    switch (Msg) {
    // Closing sends the same command as Esc, so the dialog procedure decides whether the dialog
    // ends.
    case WM_CLOSE: SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0); return 0;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hDlg, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_GETFONT: {
        const DialogState* state = State(hDlg);
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    // Agrees with IsDialogMessageA, which sends IDOK for Enter.
    case DM_GETDEFID: return MAKELONG(IDOK, DC_HASDEFID);
    case WM_NCDESTROY: {
        std::lock_guard lock(StateMutex());
        const auto it = States().find(hDlg);
        if (it != States().end()) {
            // The controls were lent this font, so it is freed here, when the dialog's window is
            // going, and not in EndDialog.
            DeleteObject(it->second.font);
            States().erase(it);
        }
        return DefWindowProcA(hDlg, Msg, wParam, lParam);
    }
    default: return DefWindowProcA(hDlg, Msg, wParam, lParam);
    }
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    // Emptied first, so that the caller has a valid string even when no text is copied.
    if (lpString && cchMax > 0)
        lpString[0] = '\0';
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    return SetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

// Converts dialog units to pixels in place with the base measured at creation: at 6 by 13, {4, 8,
// 54, 22} becomes {6, 13, 81, 36}. On FALSE the rectangle is unchanged.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    const DialogState* state = State(hDlg);
    if (!state || !lpRect)
        return FALSE;
    *lpRect = RECT{MulDiv(lpRect->left, state->baseX, 4), MulDiv(lpRect->top, state->baseY, 8),
                   MulDiv(lpRect->right, state->baseX, 4), MulDiv(lpRect->bottom, state->baseY, 8)};
    return TRUE;
}
