// The list's rows: cursor and highlight gradients, two text columns.

#include "skin/controls/controls/SkinListbox.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>

void CSkinListbox::OnPaint()
{
    CPaintDC paint(this);
    const RECT client{0, 0, Width(), Height()};
    AFMemoryDC dc(&paint, &client);
    SkinControlsServices& skin = GetSkinControlsServices();
    FillSolidRect(dc.m_hDC, client, skin.GetColor(1));
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    const HGDIOBJ previousFont = m_font.GetFont() ? ::SelectObject(dc.m_hDC, m_font.GetFont()) : nullptr;
    // Only the second column's width decides the layout; lists of one column
    // (the long ones) measure nothing.
    if (m_widthsDirty) {
        // Measured with the list's font, which must therefore be selected into the DC before this
        // point.
        m_widestSecond = 0;
        for (auto item = m_items.begin(); item != m_items.begin() + m_count; ++item)
            if (!item->second.IsEmpty())
                m_widestSecond = std::max(m_widestSecond, static_cast<int>(MeasureTextOnDC(item->second, dc.m_hDC).cx));
        m_widthsDirty = 0;
    }
    // DT_NOPREFIX draws an ampersand in a title as it is instead of underlining the next letter.
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
    for (int r = 0; r < m_visibleRows && m_top + r < GetCount(); ++r) {
        const int row = std::max(m_top, 0) + r;
        const SkinListboxItem& item = m_items[static_cast<size_t>(row)];
        const int y = r * kRowHeight;
        // The cursor's gradient wins over the highlight's, but for the text colour below the order
        // is highlight, selection, cursor, then plain.
        if (row == m_cursor)
            FillGradient(dc.m_hDC, 0, y + 1, m_textAreaWidth, kRowHeight - 1, skin.GetColor(11), skin.GetColor(12), 1, 0);
        else if (item.highlight)
            FillGradient(dc.m_hDC, 0, y + 1, m_textAreaWidth, kRowHeight - 1, skin.GetColor(9), skin.GetColor(10), 1, 1);
        const int color = item.highlight ? 5 : row == m_selection ? 3 : row == m_cursor ? 6 : 2;
        ::SetTextColor(dc.m_hDC, skin.GetColor(color));
        const int left = item.indent * 10 + 3;
        // With a text area of 200, a widest second text of 40 and no indent, the first column runs
        // from 3 to 157 and the second from 158 to 198. The columns do not meet, and a long first
        // text ends in an ellipsis.
        RECT first{left, y, left + m_textAreaWidth - m_widestSecond - 6, y + kRowHeight};
        ::DrawTextA(dc.m_hDC, item.text, item.text.GetLength(), &first, flags);
        RECT second{m_textAreaWidth - m_widestSecond - 2, y, m_textAreaWidth - 2, y + kRowHeight};
        ::DrawTextA(dc.m_hDC, item.second, item.second.GetLength(), &second, flags | DT_RIGHT);
    }
    // The list's font must not stay selected in a DC, since GDI cannot properly delete a font that
    // is in use there.
    if (previousFont)
        ::SelectObject(dc.m_hDC, previousFont);
}
