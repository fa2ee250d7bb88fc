// The list's mouse, wheel, keys, type-ahead search and hover tips.

#include "skin/controls/controls/SkinListbox.h"

#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The two skin messages at the end are those CSkinScrollbar sends when its peak or the mouse
// moves.
BEGIN_MESSAGE_MAP(CSkinListbox, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_MESSAGE(WM_SKIN_SCROLL_POSCHANGED, OnScrollPosChanged)
    ON_MESSAGE(WM_SKIN_SCROLL_MOUSEMOVE, OnScrollMouseMove)
END_MESSAGE_MAP()

void CSkinListbox::OnMouseMove(UINT, CPoint point)
{
    if (m_followMouse) {
        const int row = RowAt(point.y);
        m_cursor = point.y >= 0 && IsSelectable(row) ? row : -1;
        RequestRedraw();
    }
    HandleHoverTip(point);
}

void CSkinListbox::StopHoverTip()
{
    if (!m_tooltip)
        return;
    // Stops a tip that is still waiting as well as one on screen. m_tippedId is kept, so in a
    // longer list the same row is not tipped again until another one has been.
    KillTimer(2);
    m_tooltip->HideTooltip();
}

// Prepares a tip for a row whose title is cut off and starts timer 2; OnTimer shows it when the
// delay is over. Each early return leaves out a row that needs no new tip.
void CSkinListbox::HandleHoverTip(CPoint point)
{
    if (!m_hoverTips || !m_tooltip)
        return;
    if (point.x == m_lastMouse.x && point.y == m_lastMouse.y) {
        StopHoverTip();
        return;
    }
    m_lastMouse = point;
    const int row = RowAt(point.y);
    // Positions above the list, past its last row or below the last whole visible row belong to no
    // row.
    if (point.y < 0 || row < 0 || row >= GetCount() || row >= m_top + m_visibleRows) {
        StopHoverTip();
        return;
    }
    const SkinListboxItem& item = m_items[static_cast<size_t>(row)];
    if (item.data == static_cast<DWORD>(-1))
        return;
    CString title;
    const bool found = GetSkinControlsServices().GetSongTitle(item.data, title);
    // A list of one row may show its tip again, as there is no other row to reset m_tippedId.
    if (!(GetCount() < 2 || (found && static_cast<long>(item.id) != m_tippedId)))
        return;
    // The title goes inside tag markup below, so its own angle brackets are doubled to keep them
    // from being read as tags.
    title.Replace("<", "<<");
    // One pixel above the row: row 7 with top 5 gives 2 * 13 - 1 = 25.
    m_tooltipPoint = POINT{0, (row - m_top) * kRowHeight - 1};
    // A title that fits the text area, less the 3 pixels OnPaint leaves at the left, is already
    // readable in full.
    if (MeasureText(title, m_font.GetFont()).cx <= m_textAreaWidth - 3)
        return;
    SkinControlsServices& skin = GetSkinControlsServices();
    m_tooltip->HideTooltip();
    m_tooltipText.Format("<ct=0x%08x>%s</ct>", static_cast<unsigned>(skin.GetColor(2)), title.GetString());
    // Colours 11 and 12 are the cursor gradient of OnPaint and 1 is the list's background, so the
    // tip matches the row it covers.
    const bool cursorRow = row == m_cursor;
    m_tooltip->SetColor(18, skin.GetColor(cursorRow ? 11 : 1));
    m_tooltip->SetColor(20, skin.GetColor(cursorRow ? 12 : 1));
    m_tooltip->SetEffect(cursorRow ? 1 : 0, 2);
    // The id stays with the row when others are inserted or deleted above it, which an index would
    // not.
    m_tippedId = static_cast<long>(item.id);
    // Setting a timer that is already running restarts it, so only the last row the mouse reached
    // gets its tip.
    SetTimer(2, m_hoverDelay, nullptr);
}

void CSkinListbox::PressAt(CPoint point)
{
    FocusOwner();
    const int row = RowAt(point.y);
    m_cursor = point.y >= 0 && IsSelectable(row) ? row : -1;
    RequestRedraw();
}

void CSkinListbox::OnLButtonDown(UINT, CPoint point)
{
    // With the capture, the release arrives here even when the mouse has left the window, and
    // OnLButtonUp can tell that the press began here.
    SetCapture();
    PressAt(point);
}

void CSkinListbox::OnMButtonDown(UINT, CPoint point)
{
    SetCapture();
    PressAt(point);
}

void CSkinListbox::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    if (IsSelectable(m_cursor))
        Notify(WM_SKIN_LIST_ACTIVATE);
}

void CSkinListbox::OnLButtonDblClk(UINT, CPoint point)
{
    // No capture is taken, so OnLButtonUp ignores the release that follows. A double click thus
    // sends one activation, from its first click, and one double-click message.
    PressAt(point);
    if (!m_followMouse)
        Notify(WM_SKIN_LIST_DBLCLK);
}

void CSkinListbox::OnMButtonUp(UINT, CPoint)
{
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    // Sent even when no row is under the cursor, so the owner has to check the cursor itself.
    Notify(WM_SKIN_LIST_MCLICK);
}

