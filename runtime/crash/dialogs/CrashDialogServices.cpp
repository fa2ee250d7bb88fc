#include "runtime/crash/dialogs/CrashDialogServices.h"

#include "platform/win32/window/CrashHold.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/window/WindowDisplay.h"
#include "runtime/crash/dialogs/CrashDialog.h"
#include "runtime/crash/dialogs/CrashDialogAdvanced.h"
#include "runtime/crash/dialogs/CrashDialogTemplates.h"

#include <unistd.h>

CrashDialogServices::CrashDialogServices(CrashHelpProc help) : m_help(help), m_windowThread(gettid())
{
}

bool CrashDialogServices::CanShowDialogs() const
{
    return gettid() == m_windowThread && quorix::win::InstalledDisplay() != nullptr;
}

int CrashDialogServices::ShowCrashDialog(CrashReport& report)
{
    if (!CanShowDialogs())
        return GetPlainCrashServices().ShowCrashDialog(report);
    MessageBeep(MB_ICONHAND);
    const quorix::win::CrashHold hold;
    CCrashDialog dialog(report, m_help);
    const INT_PTR result = dialog.DoModal();
    // A dialog that could not be made must not lose the report.
    if (result == -1)
        return GetPlainCrashServices().ShowCrashDialog(report);
    return static_cast<int>(result);
}

int CrashDialogServices::ShowAdvancedDialog(CrashReport& report)
{
    if (!CanShowDialogs())
        return GetPlainCrashServices().ShowAdvancedDialog(report);
    const quorix::win::CrashHold hold;
    CCrashDialogAdvanced dialog(report, m_help);
    return static_cast<int>(dialog.DoModal());
}

void InstallCrashDialogs(CrashHelpProc help)
{
    CrashDialogTemplates::Register();
    static CrashDialogServices services(help);
    SetCrashServices(&services);
}
