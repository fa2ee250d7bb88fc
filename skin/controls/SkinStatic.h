#pragma once
// The skinned text control in its mark-up mode: the text is laid out in lines
// and tab columns ("<br>" breaks a line, "<hr>" draws a rule, "<tab>" and
// "<tab=N>" move to the next or the N-th next column of ten "c" widths).
// Message boxes show their text with it.

#include "platform/mfc/StringArray.h"
#include "skin/controls/FontHandle.h"
#include "skin/controls/SkinCtrl.h"

#include <vector>

class CSkinStatic : public CSkinCtrl {
public:
    CSkinStatic() = default;
    ~CSkinStatic() override;

    BOOL CreateMarkup(const CString& text, int left, int top, int right, int bottom, CWnd* owner, int fontSize);

    void SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    // Replaces line index of the laid-out text; other indices change nothing.
    void SetLine(int index, const CString& text);
    // Slots 0 text, 1 tool background, 2 and 3 background; slot 1 also sets 2 and 3.
    void SetColor(int slot, COLORREF color);
    COLORREF GetColor(int slot) const;
    // The laid-out text's size: widest line + 2, line height x lines + 2.
    SIZE GetTextSize() const;
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }

    void SetEnabled(bool) override {}
    void Relayout() override { Redraw(); }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    struct Line {
        bool rule = false;
        int width = 0;
        CStringArray columns;  // plain text drawn from that column on
    };

    Line LayOut(const CString& text) const;
    int LineHeight() const;
    int ColumnUnit() const;

    CString m_text;
    COLORREF m_colors[4] = {0xFFFFFF, 0, 0, 0};
    CFontHandle m_font;
    int m_widestLine = 0;
    std::vector<Line> m_lines;
};
