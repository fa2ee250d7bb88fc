/*
 * Turns marked-up text into a list of laid-out lines and paints them from that list, so that
 * painting parses nothing. SetText splits the text at its breaks and LayOut turns each piece into
 * a rule or into strings placed at column indexes. Layout and painting both measure with m_font,
 * so the font must be acquired before text is set, and column and line positions come from the
 * same two units, ColumnUnit and LineHeight.
 */
#include "skin/controls/SkinStatic.h"

#include "platform/mfc/PaintDC.h"
#include "runtime/GdiHelpers.h"
#include "runtime/StringUtils.h"
#include "runtime/TextMeasure.h"
#include "skin/controls/AFMemoryDC.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

const char kStaticClass[] = "Quorix_SkinStatic_WndClass";
const char kSeparator = 0x7F;

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    // The text is first cut to the prefix's length, so a match can only be the whole prefix at
    // position 0 and a shorter text fails.
    return StrFindNoCase(text.Left(static_cast<int>(std::strlen(prefix))), prefix) == 0;
}

// Surrounds "<tab>" and "<tab=N>" (N 0..99) with the separator, so that splitting
// at it leaves every tab stop a piece of its own.
CString SeparateTabs(const CString& line)
{
    CString out;
    const std::string& s = line.str();
    size_t i = 0;
    while (i < s.size()) {
        size_t length = 0;
        if (s.compare(i, 5, "<tab>") == 0) {
            length = 5;
        } else if (s.compare(i, 5, "<tab=") == 0) {
            size_t digits = 0;
            // Up to three digits are counted so that a three-digit number is seen as too long
            // instead of being cut to two.
            while (digits < 3 && i + 5 + digits < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 5 + digits])))
                ++digits;
            // A leading zero is refused with two digits: "<tab=7>" and "<tab=12>" are tab stops,
            // while "<tab=07>" gets no separators and is copied character by character.
            const bool plain = digits == 1 || (digits == 2 && s[i + 5] != '0');
            if (plain && i + 5 + digits < s.size() && s[i + 5 + digits] == '>')
                length = 6 + digits;
        }
        if (length) {
            out += kSeparator;
            out += CString(s.substr(i, length).c_str());
            out += kSeparator;
            i += length;
        } else {
            out += s[i++];
        }
    }
    return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinStatic, CSkinCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSkinStatic::~CSkinStatic()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinStatic::CreateMarkup(const CString& text, int left, int top, int right, int bottom, CWnd* owner,
                               int fontSize)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    CreateControlWindow(kStaticClass);
    // The font comes before SetText, because the layout measures each piece with it.
    m_font.Acquire(fontSize, "Tahoma");
    SetText(text);
    RegisterWithSkin();
    return m_created;
}

int CSkinStatic::LineHeight() const { return static_cast<int>(MeasureText("X", m_font.GetFont()).cy); }

// With a "c" 6 pixels wide a column is 60 pixels.
int CSkinStatic::ColumnUnit() const { return 10 * static_cast<int>(MeasureText("c", m_font.GetFont()).cx); }

void CSkinStatic::SetText(const CString& text)
{
    m_text = text;
    m_lines.clear();
    CString source = text;
    source.Replace("\n", "<br>");
    source.Replace("\t", "<tab>");
    // LayOut later splits at 0x7F, so one in the caller's text is replaced first; otherwise it
    // would cut a piece in two.
    source.Replace("\x7f", "|");
    // A rule takes a line of its own, so a break is added for the text that follows it.
    source.Replace("<hr>", "<hr><br>");
    CStringArray pieces;
    // When the split yields nothing, an empty piece still gives one blank line, so the line count
    // and text height do not drop to zero.
    if (!SplitString(pieces, source, "<br>", false))
        pieces.Add("");
    m_widestLine = 0;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        m_lines.push_back(LayOut(pieces[i]));
        m_widestLine = std::max(m_widestLine, m_lines.back().width);
    }
    Redraw();
}

void CSkinStatic::SetLine(int index, const CString& text)
{
    if (index < 0 || index >= GetLineCount())
        return;
    CString source = text;
    // Newlines are dropped here, not turned into breaks, since the result has to fit the single
    // entry at index.
    source.Replace("\n", "");
    source.Replace("\t", "<tab>");
    source.Replace("\x7f", "|");
    m_lines[static_cast<size_t>(index)] = LayOut(source);
    Redraw();
}

