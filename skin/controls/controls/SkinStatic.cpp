/*
 * Turns a text with mark-up into lines of pieces placed by tab column, and manages the fonts,
 * colours and tooltip that go with them. SetText breaks the text into lines, LayOut breaks a line
 * into tabs and pieces, and LayOutPiece splits a piece around its tool and path regions, calling
 * itself for the text on either side. Two cursors run through a line together: column indexes the
 * line's arrays, and x is the pixel place. Everything is measured with m_font when the text is
 * set, so the fonts have to exist before SetText, and the size of the control decides how far
 * paths are shortened.
 */
#include "skin/controls/controls/SkinStatic.h"

#include "platform/win32/gdi/Text.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/images/FontMgr.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kStaticClass[] = "Quorix_SkinStatic_WndClass";
// SetText and SetLine replace this character in incoming text, so a separator found later comes
// from SeparateTabs.
const char kSeparator = 0x7F;
const char kToolOpen[] = "<tool=\"";
const char kToolClose[] = "</tool>";
// Has the same length as kToolOpen, which LayOutPiece relies on to find the start of either value.
const char kPathOpen[] = "<path=\"";

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    // Cutting the text to the prefix's length first means a match can lie only at the start.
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
            while (digits < 3 && i + 5 + digits < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 5 + digits])))
                ++digits;
            // Up to three digits are read so that "<tab=100>" is recognised as too long. It stays
            // ordinary text, as does "<tab=05>" with its leading zero.
            const bool plain = digits == 1 || (digits == 2 && s[i + 5] != '0');
            // The 6 counts "<tab=" and the closing bracket: "<tab=12>" is 8 characters long.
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

// Makes index column valid and leaves existing entries alone; columns skipped on the way get empty
// ones.
template <typename T>
void GrowTo(std::vector<T>& items, int column)
{
    if (static_cast<int>(items.size()) <= column)
        items.resize(static_cast<size_t>(column) + 1);
}

void GrowTo(CStringArray& items, int column)
{
    while (items.GetSize() <= column)
        items.Add("");
}

}  // namespace

CSkinStatic::~CSkinStatic()
{
    // The services were given the bare pointer, so it is withdrawn before the tooltip is freed.
    if (m_tooltip)
        GetSkinControlsServices().UnregisterTooltip(m_tooltip.get());
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// The two fonts differ in the underline alone; the tool font carries it when underlineTools is
// set.
BOOL CSkinStatic::CreateWindowAndFonts(int fontSize, bool underlineTools)
{
    CreateControlWindow(kStaticClass);
    m_font.Acquire(fontSize, "Tahoma");
    m_toolFont.Acquire(fontSize, "Tahoma");
    m_toolFont.SetStyle(CFontMgr::kUnderline, underlineTools ? 1 : 0);
    return m_created;
}

BOOL CSkinStatic::Create(const CString& text, int alignment, int left, int top, int right, int bottom, CWnd* owner,
                         BYTE underline, int fontSize)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    m_alignment = alignment;
    m_text = text;
    return CreateWindowAndFonts(fontSize, underline != 0);
}

BOOL CSkinStatic::CreateMarkup(const CString& text, int left, int top, int right, int bottom, CWnd* owner,
                               int fontSize)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    // Has to be set before SetText, which lays out lines in mark-up mode only. The rectangle and
    // the fonts are needed by then as well, for fitting paths and measuring.
    m_markup = 1;
    CreateWindowAndFonts(fontSize, true);
    SetText(text);
    SkinControlsServices& skin = GetSkinControlsServices();
    m_tooltip = std::make_unique<CPPTooltip>();
    m_tooltip->Create(this, TRUE);
    m_tooltip->SetBehaviour(PPTOOLTIP_MULTIPLE_SHOW | PPTOOLTIP_DISABLE_AUTOPOP);
    LOGFONTA font{};
    m_font.GetLogFont(font);
    m_tooltip->SetFont(font);
    m_tooltip->SetColor(17, skin.GetColor(55));
    m_tooltip->SetColor(18, skin.GetColor(50));
    m_tooltip->SetColor(25, skin.GetColor(51));
    skin.RegisterTooltip(m_tooltip.get());
    return m_created;
}

int CSkinStatic::LineHeight() const { return static_cast<int>(MeasureText("X", m_font.GetFont()).cy); }

// With a "c" 6 pixels wide a column is 60 pixels.
int CSkinStatic::ColumnUnit() const { return 10 * static_cast<int>(MeasureText("c", m_font.GetFont()).cx); }

