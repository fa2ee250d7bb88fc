/*
 * Keeps one due time, m_next, which each pause moves on by its step and sleeps towards only when
 * far enough ahead.
 */
#include "runtime/tasks/Pacer.h"

#include <algorithm>
#include <thread>

void Pacer::Pause(std::chrono::milliseconds step, const Sleep& sleep)
{
    const auto now = Clock::now();
    if (m_next > now && (step >= kLongStep || m_next - now >= kBatch)) {
        if (sleep)
            sleep(m_next);
        else
            std::this_thread::sleep_until(m_next);
    }
    m_next = std::max(m_next, now) + step;
}
