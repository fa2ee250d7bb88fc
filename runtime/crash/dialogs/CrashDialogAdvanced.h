#pragma once
// The advanced crash dialog: the disassembly around the fault, the estimated
// call stack, the registers and the short crash reason, with "Save", "Help"
// and "Exit program".

#include "runtime/crash/dialogs/CrashDialogBase.h"
#include "runtime/crash/dialogs/DisassemblyList.h"

class CCrashDialogAdvanced : public CCrashDialogBase {
public:
    CCrashDialogAdvanced(const SavedCrashReport& report, CrashHelpProc help);

protected:
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillDisassembly();

    DisassemblyList m_disassembly;
};