CSkinStatic::Line CSkinStatic::LayOut(const CString& text) const
{
    Line line;
    // A rule has width 0 and no columns; other text in the same piece is not kept.
    if (text.Find("<hr>") >= 0) {
        line.rule = true;
        return line;
    }
    // At least 1, because the text widths below are divided by it.
    const int unit = std::max(1, ColumnUnit());
    CStringArray pieces;
    SplitString(pieces, SeparateTabs(text), CString(kSeparator), true);
    int column = 0;
    auto put = [&](const CString& piece) {
        // Columns skipped by tabs are filled with empty strings, so that a string's index is also
        // its position when painted.
        while (line.columns.GetSize() <= column)
            line.columns.Add("");
        line.columns[column] = piece;
    };
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        const CString& piece = pieces[i];
        if (piece.CompareNoCase("<tab>") == 0) {
            column += 1;
            line.width += unit;
        } else if (StartsWithNoCase(piece, "<tab=") && piece.Right(1) == ">") {
            const int n = std::abs(std::atoi(piece.Mid(5).GetString()));
            column += n;
            line.width += n * unit;
        } else {
            put(piece);
            const int w = static_cast<int>(MeasureText(piece, m_font.GetFont()).cx);
            // Text before a tab counts only its full columns, so the tab lands on a column
            // boundary. With a unit of 60, a 70-pixel text gives column 1 and width 60; "<tab>"
            // then leads to column 2 and width 120. The last piece adds its exact width.
            line.width += i == pieces.GetSize() - 1 ? w : w / unit * unit;
            column += w / unit;
        }
    }
    return line;
}

void CSkinStatic::SetColor(int slot, COLORREF color)
{
    if (slot < 0 || slot > 3)
        return;
    m_colors[slot] = color;
    // Equal background colours make OnPaint fill with one colour; setting slot 2 or 3 apart
    // afterwards gives a gradient.
    if (slot == 1)
        m_colors[2] = m_colors[3] = color;
    Redraw();
}

COLORREF CSkinStatic::GetColor(int slot) const { return slot >= 0 && slot <= 3 ? m_colors[slot] : 0; }

SIZE CSkinStatic::GetTextSize() const
{
    // The 2 covers the one-pixel offset at which OnPaint starts drawing, on both sides: three
    // lines of 14 pixels need 44.
    return SIZE{m_widestLine + 2, LineHeight() * GetLineCount() + 2};
}

void CSkinStatic::OnPaint()
{
    CPaintDC paint(this);
    const int width = Width(), height = Height();
    const RECT client{0, 0, width, height};
    AFMemoryDC dc(&paint, &client);
    if (m_colors[2] != m_colors[3])
        FillGradient(dc.m_hDC, 0, 0, width, height, m_colors[2], m_colors[3], 1, 1);
    else
        FillSolidRect(dc.m_hDC, client, m_colors[2]);
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    const HGDIOBJ previousFont = m_font.GetFont() ? ::SelectObject(dc.m_hDC, m_font.GetFont()) : nullptr;
    ::SetTextColor(dc.m_hDC, m_colors[0]);
    ::SetBkColor(dc.m_hDC, m_colors[1]);
    const int h = LineHeight(), unit = ColumnUnit();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int x = 1, y = 1 + static_cast<int>(i) * h;
        const Line& line = m_lines[i];
        if (line.rule) {
            // One pixel high at mid-line and running past both edges: with h = 14 the first line's
            // rule covers y 9 to 10.
            FillSolidRect(dc.m_hDC, RECT{x - 5, y + 1 + h / 2, x + width + 5, y + 2 + h / 2}, m_colors[0]);
            continue;
        }
        for (INT_PTR j = 0; j < line.columns.GetSize(); ++j) {
            // The cell reaches to the control's right edge, not to the next column, so a long text
            // may run across later columns before it is shortened with an ellipsis.
            RECT cell{x + static_cast<int>(j) * unit, y, x + width, y + h};
            ::DrawTextA(dc.m_hDC, line.columns[j], line.columns[j].GetLength(), &cell,
                        DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    if (previousFont)
        ::SelectObject(dc.m_hDC, previousFont);
}
