#include "runtime/tasks/Pacer.h"

#include <algorithm>
#include <thread>

void Pacer::Pause(std::chrono::milliseconds step)
{
    const auto now = std::chrono::steady_clock::now();
    if (m_next > now && (step >= kLongStep || m_next - now >= kBatch))
        std::this_thread::sleep_until(m_next);
    m_next = std::max(m_next, now) + step;
}
