#pragma once
// The skinned text control. In plain mode it draws one line with an alignment
// and a vertical offset. In mark-up mode the text is laid out in lines and tab
// columns ("<br>" breaks a line, "<hr>" draws a rule, "<tab>" and "<tab=N>" move
// to the next or the N-th next column of ten "c" widths); '<tool="tip">text</tool>'
// marks a region whose tip shows on hover, '<path="p">' shows a path shortened
// to the room left, with the full path as its tip. "<#br>" breaks a tip's line.
// Message boxes and the option pages show their texts with it.

#include "platform/mfc/collections/StringArray.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/controls/windows/PPTooltip.h"
#include "skin/controls/controls/SkinCtrl.h"

#include <memory>
#include <vector>

class CSkinStatic : public CSkinCtrl {
public:
    struct Line {
        CString text;
        int width = 0;
        bool rule = false;
        CStringArray columns;              // plain text drawn from that column on
        CStringArray toolTexts;            // the visible text of a tool region
        CStringArray toolTips;             // its tip
        std::vector<RECT> toolRects;       // its region in the line; empty without one
    };

    CSkinStatic() = default;
    ~CSkinStatic() override;

    BOOL Create(const CString& text, int alignment, int left, int top, int right, int bottom, CWnd* owner,
                BYTE underline, int fontSize);
    BOOL CreateMarkup(const CString& text, int left, int top, int right, int bottom, CWnd* owner, int fontSize);

    void SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    const CFontHandle& GetTextFont() const { return m_font; }
    // Replaces line index of the laid-out text; other indices change nothing.
    void SetLine(int index, const CString& text);
    // Slots 0 text, 1 tool background, 2 and 3 background; slot 1 also sets 2 and 3.
    void SetColor(int slot, COLORREF color);
    COLORREF GetColor(int slot) const;
    void SetFontName(const CString& face);
    void SetFontSize(int size);
    void SetFontWeight(int weight);
    void SetFontStyle(BYTE italic);
    // Percent of the height, -100..100 (plain mode).
    void SetTextOffset(int percent);
    void SetMouseForwarding(BYTE on) { m_mouseForwarding = on; }
    // The laid-out text's size: widest line + 2, line height x lines + 2.
    SIZE GetTextSize() const;
    void HideTooltip();
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    const Line& GetLine(int index) const { return m_lines[static_cast<size_t>(index)]; }
    int LineHeight() const;
    int ColumnUnit() const;
    CPPTooltip* GetTooltip() const { return m_tooltip.get(); }

    void SetEnabled(bool) override {}
    void Relayout() override { Redraw(); }

protected:
    afx_msg void OnPaint();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateWindowAndFonts(int fontSize, bool underlineTools);
    Line LayOut(const CString& text) const;
    void LayOutPiece(Line& line, const CString& piece, bool last, int& column, int& x, int unit) const;
    void AddTool(Line& line, int column, int x, const CString& shown, const CString& tip) const;
    CString FitPath(const CString& path, int room) const;
    void OnMarkupMouseMove(CPoint point);
    void ForEachFont(void (CFontHandle::*change)(int), int value);

    CString m_text;
    int m_alignment = 0;
    int m_textOffset = 0;
    BYTE m_mouseForwarding = 1;
    COLORREF m_colors[4] = {0xFFFFFF, 0, 0, 0};
    BYTE m_markup = 0;
    CFontHandle m_font;
    CFontHandle m_toolFont;
    int m_widestLine = 0;
    std::unique_ptr<CPPTooltip> m_tooltip;
    RECT m_toolRect{};
    POINT m_lastMouse{-1, -1};
    std::vector<Line> m_lines;
};
