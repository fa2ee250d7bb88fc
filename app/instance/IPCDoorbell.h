#pragma once
// The running instance's doorbell. A later start rings it once its message
// lies in a channel, so that the running instance reads its channels then
// instead of looking every 150 ms. The bell is a datagram socket in the
// private runtime folder; a ring carries nothing, so the worst a ring can do
// is make the instance look at channels it reads anyway.

#include "platform/win32/kernel/WakeableWait.h"

#include <functional>
#include <string>
#include <thread>

class IPCDoorbell {
public:
    IPCDoorbell() = default;
    ~IPCDoorbell();

    IPCDoorbell(const IPCDoorbell&) = delete;
    IPCDoorbell& operator=(const IPCDoorbell&) = delete;

    // The first instance: makes the bell (replacing one that a dead instance
    // left) and listens on a thread of its own, which calls rung after each
    // ring (rings that come together once). False when no bell can be made:
    // the caller then keeps looking at its interval.
    bool Listen(std::function<void()> rung);
    bool IsListening() const { return m_socket >= 0; }

    // A later start, after writing its message; nothing happens when no
    // instance listens.
    static void Ring();

private:
    void Watch();

    std::function<void()> m_rung;
    std::string m_path;
    int m_socket = -1;
    WakeableWait m_wait;  // ends the watcher
    std::thread m_watcher;
};
