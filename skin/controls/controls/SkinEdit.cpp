/*
 * Wraps the system edit control so that it paints in skin colours, with a frame that lies in the
 * owner's area. The flags for alert, enabled and focus are the shared state: ColorsFor turns them
 * into fill and text, GetFrameColor into the frame, and whatever changes them redraws the control
 * and invalidates the frame round it. The control asks for its colours through its parent, and
 * OnChildNotify answers with a brush kept in m_brush. Text operations go straight to the control
 * as messages, so its window has to exist first.
 */
#include "skin/controls/controls/SkinEdit.h"

#include "platform/win32/Controls.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

struct EditColors {
    int fill, text;
};

EditColors ColorsFor(bool alert, bool enabled, bool focused)
{
    // An alert on a focused, enabled edit gives fill 93 and text 95, while a disabled one gets 83
    // and 86 whatever the other flags say.
    if (!enabled)
        return {83, 86};
    if (focused)
        return alert ? EditColors{93, 95} : EditColors{85, 88};
    return alert ? EditColors{92, 94} : EditColors{84, 87};
}

}  // namespace

CSkinEdit::~CSkinEdit()
{
    SkinControlsServices& services = GetSkinControlsServices();
    if (services.GetFocusedEdit() == this)
        services.SetFocusedEdit(nullptr);
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    // Done while the tooltip still exists; the member is destroyed only after this body.
    if (m_tooltip)
        services.UnregisterTooltip(m_tooltip.get());
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_brush)
        ::DeleteObject(m_brush);
}

BOOL CSkinEdit::Create(CWnd* owner, int left, int top, int right, int bottom, const CString& text, BOOL multiLine,
                       BOOL frame, int id)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    m_frame = frame ? 1 : 0;
    m_id = id;
    m_font.Acquire(85, "Tahoma");
    const DWORD style = multiLine ? 0x500110C4 : 0x50010080;
    m_created = CreateEx(0, "EDIT", "", style, left, top, Width(), Height(), OwnerHwnd(),
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    if (!m_created)
        return 0;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetFont()), TRUE);
    SetWindowText(text);
    RegisterWithSkin();

    SkinControlsServices& skin = GetSkinControlsServices();
    m_tooltip = std::make_unique<CPPTooltip>();
    m_tooltip->Create(this, TRUE);
    LOGFONTA font{};
    m_font.GetLogFont(font);
    m_tooltip->SetFont(font);
    m_tooltip->SetColor(17, skin.GetColor(87));
    m_tooltip->SetColor(18, skin.GetColor(84));
    m_tooltip->SetColor(25, skin.GetColor(90));
    skin.RegisterTooltip(m_tooltip.get());
    return m_created;
}

void CSkinEdit::SetText(const CString& text) { SetWindowText(text); }

void CSkinEdit::SetTextUnfiltered(const CString& text)
{
    // Set first, because the control can send EN_CHANGE from within SetWindowText, and the owner's
    // FilterText call then has to find the flag.
    m_programText = 1;
    SetWindowText(text);
}

CString CSkinEdit::GetText() const
{
    CString text;
    GetWindowText(text);
    return text;
}

void CSkinEdit::SetAlert(BOOL alert)
{
    m_alert = alert ? 1 : 0;
    Redraw();
    InvalidateFrame();
}

void CSkinEdit::SetReadOnly(BOOL on) { SendMessage(EM_SETREADONLY, on ? TRUE : FALSE); }

void CSkinEdit::SetLimitText(UINT bytes) { SendMessage(EM_LIMITTEXT, bytes); }

UINT CSkinEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }

DWORD CSkinEdit::GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }

CPoint CSkinEdit::PosFromChar(UINT index) const
{
    const LRESULT at = SendMessage(EM_POSFROMCHAR, index);
    // Signed, since a character scrolled out of view can have a negative position: 0xFFFB is -5.
    return CPoint(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
}

void CSkinEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CSkinEdit::GetSel(int& start, int& end) const
{
    // The pointers carry full 32-bit positions; the message's return value holds only 16 bits for
    // each.
    DWORD from = 0, to = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<int>(from);
    end = static_cast<int>(to);
}

COLORREF CSkinEdit::GetFrameColor() const
{
    int index = 89;
    if (m_enabled)
        index = m_alert ? (m_focused ? 97 : 96) : (m_focused ? 91 : 90);
    return GetSkinControlsServices().GetColor(index);
}

void CSkinEdit::DrawFrame(HDC dc) const
{
    // m_rect is in owner coordinates: an edit at 10, 10, 110, 30 gets its frame at 9, 9, 111, 31.
    DrawFrameRect(dc, m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1, 1, GetFrameColor());
}

void CSkinEdit::InvalidateFrame() const
{
    if (!m_frame || !OwnerHwnd() || !::IsWindow(OwnerHwnd()))
        return;
    const RECT around{m_rect.left - 1, m_rect.top - 1, m_rect.right + 1, m_rect.bottom + 1};
    ::InvalidateRect(OwnerHwnd(), &around, FALSE);
}

void CSkinEdit::SetEnabled(bool enabled)
{
    if ((m_enabled != 0) == enabled || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    // ModifyStyle only changes style bits and moves no focus, so the focus leaves here, before a
    // disabled edit could keep the keyboard.
    if (m_owner && ::IsWindow(m_owner->m_hWnd))
        m_owner->SetFocus();
    m_enabled = enabled ? 1 : 0;
    if (enabled)
        ModifyStyle(WS_DISABLED, WS_TABSTOP);
    else
        ModifyStyle(WS_TABSTOP, WS_DISABLED);
    Redraw();
    InvalidateFrame();
}

void CSkinEdit::SetWindowRect(int x, int y, int width, int height)
{
    CSkinCtrl::SetWindowRect(x, y, width, height);
    InvalidateFrame();
}

BOOL CSkinEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    // A disabled or read-only edit asks with WM_CTLCOLORSTATIC, so both messages are needed.
    if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
        return FALSE;
    SkinControlsServices& skin = GetSkinControlsServices();
    const EditColors colors = ColorsFor(m_alert != 0, m_enabled != 0, m_focused != 0);
    if (m_brush)
        ::DeleteObject(m_brush);
    // The control paints with the brush after this returns, so it lives until the next request or
    // the destructor.
    m_brush = ::CreateSolidBrush(skin.GetColor(colors.fill));
    const auto dc = reinterpret_cast<HDC>(wParam);
    ::SetBkColor(dc, skin.GetColor(colors.fill));
    ::SetTextColor(dc, skin.GetColor(colors.text));
    *result = reinterpret_cast<LRESULT>(m_brush);
    return TRUE;
}
