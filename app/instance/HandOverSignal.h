#pragma once
// A termination signal (SIGTERM, SIGINT, SIGHUP) that comes while a later
// start hands its line over must not end the process before the line is
// taken back: the running instance would carry it out after the start had
// failed. Whoever takes the signals (the session's watcher, SessionEnd)
// hands such a signal here instead; the start takes its line back, as one
// that gives up does, and then ends by the signal (SettleSingleInstance),
// unless its line was taken first: it succeeded then.

class HandOverSignal {
public:
    // While one lives, a hand-over is under way and holds the signals.
    HandOverSignal();
    ~HandOverSignal();
    HandOverSignal(const HandOverSignal&) = delete;
    HandOverSignal& operator=(const HandOverSignal&) = delete;

    // True when a hand-over is under way and holds the signal now. False
    // leaves the signal to its usual course, as for a second one.
    static bool Hold(int signal);
    // The signal held, 0 when none came. It stays until the process ends.
    static int Held();
};
