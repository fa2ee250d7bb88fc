// The static's painting in both modes, its tool tips and the mouse it passes on.

#include "skin/controls/controls/SkinStatic.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/images/AFMemoryDC.h"

// Painting comes through the map; background erasing and the mouse messages are caught earlier, in
// WindowProc.
BEGIN_MESSAGE_MAP(CSkinStatic, CSkinCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CSkinStatic::OnPaint()
{
    CPaintDC paint(this);
    const int width = Width(), height = Height();
    const RECT client{0, 0, width, height};
    // Declared after paint, so it is destroyed first and copies the finished picture while the
    // paint DC is still open.
    AFMemoryDC dc(&paint, &client);
    if (m_colors[2] != m_colors[3])
        FillGradient(dc.m_hDC, 0, 0, width, height, m_colors[2], m_colors[3], 1, 1);
    else
        FillSolidRect(dc.m_hDC, client, m_colors[2]);
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    // Stays null when the control has no font; the DC's own font is then used and nothing is put
    // back at the end.
    const HGDIOBJ previousFont = m_font.GetFont() ? ::SelectObject(dc.m_hDC, m_font.GetFont()) : nullptr;
    ::SetTextColor(dc.m_hDC, m_colors[0]);
    ::SetBkColor(dc.m_hDC, m_colors[1]);
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (!m_markup) {
        // Plain text keeps three pixels free on both sides. The offset is a percentage of the
        // height: 10 in a control 20 pixels high moves the text down by 2, and a negative one
        // moves it up. DT_NOCLIP keeps shifted text from being cut at the rectangle.
        RECT text{3, 0, width - 3, height};
        if (m_textOffset != 0)
            ::OffsetRect(&text, 0, height * m_textOffset / 100);
        // Any value other than 1 and 2 aligns left, as DT_LEFT is 0.
        const UINT align = m_alignment == 1 ? DT_CENTER : m_alignment == 2 ? DT_RIGHT : 0;
        ::DrawTextA(dc.m_hDC, m_text, m_text.GetLength(), &text, flags | align);
    }
    const int h = LineHeight(), unit = ColumnUnit();
    for (size_t i = 0; m_markup && i < m_lines.size(); ++i) {
        // With a line height of 16 the third line (i = 2) starts at y = 33. OnMarkupMouseMove
        // repeats this one-pixel inset, so the two must change together.
        const int x = 1, y = 1 + static_cast<int>(i) * h;
        const Line& line = m_lines[i];
        if (line.rule) {
            // One pixel high in the middle of the line, and drawn past both sides so that it spans
            // the full width.
            FillSolidRect(dc.m_hDC, RECT{x - 5, y + 1 + h / 2, x + width + 5, y + 2 + h / 2}, m_colors[0]);
            continue;
        }
        for (INT_PTR j = 0; j < line.columns.GetSize(); ++j) {
            // A cell reaches to the right edge, not to the next column, so a long text is
            // shortened only at the control's edge. With a unit of 50, column 2 starts at x = 101.
            RECT cell{x + static_cast<int>(j) * unit, y, x + width, y + h};
            ::DrawTextA(dc.m_hDC, line.columns[j], line.columns[j].GetLength(), &cell, flags);
            // The list of tool rectangles may be shorter than the columns, and an empty rectangle
            // marks a column without a tool.
            if (static_cast<size_t>(j) >= line.toolRects.size() || ::IsRectEmpty(&line.toolRects[static_cast<size_t>(j)]))
                continue;
            // Works on a copy: the stored rectangle is relative to its line and column origin, and
            // the mouse handling needs it unchanged.
            RECT tool = line.toolRects[static_cast<size_t>(j)];
            tool.right = std::min(tool.right, static_cast<LONG>(x + width));
            ::OffsetRect(&tool, x, y);
            // The fill covers the column text underneath before the tool's own text is drawn in
            // the tool font.
            FillSolidRect(dc.m_hDC, tool, m_colors[1]);
            const HGDIOBJ textFont = ::SelectObject(dc.m_hDC, m_toolFont.GetFont());
            ::DrawTextA(dc.m_hDC, line.toolTexts[j], line.toolTexts[j].GetLength(), &tool, flags);
            ::SelectObject(dc.m_hDC, textFont);
        }
    }
    if (previousFont)
        ::SelectObject(dc.m_hDC, previousFont);
}

void CSkinStatic::OnMarkupMouseMove(CPoint point)
{
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved, for instance when a window
    // appears under it; without this test a tip could be shown again and again.
    if (point.x == m_lastMouse.x && point.y == m_lastMouse.y)
        return;
    // Done before the line lookup, so the tip also goes when the pointer is below the last line.
    // m_toolRect is in client coordinates, like point.
    if (m_tooltip && m_tooltip->IsWindowVisible() && !::PtInRect(&m_toolRect, point))
        m_tooltip->HideTooltip();
    // At least 1, because the next line divides by it.
    const int h = std::max(1, LineHeight());
    const int index = point.y / h;
    m_lastMouse = point;
    if (index < 0 || index >= GetLineCount() || !m_tooltip)
        return;
    const Line& line = m_lines[static_cast<size_t>(index)];
    for (size_t j = 0; j < line.toolRects.size(); ++j) {
        RECT tool = line.toolRects[j];
        if (::IsRectEmpty(&tool))
            continue;
        // Where the painting puts it: one pixel in, the line's height down.
        ::OffsetRect(&tool, 1, index * h + 1);
        if (!::PtInRect(&tool, point))
            continue;
        // Remembered for the next move, which hides the tip once the pointer has left this
        // rectangle.
        m_toolRect = tool;
        CString tip = line.toolTips[static_cast<INT_PTR>(j)];
        tip.Replace("<#", "<");
        CString text;
        text.Format("<ct=0x%08x>%s</ct>", static_cast<unsigned>(m_colors[0]), tip.GetString());
        m_tooltip->ShowTipAt(POINT{tool.left + 1, tool.bottom + 1}, text);
        if (m_tooltip->GetDirection() <= 1)
            m_tooltip->ShowTipAt(POINT{tool.left + 1, tool.bottom + 2}, text);
        return;
    }
}

LRESULT CSkinStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reports the background as erased. OnPaint fills the whole client area itself, so erasing
    // first would only flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    // The casts keep the sign: 0xFFFB becomes -5, as happens while the mouse is captured and left
    // of the window.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    // Comes before the forwarding, which returns without reaching the base class.
    if (message == WM_MOUSEMOVE && m_markup)
        OnMarkupMouseMove(point);
    const bool forwarded = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
    if (forwarded && m_mouseForwarding && OwnerHwnd()) {
        if (message == WM_LBUTTONDOWN)
            FocusOwner();
        // The owner expects its own client coordinates: for a control at (10, 20) in the owner,
        // point (3, 4) arrives as (13, 24).
        POINT at = point;
        ::MapWindowPoints(m_hWnd, OwnerHwnd(), &at, 1);
        return ::SendMessageA(OwnerHwnd(), message, wParam, MAKELPARAM(at.x, at.y));
    }
    return CSkinCtrl::WindowProc(message, wParam, lParam);
}
