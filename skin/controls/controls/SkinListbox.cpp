/*
 * Keeps the list's rows, its cursor, selection and top row, and decides when it repaints. Live
 * rows are the first m_count entries of m_items, and m_cursor, m_selection and m_top are indexes
 * into them, with -1 for no cursor or selection. RequestRedraw marks a redraw as pending and arms
 * a one-shot timer, so many requests within a frame end in one Redraw from OnTimer; SetCursor and
 * SetSel call Redraw at once. InsertItem and SetItemText repaint nothing, so their caller asks for
 * it. Redraw also brings the scroll bar in line with m_top when any request since the last one
 * wanted that.
 */
#include "skin/controls/controls/SkinListbox.h"

#include "config/ConfigStores.h"
#include "runtime/log/DumpContext.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <utility>

namespace {

const char kListboxClass[] = "Quorix_SkinListbox_WndClass";
constexpr UINT_PTR kRedrawTimer = 1;

int ScrollbarWidth()
{
    const CBitmap_Skin* image = GetSkinControlsServices().GetScrollbarBitmap(0);
    return image ? image->GetWidth() : 0;
}

}  // namespace

CSkinListbox::~CSkinListbox()
{
    if (m_created)
        GetSkinControlsServices().UnregisterControl(this);
    // The services hold the raw tooltip pointer given to them in Create, so it is withdrawn here
    // before the unique_ptr frees the object.
    if (m_tooltip) {
        KillTimer(2);
        m_tooltip->HideTooltip();
        GetSkinControlsServices().UnregisterTooltip(m_tooltip.get());
    }
    if (GetSkinControlsServices().GetOpenDropdown() == this)
        GetSkinControlsServices().SetOpenDropdown(nullptr);
    // The window goes while this class's members are still alive, because destroying it can send
    // messages to handlers that use them.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinListbox::Create(const CString& name, int left, int top, int right, int bottom, CWnd* owner, BOOL followMouse,
                          int id, BOOL child)
{
    if (m_created)
        return 0;
    m_name = name;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    m_followMouse = followMouse ? 1 : 0;
    m_id = id;
    // Only whole rows count: a height of 135 gives 10 rows of 13 pixels and leaves 5 pixels over.
    m_visibleRows = Height() / kRowHeight;
    m_textAreaWidth = Width() - ScrollbarWidth();
    RegisterWndClass(kListboxClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, nullptr, nullptr, nullptr);
    const DWORD style = (child ? WS_CHILD : WS_POPUP) | WS_VISIBLE | WS_CLIPCHILDREN;
    m_created = CreateEx(0, kListboxClass, nullptr, style, left, top, Width(), Height(), OwnerHwnd(), nullptr);
    if (!m_created)
        return 0;
    m_scrollbar.Create(this, m_textAreaWidth, 0, m_visibleRows * kRowHeight + 1, 1);
    m_font.Acquire(82, "Tahoma");

    SkinControlsServices& skin = GetSkinControlsServices();
    m_tooltip = std::make_unique<CPPTooltip>();
    m_tooltip->Create(this, FALSE);
    LOGFONTA font{};
    m_font.GetLogFont(font);
    m_tooltip->SetFont(font);
    m_tooltip->SetColor(17, skin.GetColor(2));
    m_tooltip->SetColor(18, skin.GetColor(16));
    m_tooltip->SetColor(20, skin.GetColor(17));
    m_tooltip->SetColor(25, skin.GetColor(24));
    m_tooltip->SetDelayTime(2, 5000);
    skin.RegisterTooltip(m_tooltip.get());

    // A frame rate below 1 (a hand-edited setting) would divide by zero.
    const int frameRate = std::max(1, static_cast<int>(g_ConfigSettings.GetValue("quorix_cfg/playlist:frame_rate").GetVariant(0).GetInt()));
    // 40 frames a second give 25 ms. A rate above 1000 gives 0, which SetTimer raises to its own
    // minimum.
    m_frameInterval = static_cast<UINT>(1000 / frameRate);
    RegisterWithSkin();
    UpdateScrollbar();
    return m_created;
}

void CSkinListbox::SetWindowRect(int x, int y, int width, int height)
{
    SafeSetWindowPos(this, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOOWNERZORDER);
    m_rect = RECT{x, y, x + width, y + height};
    m_textAreaWidth = width - ScrollbarWidth();
    m_scrollbar.SetWindowRect(m_textAreaWidth, 0, ScrollbarWidth(), height);
}

