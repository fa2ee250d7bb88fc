#pragma once
// The time base of the "no sound" device. Normally the steady clock; tests
// and benchmarks may run it faster (SetRate 20 plays 20 seconds per second)
// or without any waiting (SetRate 0), and everything that follows the output
// (positions, syncs, slides, the end) keeps exactly the same order.

namespace audiolib {

class Clock {
public:
    static void SetRate(double rate);
    static double Rate();
    // Seconds of device time since the first call.
    static double Now();
    // Waits until Now() reaches the given device time (at once when unpaced).
    static void WaitUntil(double deviceTime);
};

}  // namespace audiolib
