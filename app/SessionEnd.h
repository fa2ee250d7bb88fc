#pragma once
// The end of the session reaches the program as SIGTERM, SIGINT (Ctrl+C in
// the terminal it was started from) or SIGHUP (that terminal closed), or as
// the session manager's request (logging out). The signals are blocked in
// every thread and taken by a watcher thread; either way the request is
// handed to the main window as WM_ENDSESSION through the main-thread
// dispatcher. The X server going away ends the session in the same way. With no window to take it, the signal ends the process as it
// would by default. A main thread that does not come to take it within a few
// seconds (stuck in a plug-in that never returns) does not keep the process:
// the watcher writes what the autosave writes and the signal ends the
// process; one held by a crash's dialogs is not waited for. Every request
// first stops the playlist's action (a long sort), which holds the list and
// may hold the main thread with it; a watcher that could not save the list
// says so on standard error and ends with status 1. A shut-down under way gets longer; one stuck before its saves has
// them written by the watcher in the same way. What only the main thread
// changes the watcher writes only while the main thread is away in a
// plug-in (MainThreadAway). Made in main before any other thread starts, so
// that all inherit the mask.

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
    // The main thread has come to a request: the shut-down is its own now.
    static void Answer();
    // The main window is ready: from here the session has files to keep.
    static void Opened();
    // The main window closes: the shut-down is under way.
    static void Closing();
    // The shut-down is about to write the files and take apart what they
    // hold. Never returns when the watcher writes them already: it ends the
    // process once they are written.
    static void TakeOverSaving();
    // The X server went away under the running program, which ends once this
    // returns: the session ends here as it does for a signal, the shut-down
    // with its saves included. Main thread only.
    static void EndAtDisplayLoss();

private:
    void Watch();
    // Waits up to the time for the program to end; false when it did not.
    bool WaitForEnd(int milliseconds);
    // Ends the process by the signal, the main thread having never taken
    // up the request: what the autosave writes is written first. Returns,
    // ending nothing, when the main thread came after all and its shut-down
    // writes the files by now: that is given its time.
    static void EndWithoutMainThread(int signal);

    // Whether the watcher may still write the files: only one of the
    // shut-down and the watcher does, and never while the other takes apart
    // or writes what they hold.
    static bool TakeSavingForWatcher();
    static bool ShutDownUnderWay();

    static std::atomic<bool> s_requested;
    // The main thread has taken up a request: its shut-down saves.
    static std::atomic<bool> s_answered;
    enum class Stage { Starting, Open, Closing, SavedByShutDown, SavedByWatcher };
    static std::atomic<Stage> s_stage;
    std::atomic<bool> m_ending{false};

    WakeableWait m_wait;  // woken once to end the watcher
    std::thread m_watcher;
};