void CSkinStatic::SetText(const CString& text)
{
    m_text = text;
    if (m_markup) {
        m_lines.clear();
        CString source = text;
        source.Replace("\n", "<br>");
        source.Replace("\t", "<tab>");
        source.Replace("\x7f", "|");
        // LayOut places no text in a line that holds a rule, so what follows the rule needs a line
        // of its own: "<hr>b" becomes a rule and then the line "b".
        source.Replace("<hr>", "<hr><br>");
        CStringArray pieces;
        // An empty text still gets one line.
        if (!SplitString(pieces, source, "<br>", false))
            pieces.Add("");
        m_widestLine = 0;
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            m_lines.push_back(LayOut(pieces[i]));
            m_widestLine = std::max(m_widestLine, m_lines.back().width);
        }
    }
    Redraw();
}

void CSkinStatic::SetLine(int index, const CString& text)
{
    if (index < 0 || index >= GetLineCount())
        return;
    CString source = text;
    // Breaks are dropped here, because the result has to stay the one line at this index.
    source.Replace("\n", "");
    source.Replace("\t", "<tab>");
    source.Replace("\x7f", "|");
    m_lines[static_cast<size_t>(index)] = LayOut(source);
    Redraw();
}

// Walks the pieces from left to right. A tab moves on from the column the text before it reached:
// with a unit of 60, text 75 pixels wide ends in column 1 at x = 75, and a tab then goes to column
// 2 at x = 120.
CSkinStatic::Line CSkinStatic::LayOut(const CString& text) const
{
    Line line;
    line.text = text;
    if (text.Find("<hr>") >= 0) {
        line.rule = true;
        return line;
    }
    // LayOutPiece divides by the unit, so it must not be 0.
    const int unit = std::max(1, ColumnUnit());
    CStringArray pieces;
    SplitString(pieces, SeparateTabs(text), CString(kSeparator), true);
    int column = 0, x = 0;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        const CString& piece = pieces[i];
        const bool hasTool = piece.Find(kToolOpen) >= 0 || piece.Find(kToolClose) >= 0;
        if (piece.CompareNoCase("<tab>") == 0) {
            column += 1;
            x = column * unit;
            line.width += unit;
        } else if (StartsWithNoCase(piece, "<tab=") && piece.Right(1) == ">" && !hasTool) {
            // atoi stops at the closing bracket, so "3>" reads as 3.
            const int n = std::abs(std::atoi(piece.Mid(5).GetString()));
            column += n;
            x = column * unit;
            line.width += n * unit;
        } else {
            LayOutPiece(line, piece, i == pieces.GetSize() - 1, column, x, unit);
        }
    }
    return line;
}

// Plain text, or text with a tool or path region in it: the text before and
// after a region are pieces of their own.
void CSkinStatic::LayOutPiece(Line& line, const CString& piece, bool last, int& column, int& x, int unit) const
{
    const int tool = piece.Find(kToolOpen);
    const int path = piece.Find(kPathOpen);
    // The region that opens first is handled now; a later one is left in the text after it.
    const int open = tool >= 0 && (path < 0 || tool < path) ? tool : path;
    CString shown = piece, tip, after;
    bool region = false;
    if (open >= 0) {
        const int valueStart = open + static_cast<int>(std::strlen(kToolOpen));
        const int valueEnd = piece.Find("\">", valueStart);
        // An opening mark whose value has no end is shown as plain text.
        if (valueEnd >= 0) {
            // This call moves column and x on, so the region starts where the text before it ends.
            // Both may share a column, since plain text and tool texts are kept in separate
            // arrays.
            if (open > 0)
                LayOutPiece(line, piece.Left(open), false, column, x, unit);
            const CString value = piece.Mid(valueStart, valueEnd - valueStart);
            const int textStart = valueEnd + 2;
            if (open == tool) {
                const int close = piece.Find(kToolClose, textStart);
                // Without a closing tag the region runs to the end of the piece.
                const int textEnd = close >= 0 ? close : piece.GetLength();
                shown = piece.Mid(textStart, textEnd - textStart);
                tip = value;
                after = close >= 0 ? piece.Mid(close + static_cast<int>(std::strlen(kToolClose))) : CString();
                region = true;
            } else {
                shown = FitPath(value, m_rect.right - m_rect.left - x - 3);
                // A path has no closing tag, so whatever follows its value is the text after it.
                after = piece.Mid(textStart);
                // A path that fits is drawn as plain text and needs no tip.
                if (shown != value) {
                    tip = GLanguageMgr ? GLanguageMgr->WrapText(value, 300, false, false, 0) : value;
                    tip.Replace("<br>", "<#br>");
                    region = true;
                }
            }
        }
    }
    const int w = static_cast<int>(MeasureText(shown, m_font.GetFont()).cx);
    const bool lastHere = last && after.IsEmpty();
    if (region) {
        AddTool(line, column, x, shown, tip);
    } else {
        GrowTo(line.columns, column);
        line.columns[column] = shown;
    }
    // The last piece counts with its exact width, earlier ones in whole columns: with a unit of
    // 60, a width of 75 adds 75 at the end but 60 before a tab.
    line.width += lastHere ? w : w / unit * unit;
    column += w / unit;
    x += w;
    if (after.IsEmpty())
        return;
    // Text after a region starts at the next column, so that it neither overlaps
    // the region nor replaces the text before it.
    column = std::max(column + 1, (x + unit - 1) / unit);
    line.width += column * unit - x;
    x = column * unit;
    LayOutPiece(line, after, last, column, x, unit);
}

