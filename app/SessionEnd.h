#pragma once
// The end of the session reaches the program as SIGTERM or as the session
// manager's request (logging out). The signal is blocked in every thread and
// taken by a watcher thread; either way the request is handed to the main
// window as WM_ENDSESSION through the main-thread dispatcher. With no window
// to take it, the signal ends the process as it would by default. Made in
// main before any other thread starts, so that all inherit the mask.

#include "platform/win32/kernel/WakeableWait.h"

#include <atomic>
#include <thread>

class SessionEnd {
public:
    SessionEnd();
    ~SessionEnd();

    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Ends the session from any thread; false when no main loop takes it.
    // The request stays until the main window takes it: one that comes while
    // the program starts, before the window is ready, is taken once it is.
    static bool Request();
    // Whether a request waits for the main window; taking it clears it.
    static bool TakeRequest();
    // The X server went away under the running program, which ends at once:
    // what the autosave keeps is written first.
    static void KeepFilesAtDisplayLoss();

private:
    void Watch();

    static std::atomic<bool> s_requested;

    WakeableWait m_wait;  // woken once to end the watcher
    std::thread m_watcher;
};
