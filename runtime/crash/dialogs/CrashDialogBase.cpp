/*
 * Handles the buttons both crash dialogs share, over a report held by reference that must outlive
 * them. The message map sends button clicks here, while OnOK and OnCancel lead to the same two
 * outcomes. Saving leaves the dialog open, and leaving ends it with the result on which
 * ShowSavedCrashDialogs returns 0.
 */
#include "runtime/crash/dialogs/CrashDialogBase.h"

#include "platform/win32/window/MessageBox.h"
#include "runtime/crash/CrashBuild.h"
#include "runtime/crash/dialogs/CrashDialogTemplates.h"
#include "runtime/crash/report/SavedCrashReport.h"
#include "runtime/crash/CrashServices.h"

#include <cstdio>
#include <string>

BEGIN_MESSAGE_MAP(CCrashDialogBase, CDialog)
    ON_BN_CLICKED(CrashDialogTemplates::kSave, OnSave)
    ON_BN_CLICKED(CrashDialogTemplates::kHelp, OnHelp)
    ON_BN_CLICKED(CrashDialogTemplates::kExitProgram, OnExitProgram)
END_MESSAGE_MAP()

CCrashDialogBase::CCrashDialogBase(UINT templateId, const SavedCrashReport& report, CrashHelpProc help)
    : CDialog(templateId), m_report(report), m_help(help)
{
}

BOOL CCrashDialogBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Above everything else: the windows that crashed may cover the screen.
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

// CDialog::OnOK would close the dialog, so it is not called.
void CCrashDialogBase::OnOK()
{
    OnSave();
}

void CCrashDialogBase::OnCancel()
{
    EndDialog(kCrashDialogExitProgram);
}

void CCrashDialogBase::OnSave()
{
    // Missing symbols bring a warning only; the save still goes on.
    if (!m_report.HasSymbols())
        ::MessageBoxA(m_hWnd, kCrashMissingSymbolsWarning, (std::string(kProductNameVersion) + " Warning").c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
    char path[4096];
    if (!m_report.Save(path, sizeof path)) {
        ::MessageBoxA(m_hWnd, kCrashSaveFailed, (std::string(kProductNameVersion) + " Error").c_str(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // The 64 bytes beyond the path are for the message's own words; snprintf cuts what does not
    // fit.
    char text[sizeof path + 64];
    std::snprintf(text, sizeof text, kCrashSaveSucceeded, path);
    ::MessageBoxA(m_hWnd, text, kProductNameVersion, MB_OK | MB_ICONINFORMATION);
}

void CCrashDialogBase::OnHelp()
{
    if (m_help)
        m_help(kCrashHelpTopic, m_hWnd);
}

void CCrashDialogBase::OnExitProgram()
{
    EndDialog(kCrashDialogExitProgram);
}
