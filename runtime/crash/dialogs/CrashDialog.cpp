/*
 * Shows the report's crash text and ends with kCrashDialogAdvanced on its own button, a result
 * ShowSavedCrashDialogs takes as the order to open the advanced dialog next; the other buttons are
 * handled by CCrashDialogBase.
 */
#include "runtime/crash/dialogs/CrashDialog.h"

#include "runtime/crash/dialogs/CrashDialogTemplates.h"
#include "runtime/crash/report/SavedCrashReport.h"
#include "runtime/crash/CrashServices.h"

BEGIN_MESSAGE_MAP(CCrashDialog, CCrashDialogBase)
    ON_BN_CLICKED(CrashDialogTemplates::kAdvanced, OnAdvanced)
END_MESSAGE_MAP()

CCrashDialog::CCrashDialog(const SavedCrashReport& report, CrashHelpProc help)
    : CCrashDialogBase(CrashDialogTemplates::kCrashDialog, report, help)
{
}

BOOL CCrashDialog::OnInitDialog()
{
    CCrashDialogBase::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, CrashDialogTemplates::kCrashText, m_report.GetCrashText().c_str());
    return TRUE;
}

void CCrashDialog::OnAdvanced()
{
    EndDialog(kCrashDialogAdvanced);
}
