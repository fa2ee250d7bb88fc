#pragma once
// A text field over the platform's "EDIT" control that takes the skin's colours,
// has its owner draw a one-pixel skin frame round it, shows a coloured hint
// tooltip, can hand the focus back when the mouse leaves, and can restrict what
// the user types through 256 per-character rules. The owner passes EN_CHANGE
// to FilterText and calls DrawFrame while it paints.

#include "skin/controls/images/FontHandle.h"
#include "skin/controls/windows/PPTooltip.h"
#include "skin/controls/controls/SkinCtrl.h"

#include <memory>

class CSkinEdit : public CSkinCtrl {
public:
    struct CharRule {
        BYTE allowed = 0;
        BYTE allowedFirst = 0;
        int maximum = 0;  // -1 unlimited
        int count = 0;    // while filtering
    };

    CSkinEdit() = default;
    ~CSkinEdit() override;

    BOOL Create(CWnd* owner, int left, int top, int right, int bottom, const CString& text, BOOL multiLine, BOOL frame,
                int id);

    void SetText(const CString& text);
    // Set by the program: the next filter pass leaves it alone.
    void SetTextUnfiltered(const CString& text);
    CString GetText() const;
    // The placeholder that a paste replaces instead of extending.
    void SetStoredText(const CString& text) { m_storedText = text; }
    void SetTooltipText(const CString& text) { m_tooltipText = text; }
    void SetAlert(BOOL alert);
    void SetHoverFocus(BOOL on) { m_hoverFocus = on ? 1 : 0; }
    // A read-only edit shows its text for reading and copying and takes no typing.
    void SetReadOnly(BOOL on);
    // The most bytes the user may bring in by typing or pasting; more is refused whole.
    void SetLimitText(UINT bytes);
    UINT GetLimitText() const;
    DWORD GetMargins() const;
    CPoint PosFromChar(UINT index) const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    bool IsFocused() const { return m_focused != 0; }
    CPPTooltip* GetTooltip() const { return m_tooltip.get(); }

    // Draws the frame round the edit into the owner's context (owner coordinates).
    void DrawFrame(HDC dc) const;
    COLORREF GetFrameColor() const;

    void EnableCharFilter(BOOL on) { m_filterEnabled = on ? 1 : 0; }
    void SetCharRule(unsigned char c, BOOL allowed, int maximum, BOOL allowedFirst);
    void SetAllCharRules(BOOL allowed, int maximum);
    void SetDigitRules(BOOL allowed, int maximum);
    void SetPathCharFilter();
    void SetFileNameCharFilter();
    void FilterText();

    void SetEnabled(bool enabled) override;
    void SetWindowRect(int x, int y, int width, int height) override;
    void Relayout() override {}
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSetFocus(CWnd* previous);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnPaint() { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    DECLARE_MESSAGE_MAP()

private:
    void InvalidateFrame() const;
    bool CursorInside() const;
    void RefuseChars(const char* refused);

    int m_id = 0;
    CString m_storedText;
    BYTE m_focused = 0;
    BYTE m_alert = 0;
    BYTE m_hoverFocus = 0;
    BYTE m_frame = 0;
    CFontHandle m_font;
    HBRUSH m_brush = nullptr;
    BYTE m_filterEnabled = 0;
    CharRule m_rules[256];
    BYTE m_programText = 0;
    std::unique_ptr<CPPTooltip> m_tooltip;
    CString m_tooltipText;
};
