#pragma once
// A thread that sleeps on a descriptor of its own (a signal, a socket, a
// timer), or for a while, and must also be woken at will, to end or to look
// again: an event beside the descriptor, and one wait for either.

class WakeableWait {
public:
    WakeableWait();
    ~WakeableWait();

    WakeableWait(const WakeableWait&) = delete;
    WakeableWait& operator=(const WakeableWait&) = delete;

    // False when the event could not be made: a Wait could then never be woken.
    bool IsReady() const { return m_event >= 0; }

    // From any thread: ends the Wait that runs, or the next one when none runs.
    bool Wake();

    enum class Result { Ready, Woken, Failed };
    // Sleeps until the descriptor is ready (readable, or reporting an error:
    // its poll events go to revents) or Wake is called; a wake is taken, so
    // that the next Wait sleeps again.
    Result Wait(int fd, short* revents = nullptr);
    // Sleeps until Wake is called or the time is up (a signal may end it
    // sooner); a wake is taken.
    void Sleep(int milliseconds);

private:
    void TakeWake();

    int m_event;
};
