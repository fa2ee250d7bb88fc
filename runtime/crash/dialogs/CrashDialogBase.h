#pragma once
// What the two crash dialogs share: they open top-most, "Save" (and OK)
// writes the report and says how that went, "Help" opens the crash topic of
// the help file, "Exit program" and Cancel end them with 902.

#include "platform/mfc/windows/Dialog.h"

class SavedCrashReport;

// Opens a topic of the program's help file with system message boxes owned
// by the given window; the application shell provides it.
typedef void (*CrashHelpProc)(const char* topic, HWND owner);

class CCrashDialogBase : public CDialog {
public:
    CCrashDialogBase(UINT templateId, const SavedCrashReport& report, CrashHelpProc help);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSave();
    afx_msg void OnHelp();
    afx_msg void OnExitProgram();
    DECLARE_MESSAGE_MAP()

    const SavedCrashReport& m_report;

private:
    CrashHelpProc m_help;
};
