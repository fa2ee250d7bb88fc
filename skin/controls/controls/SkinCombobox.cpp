/*
 * Runs a box that shows one chosen text and opens a list below itself. The list holds the items,
 * while m_values holds a value for each of them at the same index, and m_text is the copy of the
 * chosen text that OnPaint draws. A choice starts as the list's cursor; Commit turns the cursor
 * into the selection, closes the list and tells the owner. Clicks open and close the list, and the
 * wheel changes the choice even while it is closed.
 */
#include "skin/controls/controls/SkinCombobox.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

const char kComboboxClass[] = "Quorix_SkinCombobox_WndClass";

// Numbers of skin colours, not colour values; OnPaint looks them up.
struct ComboColors {
    int text, fill, frame;
};

// Disabled comes first and ignores the other two flags. An enabled, highlighted box in the
// alternate look gets text 95, fill 93 and frame 97.
ComboColors ColorsFor(bool alternate, bool enabled, bool highlighted)
{
    if (!enabled)
        return {86, 83, 89};
    if (highlighted)
        return alternate ? ComboColors{95, 93, 97} : ComboColors{88, 85, 91};
    return alternate ? ComboColors{94, 92, 96} : ComboColors{87, 84, 90};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinCombobox, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_SKIN_LIST_ACTIVATE, OnListActivate)
    ON_MESSAGE(WM_SKIN_LIST_DBLCLK, OnListDblClk)
    ON_MESSAGE(WM_SKIN_LIST_CONTEXTMENU, OnListContextMenu)
END_MESSAGE_MAP()

CSkinCombobox::~CSkinCombobox()
{
    // The list is emptied and the drop-down hidden while all members still exist; the box's own
    // window goes last.
    while (m_list.GetCount() > 0)
        m_list.DeleteItem(0, FALSE, FALSE);
    m_dropdown.Hide();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinCombobox::Create(CWnd* owner, int left, int top, int right, int bottom, int visibleRows, int id)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    m_id = id;
    // Nothing below may run without the box's window, since the drop-down is created with this
    // control as its owner.
    if (!CreateControlWindow(kComboboxClass))
        return 0;
    // The drop-down is made first because the list is created with it as an argument. It is as
    // wide as the box and 2 pixels taller than the visible rows, and the list starts 1 pixel in
    // from its left edge.
    const int listHeight = visibleRows * CSkinListbox::kRowHeight;
    m_dropdown.Create(RECT{0, 0, Width(), listHeight + 2}, this, GetSkinControlsServices().GetColor(91));
    m_list.Create("SkinCombobox -> Listbox", 1, 0, Width() - 2, listHeight + 1, &m_dropdown, TRUE, -1, TRUE);
    m_dropdown.SetList(&m_list);
    m_font.Acquire(85, "Tahoma");
    return m_created;
}

void CSkinCombobox::SetEnabled(bool enabled)
{
    if ((m_comboEnabled != 0) == enabled || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    m_comboEnabled = enabled ? 1 : 0;
    Redraw();
}

void CSkinCombobox::SetWindowRect(int x, int y, int width, int height)
{
    m_rect = RECT{x, y, x + width, y + height};
    SafeSetWindowPos(this, nullptr, x, y, width, height, 0);
}

int CSkinCombobox::AddString(const CString& text, DWORD value)
{
    const int index = m_list.AddItem(text, "");
    // The value goes in at the index the list answered, not simply at the end, so both stay in
    // step wherever the item landed. If values 10 and 20 are there and the index is 1, adding 15
    // gives 10, 15, 20.
    m_values.insert(m_values.begin() + index, value);
    return index;
}

void CSkinCombobox::NotifyOwner() const
{
    if (OwnerHwnd() && ::IsWindow(OwnerHwnd()))
        Notify(WM_SKIN_COMBO_SELCHANGE, static_cast<WPARAM>(m_id), 0);
}

void CSkinCombobox::SetCurSel(int index, BOOL notify)
{
    // With three items, 3 and -2 both become -1. Cursor, selection and text are then set together,
    // so a later Commit or wheel step starts from the item shown.
    if (index < -1 || index >= GetCount())
        index = -1;
    m_list.SetCursor(index);
    m_list.SetSel(index);
    m_list.EnsureVisible(index);
    m_text = m_list.GetItemText(index);
    Redraw();
    if (notify)
        NotifyOwner();
}

bool CSkinCombobox::SelectByValue(DWORD value)
{
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value) {
            // The owner is notified even when this item was selected already, as SetCurSel does
            // not compare with the old selection.
            SetCurSel(static_cast<int>(i), TRUE);
            return true;
        }
    return false;
}

void CSkinCombobox::SetDisplayFlag(BOOL alternate)
{
    m_alternate = alternate ? 1 : 0;
    Redraw();
}

void CSkinCombobox::UpdateHover()
{
    // Hiding comes before the test of the cursor, because OnDropdownHidden clears the highlight
    // and would otherwise be able to undo the result.
    m_dropdown.Hide();
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // m_rect is kept in the owner's coordinates, so the cursor is converted to those and not to
    // the box's own.
    if (OwnerHwnd())
        ::ScreenToClient(OwnerHwnd(), &cursor);
    m_highlighted = ::PtInRect(&m_rect, cursor) ? 1 : 0;
    Redraw();
}

void CSkinCombobox::OnDropdownHidden()
{
    m_highlighted = 0;
    Redraw();
}

void CSkinCombobox::Commit()
{
    // Text and selection are up to date before the owner is told, so its handler can already read
    // the new choice through GetText and GetCurSel.
    const int cursor = m_list.GetCursor();
    m_text = m_list.GetItemText(cursor);
    m_list.SetSel(cursor);
    m_dropdown.Hide();
    NotifyOwner();
}

