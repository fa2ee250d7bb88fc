#include "runtime/tasks/Pacer.h"

#include <algorithm>
#include <thread>

void Pacer::Pause(std::chrono::milliseconds step, const std::function<bool()>& stopped)
{
    const auto now = std::chrono::steady_clock::now();
    if (m_next > now && (step >= kLongStep || m_next - now >= kBatch)) {
        if (!stopped) {
            std::this_thread::sleep_until(m_next);
        } else {
            for (auto at = now; at < m_next && !stopped(); at = std::chrono::steady_clock::now())
                std::this_thread::sleep_until(std::min(m_next, at + kStopCheck));
        }
    }
    m_next = std::max(m_next, now) + step;
}