void CSkinListbox::Relayout()
{
    m_scrollbar.Relayout();
    SetRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

int CSkinListbox::AddItem(const CString& text, const CString& second, BOOL selectable, int indent, BOOL highlight)
{
    return InsertItem(GetCount(), text, second, selectable, indent, highlight);
}

int CSkinListbox::InsertItem(int index, const CString& text, const CString& second, BOOL selectable, int indent,
                             BOOL highlight)
{
    // An index outside 0 to the count appends instead of failing, and the return value tells the
    // caller where the row really went.
    if (index < 0 || index > GetCount())
        index = GetCount();
    // Grows only when no removed row is left to reuse. The rotation below needs a slot at m_count,
    // and the iterator must be taken after this step because growing the vector can move it.
    if (static_cast<size_t>(m_count) == m_items.size())
        m_items.emplace_back();
    // The first kept row moves into place; its texts are assigned into the storage it has.
    const auto at = m_items.begin() + index;
    // With live rows A B C and a spare X, inserting at 1 rotates B C X into X B C, which gives A X
    // B C. The order of the other rows is kept.
    std::rotate(at, m_items.begin() + m_count, m_items.begin() + m_count + 1);
    ++m_count;
    SkinListboxItem& item = *at;
    // A reused slot gets a fresh id too, so the hover tip can tell this row from the one that used
    // the slot before.
    item.id = m_nextId++;
    item.text = text;
    item.second = second;
    // The slot may come from a deleted row, so every remaining field is set again rather than left
    // at its old value.
    item.data = 0;
    item.selectable = selectable ? 1 : 0;
    item.indent = indent;
    item.highlight = highlight ? 1 : 0;
    m_widthsDirty = 1;
    return index;
}

DWORD CSkinListbox::DeleteItem(int index, BOOL redraw, BOOL updateScrollbar)
{
    if (index < 0 || index >= GetCount())
        return 0;
    const SkinListboxItem& item = m_items[static_cast<size_t>(index)];
    // A tip waiting on its timer or already on screen belongs to the row that is going, so both
    // are cancelled and the id forgotten.
    if (m_tooltip && m_tippedId == static_cast<long>(item.id)) {
        KillTimer(2);
        m_tooltip->HideTooltip();
        m_tippedId = -1;
    }
    // Copied before the rotation, after which the reference names whatever row has moved into this
    // slot.
    const DWORD data = item.data;
    // The row is kept behind the list for the next one added.
    std::rotate(m_items.begin() + index, m_items.begin() + index + 1, m_items.begin() + m_count);
    --m_count;
    m_widthsDirty = 1;
    if (m_cursor == index)
        m_cursor = -1;
    if (m_selection == index)
        m_selection = -1;
    // Keeps the same rows in view when one above them goes: with the top at 5, deleting row 2
    // moves the top to 4.
    if (m_top > index)
        --m_top;
    // With a redraw, the scroll bar waits for the frame timer along with it; without one it is
    // updated at once.
    if (redraw)
        RequestRedraw(updateScrollbar);
    else if (updateScrollbar)
        UpdateScrollbar();
    return data;
}

CString CSkinListbox::GetItemText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].text : CString();
}

void CSkinListbox::SetItemText(int index, const CString& text)
{
    if (index < 0 || index >= GetCount())
        return;
    // The column widths stay valid, since only the second text is measured for the layout.
    m_items[static_cast<size_t>(index)].text = text;
}

DWORD CSkinListbox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].data : 0;
}

DWORD CSkinListbox::SetItemData(int index, DWORD data)
{
    if (index < 0 || index >= GetCount())
        return 0;
    // Hands back the previous value, so 0 can mean either a bad index or a row whose data was 0.
    return std::exchange(m_items[static_cast<size_t>(index)].data, data);
}

bool CSkinListbox::IsSelectable(int index) const
{
    return index >= 0 && index < GetCount() && m_items[static_cast<size_t>(index)].selectable;
}

void CSkinListbox::SetCursor(int index)
{
    m_cursor = IsSelectable(index) ? index : -1;
    Redraw(TRUE);
}

void CSkinListbox::SetSel(int index)
{
    m_selection = IsSelectable(index) ? index : -1;
    Redraw(TRUE);
}

void CSkinListbox::SetTopIndex(int index, BOOL redraw, BOOL updateScrollbar)
{
    if (index == m_top)
        return;
    // The tip is placed by its row's position on screen, which is about to change.
    StopHoverTip();
    // The last top that still fills the view: 30 rows with 10 visible give 20, and a list shorter
    // than the view gives 0.
    const int last = std::max(0, GetCount() - m_visibleRows);
    m_top = index < 0 ? 0 : std::min(index, last);
    if (redraw)
        RequestRedraw(updateScrollbar);
}

void CSkinListbox::EnsureVisible(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Scrolls by as little as will do. With the top at 5 and 10 rows visible, row 14 is the last
    // in view, and asking for row 15 moves the top to 6.
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + m_visibleRows)
        m_top = std::max(0, index - m_visibleRows + 1);
    RequestRedraw(TRUE);
}

void CSkinListbox::ScrollToSelection()
{
    if (m_selection < 0)
        return;
    m_cursor = m_selection;
    // Centres the selection. For row 20, 9 visible rows give a top of 16, the exact middle; 10
    // rows also give 16, the upper of the two middle rows.
    int top = m_selection - m_visibleRows / 2 + (m_visibleRows % 2 == 0 ? 1 : 0);
    top = std::min(top, GetCount() - m_visibleRows);
    // The lower bound is applied last, because a list shorter than the view makes the count minus
    // the visible rows negative.
    m_top = std::max(0, top);
    EnsureVisible(m_selection);
}

