#pragma once
// The skinned check box: the skin's box image for its state and check value,
// followed by the caption. It sizes itself to the caption, toggles when a press
// is released inside, and reports the toggle as WM_COMMAND (command mode) or
// WM_SKIN_CHECKBOX_TOGGLED with the value.

#include "skin/controls/images/FontHandle.h"
#include "skin/controls/controls/SkinCtrl.h"

class CSkinCheckbox : public CSkinCtrl {
public:
    enum State { kDisabled = 0, kNormal = 1, kHover = 2, kPressed = 3 };

    CSkinCheckbox() = default;
    ~CSkinCheckbox() override;

    BOOL Create(CWnd* owner, const CString& caption, int x, int y, int value);

    void SetEnabled(bool enabled) override;
    void SetWindowRect(int x, int y, int width, int height) override;
    void Relayout() override;

    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked != 0; }
    void SetText(const CString& caption) { m_caption = caption; }
    void SetHelpText(const CString& text) { m_helpText = text; }
    void SetSendCommand(bool command) { m_commandMode = command ? 1 : 0; }
    int GetState() const { return m_state; }

    // The skin's offset of the box inside the control.
    static POINT GetBoxOffset();
    // The size the current caption asks for (height at least 13).
    SIZE GetIdealSize();

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // floor: the smallest height ("Q" in the font or 13, whichever is larger).
    SIZE MeasureSize(int floor);

    int m_state = kNormal;
    CString m_caption;
    CString m_helpText;
    CFontHandle m_font;
    BYTE m_checked = 0;
    int m_value = 0;
    BYTE m_commandMode = 1;
    int m_boxOffsetX = 0;
    int m_boxOffsetY = 0;
};
