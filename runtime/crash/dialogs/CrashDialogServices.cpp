/*
 * Holds both ends of the hand-over between the crashed process and the one that shows its dialogs.
 * ShowCrashDialog passes the saved report's path to LaunchCrashDialogs, and ShowSavedCrashDialogs
 * loads the report from such a path and turns the user's choice into 0 or 1. With wait, a 0 from
 * the launched process comes back as kCrashDialogExitProgram.
 */
#include "runtime/crash/dialogs/CrashDialogServices.h"

#include "platform/win32/window/MessageBox.h"
#include "runtime/crash/CrashBuild.h"
#include "runtime/crash/dialogs/CrashDialog.h"
#include "runtime/crash/dialogs/CrashDialogAdvanced.h"
#include "runtime/crash/dialogs/CrashDialogLaunch.h"
#include "runtime/crash/dialogs/CrashDialogTemplates.h"
#include "runtime/crash/report/CrashReport.h"
#include "runtime/crash/report/SavedCrashReport.h"

#include <cstdio>
#include <unistd.h>

int CrashDialogServices::ShowCrashDialog(CrashReport& report, bool wait)
{
    const char* path = report.GetSavedPath();
    const int result = path ? LaunchCrashDialogs(path, wait) : kCrashLaunchFailed;
    // Also taken when there is no saved path, or when a waited-for process was ended by a signal.
    if (result == kCrashLaunchFailed)
        return GetPlainCrashServices().ShowCrashDialog(report, wait);
    if (!wait)
        return kCrashDialogShownApart;
    return result == 0 ? kCrashDialogExitProgram : 0;
}

void InstallCrashDialogs()
{
    // Static, since the services are used after this call returns.
    static CrashDialogServices services;
    SetCrashServices(&services);
}

int ShowSavedCrashDialogs(const char* path, bool hasDisplay, CrashHelpProc help)
{
    SavedCrashReport report;
    if (!report.Load(path)) {
        std::fprintf(stderr, "%s Program Failure\n\nThe crash report %s could not be read.\n", kProductNameVersion,
                     path);
        return 1;
    }
    // Matches neither button's result, so without a display the report goes to standard error.
    INT_PTR result = -1;
    if (hasDisplay) {
        CrashDialogTemplates::Register();
        MessageBeep(MB_ICONHAND);
        CCrashDialog dialog(report, help);
        result = dialog.DoModal();
        if (result == kCrashDialogAdvanced) {
            CCrashDialogAdvanced advanced(report, help);
            result = advanced.DoModal();
        }
    }
    // One the program folder could not take was written to the temporary
    // folder for these dialogs alone.
    if (result == kCrashDialogExitProgram) {
        if (!report.IsInProgramFolder(path))
            unlink(path);
        return 0;
    }
    // A dialog that could not be shown must not lose the report.
    std::fprintf(stderr, "%s Program Failure\n\n%s\n\n", kProductNameVersion, report.GetCrashText().c_str());
    std::fprintf(stderr, kCrashSaveSucceeded, path);
    return 1;
}
