#pragma once
// Paces a background loop: each pause lasts until the step has passed since
// the previous pause ended, so the work between two pauses counts towards the
// next one. A loop that fell behind (one long step) goes on at once and then
// at the usual pace again, not in a burst. One thread's own.

#include <chrono>

class Pacer {
public:
    void Pause(std::chrono::milliseconds step);

private:
    std::chrono::steady_clock::time_point m_next{};
};
