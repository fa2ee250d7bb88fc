#pragma once
// Tells the "WindowsTimeSync" task when the wall clock was set (by the user,
// by a time service, or on waking from suspend), without polling: a timer
// far in the future on the wall clock that the kernel cancels as soon as the
// clock is set. Where the kernel offers no such timer, Wait returns at once
// and the task samples at its interval instead.

#include "platform/win32/kernel/WakeableWait.h"

class ClockChangeWatch {
public:
    ClockChangeWatch();
    ~ClockChangeWatch();

    ClockChangeWatch(const ClockChangeWatch&) = delete;
    ClockChangeWatch& operator=(const ClockChangeWatch&) = delete;

    // Sleeps until the clock is set or Wake is called. True when the clock
    // was set; a later setting is noticed by the next Wait.
    bool Wait();
    // Ends a Wait from any thread, or the next one when none runs.
    void Wake();

private:
    bool Arm();

    int m_timer = -1;
    WakeableWait m_wait;
};
