#pragma once
// The end of the session reaches the program as SIGTERM or as the session
// manager's request (logging out). The signal is blocked in every thread and
// taken by a watcher thread; either way the request is handed to the main
// window as WM_ENDSESSION through the main-thread dispatcher. With no window
// to take it, the signal ends the process as it would by default. Made in
// main before any other thread starts, so that all inherit the mask.

#include <atomic>
#include <thread>

class SessionEnd {
public:
    SessionEnd();
    ~SessionEnd();

    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Ends the session from any thread; false when no main loop takes it.
    static bool Request();

private:
    void Watch();

    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};
