#pragma once
// The crash dialog: what happened, in the words of the crash text, with
// "Save", "Help", "Advanced ..." (ends it with 901) and "Exit program".

#include "runtime/crash/dialogs/CrashDialogBase.h"

class CCrashDialog : public CCrashDialogBase {
public:
    CCrashDialog(const SavedCrashReport& report, CrashHelpProc help);

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnAdvanced();
    DECLARE_MESSAGE_MAP()
};
