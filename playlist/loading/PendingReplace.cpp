#include "playlist/loading/PendingReplace.h"

#include <utility>

bool PendingReplace::Clear()
{
    // Declared before the guard: the dropped requests go after the lock.
    std::deque<LoadingRequest> dropped;
    std::lock_guard guard(m_lock);
    dropped = m_queue.Clear();
    return std::exchange(m_waiting, std::nullopt).has_value();
}

void PendingReplace::Begin()
{
    std::deque<LoadingRequest> dropped;
    std::lock_guard guard(m_lock);
    dropped = m_queue.Clear();
    m_waiting = m_queue.Generation();
}

bool PendingReplace::TakeEffect(uint64_t generation)
{
    std::lock_guard guard(m_lock);
    if (m_waiting != generation || m_queue.Generation() != generation)
        return false;
    m_waiting.reset();
    return true;
}

bool PendingReplace::EndWaiting(uint64_t generation)
{
    std::lock_guard guard(m_lock);
    if (m_waiting != generation)
        return false;
    m_waiting.reset();
    return true;
}
