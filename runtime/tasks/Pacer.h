#pragma once
// Paces a background loop: each pause lasts until the step has passed since
// the previous pause ended, so the work between two pauses counts towards the
// next one. Short pauses are saved up rather than slept: the loop sleeps
// once it is a batch ahead of that schedule, and then until it is on it
// again, so that a step of a few milliseconds costs one wake-up per
// batch, not one per step, and the loop keeps the pace on average. A loop
// that fell behind (one long step) goes on at once and then at the usual pace
// again, not in a burst. One thread's own.

#include <chrono>
#include <functional>

class Pacer {
public:
    // How far ahead of its schedule a loop runs before it sleeps. Each run
    // of a paced load costs some milliseconds whatever its length: the main
    // thread draws a frame of the list and the info box, and the loader and
    // its workers wake with cold caches. A second keeps the list filling in
    // view while those stay a small part of what the songs cost.
    static constexpr std::chrono::milliseconds kBatch{1000};
    // A step this long or longer is slept as it comes: the slowest paces keep
    // their songs apart from the first one on.
    static constexpr std::chrono::milliseconds kLongStep{100};

    using Clock = std::chrono::steady_clock;
    // A loop that can be told to stop passes its own sleep, which lasts until
    // the time given or until the loop is told, whichever comes first: a
    // sleep that looked for the stop every few tens of milliseconds would
    // wake the loop all through a paced load.
    using Sleep = std::function<void(Clock::time_point)>;

    void Pause(std::chrono::milliseconds step, const Sleep& sleep = {});

private:
    Clock::time_point m_next{};
};