void CSkinListbox::OnContextMenu(CWnd*, CPoint point)
{
    FocusOwner();
    // The point is in screen coordinates, packed into two 16-bit halves. They must be read back as
    // signed, since a monitor left of or above the main one gives negative values.
    Notify(WM_SKIN_LIST_CONTEXTMENU, MAKELPARAM(point.x, point.y));
}

BOOL CSkinListbox::OnMouseWheel(UINT, short delta, CPoint)
{
    const int count = GetCount();
    if (count <= m_visibleRows)
        return TRUE;
    StopHoverTip();
    // Four rows for each full notch: a delta of -240 makes 8 steps down. A delta smaller than one
    // notch divides to 0 and moves nothing.
    const int steps = std::abs(delta / WHEEL_DELTA) * 4;
    for (int i = 0; i < steps; ++i) {
        if (delta < 0 && m_top < count - m_visibleRows)
            ++m_top;
        else if (delta > 0 && m_top >= 1)
            --m_top;
    }
    // The rows move under a mouse that stays still, so the cursor is worked out again from where
    // the mouse is.
    if (m_followMouse) {
        POINT at{};
        ::GetCursorPos(&at);
        ScreenToClient(&at);
        const int row = RowAt(at.y);
        m_cursor = at.y >= 0 && IsSelectable(row) ? row : -1;
    }
    RequestRedraw(TRUE);
    return TRUE;
}

LRESULT CSkinListbox::OnScrollPosChanged(WPARAM, LPARAM)
{
    const int range = GetCount() - m_visibleRows;
    // The reverse of UpdateScrollbar: 50 percent of a range of 30 gives row 15. Rounding, not
    // truncating, keeps a small float error from landing one row too low.
    const int top = static_cast<int>(std::lround(m_scrollbar.GetPos() * static_cast<float>(std::max(range, 0)) * 0.01f));
    if (top != m_top)
        SetTopIndex(top, TRUE, FALSE);
    return 0;
}

LRESULT CSkinListbox::OnScrollMouseMove(WPARAM, LPARAM lParam)
{
    if (m_followMouse) {
        // The halves are signed, as a captured mouse can be above or left of the window.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int row = std::clamp(RowAt(at.y), 0, std::max(0, GetCount() - 1));
        m_cursor = IsSelectable(row) ? row : -1;
        RequestRedraw();
    }
    return 0;
}

BOOL CSkinListbox::PreTranslateMessage(MSG* message)
{
    if (m_hoverTips && m_tooltip)
        m_tooltip->RelayEvent(message);
    // Returning TRUE ends the message here, so the key is neither translated into a character nor
    // dispatched to OnKeyDown.
    if (message->message == WM_KEYDOWN) {
        HandleKeyDown(static_cast<UINT>(message->wParam));
        return TRUE;
    }
    if (message->message == WM_KEYUP) {
        DefWindowProc(message->message, message->wParam, message->lParam);
        return TRUE;
    }
    return CSkinCtrl::PreTranslateMessage(message);
}

void CSkinListbox::OnKeyDown(UINT key, UINT, UINT) { HandleKeyDown(key); }

void CSkinListbox::OnKeyUp(UINT, UINT, UINT) { Default(); }

void CSkinListbox::HandleKeyDown(UINT key)
{
    switch (key) {
    case VK_UP:
        CursorUp();
        CursorFollowSelection();
        break;
    case VK_DOWN:
        CursorDown();
        CursorFollowSelection();
        break;
    case VK_RETURN:
        Notify(WM_SKIN_LIST_ACTIVATE);
        m_typeWatch.Stop();
        m_typeWatch.Reset();
        break;
    case VK_ESCAPE:
        m_typeWatch.Stop();
        m_typeWatch.Reset();
        GetSkinControlsServices().ActivateMainWindow();
        break;
    default:
        // For letters and digits the virtual key code equals the upper-case character, and the
        // search ignores case, so no translation is needed.
        TypeAhead(static_cast<char>(key));
        break;
    }
}

void CSkinListbox::TypeAhead(char c)
{
    m_typeWatch.Stop();
    // A pause of a second starts a new search. Pressing the same single letter again leaves the
    // buffer at one letter, so the search steps through the rows that begin with it.
    if (m_typeBuffer.IsEmpty() || m_typeWatch.GetSeconds() >= 1.0)
        m_typeBuffer = CString(c);
    else if (!(m_typeBuffer.GetLength() == 1 && m_typeBuffer[0] == c))
        m_typeBuffer += c;
    m_typeWatch.Reset();
    m_typeWatch.Start();

    const int count = GetCount();
    if (count == 0)
        return;
    const int length = m_typeBuffer.GetLength();
    auto matches = [&](int row) {
        return m_items[static_cast<size_t>(row)].text.Left(length).CompareNoCase(m_typeBuffer) == 0;
    };
    // Starts after a cursor row that already matches, so a repeated letter moves on. The loop
    // covers each row once and reaches that row last, so a sole match is still found.
    int row = std::max(m_cursor, 0);
    if (matches(row))
        row = row + 1 >= count ? 0 : row + 1;
    for (int n = 0; n < count; ++n, row = (row + 1) % count) {
        if (!matches(row))
            continue;
        SetCursor(row);
        EnsureVisible(row);
        CursorFollowSelection();
        return;
    }
}