void CSkinListbox::CursorUp()
{
    const int count = GetCount();
    int row = m_cursor;
    // The first wrap allows a full pass from the other end, which also comes back to the starting
    // row, so a lone selectable row keeps the cursor. The second wrap means that no row is
    // selectable, and the cursor is cleared.
    for (int wraps = 0; wraps < 2;) {
        --row;
        if (row < 0) {
            ++wraps;
            if (wraps == 2)
                break;
            row = count - 1;
            m_top = std::max(0, count - m_visibleRows);
            // An empty list has no last row to test; the next round then counts the second wrap
            // and ends the loop.
            if (row < 0)
                continue;
        }
        if (IsSelectable(row)) {
            m_cursor = row;
            EnsureVisible(row);
            return;
        }
    }
    m_cursor = -1;
    RequestRedraw(TRUE);
}

void CSkinListbox::CursorDown()
{
    const int count = GetCount();
    int row = m_cursor;
    // The same search as CursorUp in the other direction. A cursor of -1 makes it begin at row 0.
    for (int wraps = 0; wraps < 2;) {
        ++row;
        if (row >= count) {
            ++wraps;
            if (wraps == 2)
                break;
            row = 0;
            m_top = 0;
            if (count == 0)
                continue;
        }
        if (IsSelectable(row)) {
            m_cursor = row;
            EnsureVisible(row);
            return;
        }
    }
    m_cursor = -1;
    RequestRedraw(TRUE);
}

void CSkinListbox::CursorFollowSelection()
{
    if (!m_followMouse) {
        DumpContext::Log(GDumpContext, "CSkinListbox::CursorFollowSelection() disabled");
        return;
    }
    // The middle of the cursor's row in client coordinates: cursor 7 with top 5 gives 2 * 13 + 6 =
    // 32. Putting the mouse there keeps a later mouse move from pulling the cursor to another row.
    POINT at{m_textAreaWidth / 2, (m_cursor - m_top) * kRowHeight + kRowHeight / 2};
    ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    DumpContext::Log(GDumpContext, "CSkinListbox::CursorFollowSelection() Setting CursorPos to %d|%d",
                     static_cast<int>(at.x), static_cast<int>(at.y));
}

void CSkinListbox::CursorFromMouse()
{
    if (m_followMouse) {
        POINT at{};
        ::GetCursorPos(&at);
        ScreenToClient(&at);
        const int row = RowAt(at.y);
        // RowAt divides toward zero, so a y of -5 would name the top row; the sign has to be
        // tested separately.
        m_cursor = at.y >= 0 && IsSelectable(row) ? row : -1;
    } else {
        m_cursor = m_top;
    }
    RequestRedraw();
}

void CSkinListbox::RequestRedraw(BOOL updateScrollbar)
{
    m_redrawPending = 1;
    // The wish is only ever added here, so a later request without it does not cancel an earlier
    // one. Redraw clears it.
    if (updateScrollbar)
        m_updateScrollbar = 1;
    // One armed timer serves all requests of a frame. Without a window only the flags are kept.
    if (!m_redrawTimerArmed && m_hWnd && ::IsWindow(m_hWnd))
        m_redrawTimerArmed = SetTimer(kRedrawTimer, m_frameInterval, nullptr) != 0;
}

void CSkinListbox::Redraw(BOOL updateScrollbar)
{
    // Cleared first, so a timer still armed from an earlier request finds nothing left to do.
    m_redrawPending = 0;
    const RECT area{0, 0, m_textAreaWidth, Height()};
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, &area, FALSE);
    if (updateScrollbar || m_updateScrollbar)
        UpdateScrollbar();
    m_updateScrollbar = 0;
}

void CSkinListbox::UpdateScrollbar()
{
    if (!m_scrollbar.IsCreated())
        return;
    const int count = GetCount();
    // When all rows fit, the top must be 0, whatever it was before rows were removed or the list
    // was short.
    if (count <= m_visibleRows) {
        m_top = 0;
        m_scrollbar.SetEnabled(false);
        // Every row is in view: a peak of the whole track, which the bar leaves out.
        m_scrollbar.SetPeakSize(1.0f);
        return;
    }
    m_scrollbar.SetEnabled(true);
    m_scrollbar.SetPeakSize(static_cast<float>(m_visibleRows) / static_cast<float>(count));
    m_scrollbar.SetStepValue(static_cast<float>(count) * 0.0025f);
    // The share of the scrollable range: top 15 with 40 rows and 10 visible is 15 of 30, so 50
    // percent. Notification is off because the list itself is the source of this position.
    m_scrollbar.SetPos(static_cast<float>(m_top) * 100.0f / static_cast<float>(count - m_visibleRows), false, false);
}

void CSkinListbox::OnTimer(UINT_PTR id)
{
    if (id == kRedrawTimer) {
        // Windows timers repeat until killed, so this makes each request a single shot.
        KillTimer(kRedrawTimer);
        m_redrawTimerArmed = 0;
        if (m_redrawPending)
            Redraw(FALSE);
    } else if (id == 2) {
        // Ends the delay HandleHoverTip began; the text and point it stored are shown now.
        KillTimer(2);
        if (m_tooltip)
            m_tooltip->ShowTipAt(m_tooltipPoint, m_tooltipText);
    }
}
