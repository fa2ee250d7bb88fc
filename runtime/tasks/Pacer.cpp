#include "runtime/tasks/Pacer.h"

#include <algorithm>
#include <thread>

void Pacer::Pause(std::chrono::milliseconds step)
{
    const auto now = std::chrono::steady_clock::now();
    // A step of a batch or more is slept as it comes.
    if (m_next > now && (step >= kBatch || m_next - now >= kBatch))
        std::this_thread::sleep_until(m_next);
    m_next = std::max(m_next, now) + step;
}
