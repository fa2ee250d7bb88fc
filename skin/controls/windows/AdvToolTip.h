#pragma once
// A one-line tip near the mouse for the skin manager and the playlist window: a
// click-through pop-up sized to its text with a flat or gradient background and
// an optional one-pixel border, faded in and out through the layered window's
// constant alpha where the system has layered windows.

#include "platform/mfc/windows/Wnd.h"
#include "skin/controls/images/FontHandle.h"

class CAdvToolTip : public CWnd {
public:
    enum State { kHidden = 0, kFadingIn = 1, kShown = 2, kFadingOut = 3 };

    CAdvToolTip() = default;
    ~CAdvToolTip() override;

    BOOL Create(CWnd* owner, const CString& text, BYTE fadeOutOnLeave);
    // At a point of the owner's client area; a negative time-out keeps the tip up.
    void ShowAt(int x, int y, int timeout);
    void ShowAtCursor(int timeout);
    void Hide();
    void FadeOut();
    void SetText(const CString& text, bool redrawNow);
    void SetStyle(int style, BYTE border);
    // Slots 0 text, 1 border, 2 background (also both gradient ends), 3 and 4 the gradient.
    void SetColor(int slot, COLORREF color);
    COLORREF GetColor(int slot) const { return slot >= 0 && slot < 5 ? m_colors[slot] : 0; }
    void SetFontSize(int tenthsOfPoint);
    void Update();

    const CString& GetText() const { return m_text; }
    int GetState() const { return m_state; }
    BYTE GetAlpha() const { return m_alpha; }
    SIZE GetSize() const { return SIZE{m_width, m_height}; }
    RECT GetMargins() const { return RECT{m_marginLeft, m_marginTop, m_marginRight, m_marginBottom}; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool Layered() const;
    bool WindowExists() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void ApplyAlpha();
    void CancelTracking();
    void StartFadeOut();

    CFontHandle m_font;
    CString m_text;
    BOOL m_created = 0;
    CWnd* m_owner = nullptr;
    int m_width = 0;
    int m_height = 0;
    BYTE m_sizeChanged = 0;
    int m_state = kHidden;
    BYTE m_alpha = 0;
    BYTE m_fadeOutOnLeave = 0;
    BYTE m_tracked = 0;
    COLORREF m_colors[5] = {0, 0, 0xE1FFFF, 0xE1FFFF, 0xE1FFFF};
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
    int m_textWidth = 0;
    int m_textHeight = 0;
    bool m_measureDue = true;  // the text's size is not known in the current font
    BYTE m_border = 1;
};
