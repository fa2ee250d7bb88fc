#pragma once
// The skinned message box: a small modal skinned window with the message as
// mark-up text and up to three skinned buttons. Tab, Left and Right move the
// focus mark (the underlined caption) among the buttons; Enter ends the box
// with the focused button's id, a click with the clicked button's id.

#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinStatic.h"
#include "skin/controls/windows/SkinWnd.h"

class CSkinMessageBox : public CSkinWnd {
public:
    // Button types as the system numbers them (MB_OK .. MB_RETRYCANCEL);
    // kinds 0 information, 1 error, 2 question, 3 warning, 4 asterisk.
    enum Kind { kInformation = 0, kError = 1, kQuestion = 2, kWarning = 3, kAsterisk = 4 };
    // Accelerator commands of the focus keys.
    enum { kCommandTab = 574, kCommandLeft = 575, kCommandRight = 576 };

    CSkinMessageBox(CWnd* owner, const CString& text, int buttonType, int kind);
    ~CSkinMessageBox() override;

    void SetLine(int index, const CString& text) { m_textCtrl.SetLine(index, text); }
    int GetFocusedId() const { return m_focusedId; }
    CSkinButton& GetButton(int index) { return m_buttons[index]; }
    CSkinStatic& GetTextCtrl() { return m_textCtrl; }

    BOOL PreTranslateMessage(MSG* msg) override;
    void Dialog_OnOkay() override;

protected:
    void OnEnterKiller();
    afx_msg void OnPaint();
    afx_msg void OnTab();
    afx_msg void OnLeft();
    afx_msg void OnRight();
    afx_msg void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void Build(CWnd* owner);
    void PlaceButtons(int bw, int bh);
    // The focus ids in button order; empty for types without focus moves.
    std::vector<int> FocusOrder() const;
    void MoveFocus(int id);

    CString m_text;
    int m_buttonType;
    int m_kind;
    CSkinButton m_buttons[3];
    int m_focusedId = 1;
    HACCEL m_accelerators = nullptr;
    CSkinStatic m_textCtrl;
};
