#pragma once
// The skinned message box: a small modal skinned window with the message as
// mark-up text and up to three skinned buttons. Tab, Left and Right move the
// focus mark (the underlined caption) among the buttons; Enter and Space end
// the box with the focused button's id, a click with the clicked button's id,
// Esc and closing the window with IDCANCEL.

#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinButtonFocus.h"
#include "skin/controls/controls/SkinStatic.h"
#include "skin/controls/windows/SkinWnd.h"

class CSkinMessageBox : public CSkinWnd {
public:
    // Button types as the system numbers them (MB_OK .. MB_RETRYCANCEL);
    // kinds 0 information, 1 error, 2 question, 3 warning, 4 asterisk.
    enum Kind { kInformation = 0, kError = 1, kQuestion = 2, kWarning = 3, kAsterisk = 4 };

    CSkinMessageBox(CWnd* owner, const CString& text, int buttonType, int kind);

    void SetLine(int index, const CString& text) { m_textCtrl.SetLine(index, text); }
    int GetFocusedId() const { return m_focus.GetFocusedId(); }
    CSkinButton& GetButton(int index) { return m_buttons[index]; }
    CSkinStatic& GetTextCtrl() { return m_textCtrl; }

    BOOL PreTranslateMessage(MSG* msg) override;
    void Dialog_OnOkay() override;

protected:
    void OnEnterKiller();
    afx_msg void OnPaint();
    afx_msg void OnClose() { OnCancel(); }
    afx_msg void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void Build(CWnd* owner);
    void PlaceButtons(int bw, int bh);

    CString m_text;
    int m_buttonType;
    int m_kind;
    CSkinButton m_buttons[3];
    SkinButtonFocus m_focus;
    CSkinStatic m_textCtrl;
};
