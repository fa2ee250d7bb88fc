#pragma once
// The crash dialogs as the crash handler's dialog layer. They are shown for
// crashes of the thread that owns the windows, while a display shows them;
// a crash of any other thread keeps the plain fallback, since that thread
// can run no window of its own and the windows' thread is held by the
// handler. While they run, the program's own windows get nothing
// (quorix::win::CrashHold): the code that crashed never runs again.

#include "runtime/crash/dialogs/CrashDialogBase.h"
#include "runtime/crash/CrashServices.h"

#include <sys/types.h>

class CrashDialogServices : public CrashServices {
public:
    // The calling thread is the one whose crashes show the dialogs.
    explicit CrashDialogServices(CrashHelpProc help);

    int ShowCrashDialog(CrashReport& report) override;
    int ShowAdvancedDialog(CrashReport& report) override;

private:
    bool CanShowDialogs() const;

    CrashHelpProc m_help;
    pid_t m_windowThread;
};

// Adds the dialogs' templates to the resources and installs the dialogs for
// the calling thread, which must own the windows and have a display. Help
// opens the help file's crash topic. Called once, at start-up.
void InstallCrashDialogs(CrashHelpProc help);