// The four arrays grow together so that one column index serves them all. The rectangle is
// relative to the line, with its top at 0.
void CSkinStatic::AddTool(Line& line, int column, int x, const CString& shown, const CString& tip) const
{
    GrowTo(line.columns, column);
    GrowTo(line.toolTexts, column);
    GrowTo(line.toolTips, column);
    GrowTo(line.toolRects, column);
    line.toolTexts[column] = shown;
    line.toolTips[column] = tip;
    const int w = static_cast<int>(MeasureText(shown, m_font.GetFont()).cx);
    line.toolRects[static_cast<size_t>(column)] = RECT{x, 0, x + w, LineHeight()};
}

CString CSkinStatic::FitPath(const CString& path, int room) const
{
    if (MeasureText(path, m_font.GetFont()).cx <= room)
        return path;
    // The whole path, however long: the file's name is at its end.
    std::string text = path.str();
    const HDC dc = ::CreateCompatibleDC(nullptr);
    // The compaction measures with the font selected into the DC, so it has to be the one the text
    // is drawn with. The old font goes back in before the DC is deleted.
    const HGDIOBJ previous = ::SelectObject(dc, m_font.GetFont());
    const BOOL fitted = room > 0 && ::PathCompactPathA(dc, text.data(), static_cast<UINT>(room));
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    // The string keeps its old length after being shortened in place; reading it through c_str()
    // drops the leftover tail.
    if (fitted)
        return CString(text.c_str());
    // The file's name after the system's own folder separator.
    return ".../" + GetFileTitleFromPath(path) + "." + GetFileExtension(path);
}

void CSkinStatic::SetColor(int slot, COLORREF color)
{
    if (slot < 0 || slot > 3)
        return;
    m_colors[slot] = color;
    // Overwrites slots 2 and 3, so colours of their own have to be set after slot 1.
    if (slot == 1)
        m_colors[2] = m_colors[3] = color;
    Redraw();
}

COLORREF CSkinStatic::GetColor(int slot) const { return slot >= 0 && slot <= 3 ? m_colors[slot] : 0; }

void CSkinStatic::SetFontName(const CString& face)
{
    m_font.SetFaceName(face);
    m_toolFont.SetFaceName(face);
    Redraw();
}

// Both fonts change alike, because tool texts are measured with m_font although they have a font
// of their own.
void CSkinStatic::ForEachFont(void (CFontHandle::*change)(int), int value)
{
    (m_font.*change)(value);
    (m_toolFont.*change)(value);
    Redraw();
}

// Sizes below 9 are raised to 9.
void CSkinStatic::SetFontSize(int size) { ForEachFont(&CFontHandle::SetSize, std::max(size, 9)); }

void CSkinStatic::SetFontWeight(int weight)
{
    m_font.SetStyle(CFontMgr::kWeight, weight);
    m_toolFont.SetStyle(CFontMgr::kWeight, weight);
    Redraw();
}

void CSkinStatic::SetFontStyle(BYTE italic)
{
    m_font.SetStyle(CFontMgr::kItalic, italic);
    m_toolFont.SetStyle(CFontMgr::kItalic, italic);
    Redraw();
}

void CSkinStatic::SetTextOffset(int percent)
{
    m_textOffset = std::clamp(percent, -100, 100);
    Redraw();
}

SIZE CSkinStatic::GetTextSize() const
{
    // Three lines of 14 pixels with a widest line of 120 give 122 by 44. Plain mode keeps no
    // lines, so the result there is 2 by 2.
    return SIZE{m_widestLine + 2, LineHeight() * GetLineCount() + 2};
}

void CSkinStatic::HideTooltip()
{
    // In plain mode no tooltip is created.
    if (m_tooltip)
        m_tooltip->HideTooltip();
}
