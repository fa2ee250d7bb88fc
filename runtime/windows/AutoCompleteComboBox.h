#pragma once
// A drop-down combo box whose edit field completes typed text with the first
// list entry that begins with it; the completed part stays selected, so
// further typing replaces it. Delete and Backspace do not complete.

#include "platform/mfc/windows/ComboBox.h"

class CAutoCompleteComboBox : public CComboBox {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnEditUpdate();

    BOOL m_bComplete = TRUE;
    bool m_bCompleting = false;
};