void CSkinCombobox::OnMouseMove(UINT, CPoint)
{
    if (!m_comboEnabled)
        return;
    TrackMouseLeave();
    if (m_dropdown.IsShown())
        m_highlighted = 1;
    Redraw();
}

void CSkinCombobox::OnMouseLeave()
{
    MouseLeft();
    // While the list is open the box stays highlighted, although the mouse has left it for the
    // list. When it is closed, the focus that a wheel step took goes back to the owner.
    if (!m_dropdown.IsShown()) {
        if (m_highlighted && m_owner && ::IsWindow(m_owner->m_hWnd))
            m_owner->SetFocus();
        m_highlighted = 0;
    }
    Redraw();
}

void CSkinCombobox::OnLButtonDown(UINT, CPoint)
{
    // The click activates the owner, which may already have closed the open list.
    const bool wasShown = m_dropdown.TakeClosedByThisClick() || m_dropdown.IsShown();
    if (m_owner && ::IsWindow(m_owner->m_hWnd))
        m_owner->SetFocus();
    CancelMouseLeave();
    // A disabled box still gives the focus to its owner, but takes no capture and opens nothing.
    if (!m_created || !m_comboEnabled)
        return;
    SetCapture();
    m_pressed = 1;
    Redraw();
    // A click on the box of an open list only closes it. Without wasShown, a list that the change
    // of activation had just closed would be opened again by the same click.
    if (wasShown) {
        m_dropdown.Hide();
        return;
    }
    // The current item is scrolled into view before the list appears with its top at the lower
    // edge of the box.
    m_list.EnsureVisible(m_list.GetCursor());
    m_dropdown.Show(0, Height());
}

void CSkinCombobox::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_pressed = 0;
    Redraw();
}

BOOL CSkinCombobox::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (!m_created || !m_comboEnabled)
        return TRUE;
    // An open list scrolls by itself; the choice in the box stays as it is until an item is
    // activated.
    if (m_dropdown.IsShown()) {
        ::SendMessageA(m_list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
        return TRUE;
    }
    // With the list closed the wheel steps through the items directly: a negative delta, the wheel
    // turned towards the user, goes to the next one. The focus taken here is given back in
    // OnMouseLeave, which looks at the highlight.
    m_highlighted = 1;
    SetFocus();
    if (delta < 0)
        m_list.CursorDown();
    else
        m_list.CursorUp();
    m_text = m_list.GetItemText(m_list.GetCursor());
    Redraw();
    NotifyOwner();
    Commit();
    return TRUE;
}

LRESULT CSkinCombobox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && m_dropdown.IsShown() && m_comboEnabled)
        return ::SendMessageA(m_list.m_hWnd, message, wParam, lParam);
    return CSkinCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CSkinCombobox::OnListActivate(WPARAM, LPARAM)
{
    Commit();
    return 0;
}

LRESULT CSkinCombobox::OnListContextMenu(WPARAM, LPARAM)
{
    // A right click in the list chooses nothing: the list closes, and the box is highlighted only
    // if the cursor is over it.
    UpdateHover();
    return 0;
}

void CSkinCombobox::OnPaint()
{
    CPaintDC paint(this);
    const int width = Width(), height = Height();
    const RECT client{0, 0, width, height};
    AFMemoryDC dc(&paint, &client);
    SkinControlsServices& skin = GetSkinControlsServices();
    const ComboColors colors = ColorsFor(m_alternate != 0, m_comboEnabled != 0, m_highlighted != 0);
    FillSolidRect(dc.m_hDC, client, skin.GetColor(colors.fill));
    DrawFrameRect(dc.m_hDC, 0, 0, width, height, 1, skin.GetColor(colors.frame));

    // The bitmap only gives the width of the arrow field; the arrow itself is drawn with lines
    // below. Without a bitmap the field is 0 wide.
    const CBitmap_Skin* arrow = skin.GetScrollbarBitmap(0);
    const int a = arrow ? arrow->GetWidth() : 0;
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    ::SetTextColor(dc.m_hDC, skin.GetColor(colors.text));
    const HGDIOBJ previousFont = m_font.GetFont() ? ::SelectObject(dc.m_hDC, m_font.GetFont()) : nullptr;
    // For a box of 100 by 20 and an arrow field of 16 this is {4, 1, 83, 19}, so the text ends
    // where the field begins.
    RECT text{4, 1, 4 + width - a - 5, 1 + height - 2};
    ::DrawTextA(dc.m_hDC, m_text, m_text.GetLength(), &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (previousFont)
        ::SelectObject(dc.m_hDC, previousFont);

    // In the same box cx is 100 - 16 - 1 + 8 = 91 and cy is 10, or 11 while pressed, which makes
    // the arrow sink by a pixel.
    const int cx = width - a - 1 + a / 2;
    const int cy = height / 2 + (m_pressed ? 1 : 0);
    const HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    const HGDIOBJ previousPen = ::SelectObject(dc.m_hDC, pen);
    // Three lines one pixel apart make a thick arrow. Polyline leaves out its last point, so the
    // right arm aims at cx + 4 and its last drawn pixel is at cx + 3, level with the left arm's
    // start at cx - 3.
    for (int y = cy - 2; y <= cy; ++y) {
        const POINT chevron[3] = {{cx - 3, y}, {cx, y + 3}, {cx + 4, y - 1}};
        ::Polyline(dc.m_hDC, chevron, 3);
    }
    ::SelectObject(dc.m_hDC, previousPen);
    ::DeleteObject(pen);
}
