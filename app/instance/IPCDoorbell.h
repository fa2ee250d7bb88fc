#pragma once
// The running instance's doorbell. A later start rings it once its message
// lies in a channel, so that the running instance reads its channels then
// instead of looking every 150 ms; a start with nothing to hand over rings it
// to bring the running player to the front. The bell is a datagram socket in
// the private runtime folder; a ring carries only which of the two it is, so
// the worst a ring can do is make the instance look at channels it reads
// anyway, or show its window.

#include "platform/win32/kernel/WakeableWait.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class IPCDoorbell {
public:
    IPCDoorbell() = default;
    ~IPCDoorbell();

    IPCDoorbell(const IPCDoorbell&) = delete;
    IPCDoorbell& operator=(const IPCDoorbell&) = delete;

    enum class Kind : char {
        Message = 1,  // a message lies in a channel
        Front = 2,    // a start without arguments: the player comes to the front
    };

    // The first instance: makes the bell (replacing one that a dead instance
    // left) and listens on a thread of its own, which calls rung after each
    // ring (rings that come together once, front when any of them asked for
    // it). False when no bell can be made: the caller then keeps looking at
    // its interval.
    bool Listen(std::function<void(bool front)> rung);
    bool IsListening() const { return m_socket >= 0; }

    // A later start, after writing its message or with none to write;
    // nothing happens when no instance listens.
    static void Ring(Kind kind);
    // Which bell is there: its socket's inode, 0 when there is none. An
    // instance's bell goes as the instance ends, and the next one's is another.
    static uint64_t Present();

private:
    void Watch();

    std::function<void(bool front)> m_rung;
    std::string m_path;
    int m_socket = -1;
    WakeableWait m_wait;  // ends the watcher
    std::thread m_watcher;
};
