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
    // of a paced load costs the main thread a frame of the list and an update
    // of the info box, some milliseconds whatever the run's length: a quarter
    // second keeps the list filling in view while those stay a small part of
    // what the songs cost.
    static constexpr std::chrono::milliseconds kBatch{250};
    // A step this long or longer is slept as it comes: the slowest paces keep
    // their songs apart from the first one on.
    static constexpr std::chrono::milliseconds kLongStep{100};

    // A loop that can be told to stop passes how it is told: the sleep looks
    // at it every kStopCheck and ends as soon as it says so.
    static constexpr std::chrono::milliseconds kStopCheck{50};

    void Pause(std::chrono::milliseconds step, const std::function<bool()>& stopped = {});

private:
    std::chrono::steady_clock::time_point m_next{};
};
