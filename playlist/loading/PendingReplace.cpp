/*
 * Keeps the set of replaces still without a first song in step with the queue. Begin adds a work's
 * number, and Clear, TakeEffect or EndWaiting takes it out, each under m_lock.
 */
#include "playlist/loading/PendingReplace.h"

bool PendingReplace::Clear()
{
    // Declared before the guard: the dropped requests go after the lock.
    std::deque<LoadingRequest> dropped;
    std::lock_guard guard(m_lock);
    dropped = m_queue.Clear();
    const bool waited = !m_waiting.empty();
    m_waiting.clear();
    return waited;
}

void PendingReplace::Begin(LoadingRequest root)
{
    std::lock_guard guard(m_lock);
    m_waiting.insert(m_queue.PushAhead(std::move(root)));
}

bool PendingReplace::TakeEffect(uint64_t work, uint64_t generation)
{
    std::deque<LoadingRequest> dropped;
    std::lock_guard guard(m_lock);
    if (!m_waiting.contains(work) || m_queue.Generation() != generation)
        return false;
    // Work numbers are ordered: with 3, 5 and 8 waiting, 5 taking effect erases 3 and 5 and leaves
    // 8.
    m_waiting.erase(m_waiting.begin(), m_waiting.upper_bound(work));
    dropped = m_queue.DropBefore(work);
    return true;
}

bool PendingReplace::EndWaiting(uint64_t work)
{
    std::lock_guard guard(m_lock);
    return m_waiting.erase(work) > 0;
}
