// The edit's mouse, focus, keys, paste and hint tooltip.

#include "skin/controls/controls/SkinEdit.h"

#include "platform/win32/Controls.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/Clipboard.h"
#include "skin/controls/SkinControlsServices.h"

BEGIN_MESSAGE_MAP(CSkinEdit, CSkinCtrl)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SHOWWINDOW()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CSkinEdit::CursorInside() const
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT window{};
    GetWindowRect(&window);
    return ::PtInRect(&window, cursor) != FALSE;
}

LRESULT CSkinEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Selecting everything first makes the paste replace the placeholder; any other text takes the
    // paste at the caret or selection.
    if (message == WM_PASTE && !m_storedText.IsEmpty() && ::IsClipboardFormatAvailable(CF_TEXT) &&
        GetText() == m_storedText)
        SendMessage(EM_SETSEL, 0, -1);
    return CSkinCtrl::WindowProc(message, wParam, lParam);
}

BOOL CSkinEdit::PreTranslateMessage(MSG* message)
{
    // The range takes in key-up as well as key-down, so the owner hears of a key both before the
    // control has moved the caret and after.
    if (message->message >= WM_KEYDOWN && message->message <= WM_KEYLAST) {
        const WPARAM key = message->wParam;
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END)
            Notify(WM_SKIN_EDIT_CARETMOVE, static_cast<WPARAM>(m_id), 0);
    }
    return CSkinCtrl::PreTranslateMessage(message);
}

void CSkinEdit::OnMouseMove(UINT flags, CPoint)
{
    TrackMouseLeave();
    // Moving with the left button down extends the selection, and the caret goes with it.
    if (flags & MK_LBUTTON)
        Notify(WM_SKIN_EDIT_CARETMOVE, static_cast<WPARAM>(m_id), 0);
    Default();
}

void CSkinEdit::OnMouseLeave()
{
    MouseLeft();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    if (m_hoverFocus && m_focused && m_owner && ::IsWindow(m_owner->m_hWnd))
        m_owner->SetFocus();
    if (m_tooltip)
        m_tooltip->HideTooltip();
    Redraw();
}

void CSkinEdit::OnLButtonDown(UINT, CPoint)
{
    CancelMouseLeave();
    SetCapture();
    InvalidateFrame();
    Redraw();
    Default();
}

void CSkinEdit::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    RECT client{};
    GetClientRect(&client);
    // The capture brings a release outside the edit here too, with a point outside the client
    // area.
    if (!::PtInRect(&client, point)) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        if (m_hoverFocus && m_owner && ::IsWindow(m_owner->m_hWnd))
            m_owner->SetFocus();
    }
    InvalidateFrame();
    Redraw();
    if (m_enabled && !m_tooltipText.IsEmpty() && m_tooltip) {
        SkinControlsServices& skin = GetSkinControlsServices();
        // The frame colour depends on focus and alert, so it is read again for each hint.
        m_tooltip->SetColor(25, GetFrameColor());
        CString tip;
        // RGB(64, 128, 192) is written as 0x00c08040, with blue before green and red.
        tip.Format("<ct=0x%08x>%s</ct>", static_cast<unsigned>(skin.GetColor(87)), m_tooltipText.GetString());
        // The hint goes under the field.
        m_tooltip->ShowTipAt(POINT{0, Height()}, tip);
    }
    Default();
}

BOOL CSkinEdit::OnMouseWheel(UINT, short, CPoint)
{
    // Returning TRUE without Default keeps the wheel from scrolling the text.
    if (m_hoverFocus && GetSkinControlsServices().GetFocusedEdit() == this)
        return TRUE;
    return static_cast<BOOL>(Default());
}

void CSkinEdit::OnSetFocus(CWnd*)
{
    // Leaves before Default, so the control shows no caret, the owner gets no notice and m_focused
    // stays as it was.
    if (m_hoverFocus && !CursorInside())
        return;
    Default();
    Notify(WM_SKIN_EDIT_SETFOCUS, static_cast<WPARAM>(m_id), 0);
    GetSkinControlsServices().SetFocusedEdit(this);
    // Has to be set before Redraw, since OnChildNotify picks the colours from it.
    m_focused = 1;
    Redraw();
    InvalidateFrame();
}

void CSkinEdit::OnKillFocus(CWnd*)
{
    SkinControlsServices& services = GetSkinControlsServices();
    // If another edit is registered by now, its entry has to stay.
    if (services.GetFocusedEdit() == this)
        services.SetFocusedEdit(nullptr);
    m_focused = 0;
    Redraw();
    InvalidateFrame();
    Default();
}

void CSkinEdit::OnShowWindow(BOOL show, UINT)
{
    // A hidden window no longer sets the cursor, so the text cursor could stay on until the mouse
    // moves.
    if (!show)
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    Default();
}
