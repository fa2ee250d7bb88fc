#pragma once
// The end of the session reaches the program as SIGTERM. The signal is
// blocked in every thread and taken by a watcher thread, which hands it to
// the main window as WM_ENDSESSION through the main-thread dispatcher; with
// no window to take it, the signal ends the process as it would by default.
// Made in main before any other thread starts, so that all inherit the mask.

#include <atomic>
#include <thread>

class SessionEnd {
public:
    SessionEnd();
    ~SessionEnd();

    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void Watch();

    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};
