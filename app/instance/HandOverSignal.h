#pragma once
// A termination signal (SIGTERM, SIGINT, SIGHUP) that comes while a later
// start hands its line over must not end the process before the line is
// taken back: the running instance would carry it out after the start had
// failed. Whoever takes the signals (the session's watcher, SessionEnd)
// hands such a signal here instead; the start takes its line back, as one
// that gives up does, and then ends by the signal (SettleSingleInstance),
// unless its line was taken first: it succeeded then. Once its line is
// taken, a signal never ends the start by itself: the start ends on its
// own, with the status that says its line is carried out, or stops waiting
// for the end an "-exit" asked for and says so.

class HandOverSignal {
public:
    // While one lives, a hand-over is under way and holds the signals.
    HandOverSignal();
    ~HandOverSignal();
    HandOverSignal(const HandOverSignal&) = delete;
    HandOverSignal& operator=(const HandOverSignal&) = delete;

    // True when a hand-over is under way, or its line was taken, and holds
    // the signal now; false leaves the signal to its usual course. A second
    // signal is held too (timeout sends its signal to the start and to its
    // group): the start ends within moments of the first all the same, and
    // only so does its status tell whether its line is carried out.
    static bool Hold(int signal);
    // The signal held, 0 when none came. It stays until the process ends.
    static int Held();
    // The running instance took the line: every termination signal is held
    // from here until the process ends.
    static void LineTaken();
    static bool WasLineTaken();
};
