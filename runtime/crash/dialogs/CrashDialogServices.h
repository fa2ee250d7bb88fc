#pragma once
// The crash dialogs as the crash handler's dialog layer. A crash may leave
// the heap or a lock held for good, so the dialogs never run in the crashed
// process: the handler starts the program again, hidden argument first, and
// that fresh process shows them from the saved report. The crashed process
// goes on to end (or, for a guarded crash, waits for the answer), so it
// keeps nothing from a later start.

#include "runtime/crash/dialogs/CrashDialogBase.h"
#include "runtime/crash/CrashServices.h"

// The hidden argument, followed by the report's path, that makes a start
// the process of the crash dialogs.
constexpr char kCrashDialogArgument[] = "-crash-dialogs";

class CrashDialogServices : public CrashServices {
public:
    int ShowCrashDialog(CrashReport& report, bool wait) override;
};

// Installs the dialogs for every thread's crashes; the program must have a
// display. Called once, at start-up.
void InstallCrashDialogs();

// The process of the crash dialogs: shows them over the report at the path
// (or, with no display, tells the standard error stream about it). Help
// opens the help file's crash topic. Returns 0 once the user chose "Exit
// program", 1 when the report could not be read or shown.
int ShowSavedCrashDialogs(const char* path, bool hasDisplay, CrashHelpProc help);
