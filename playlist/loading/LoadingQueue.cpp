/*
 * Holds load requests in a deque guarded by one mutex, with one event that wakes the loading
 * thread and another that cuts its paced sleep short. New work gets a rising number and joins at
 * the tail or the head. What a popped request expands to goes back in near the front, provided the
 * generation that the pop reported still stands. Dropped requests are handed back, so their
 * destructors run outside the lock.
 */
#include "playlist/loading/LoadingQueue.h"

#include "platform/win32/kernel/Sync.h"

#include <algorithm>
#include <iterator>
#include <utility>

LoadingQueue::LoadingQueue()
    : m_wakeEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_clearEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

uint64_t LoadingQueue::Push(LoadingRequest request)
{
    return Add(std::move(request), false);
}

uint64_t LoadingQueue::PushAhead(LoadingRequest request)
{
    return Add(std::move(request), true);
}

uint64_t LoadingQueue::Add(LoadingRequest request, bool ahead)
{
    std::lock_guard<std::mutex> guard(m_lock);
    request.work = ++m_lastWork;
    if (ahead)
        m_requests.push_front(std::move(request));
    else
        m_requests.push_back(std::move(request));
    SetEvent(m_wakeEvent.Get());
    return m_lastWork;
}

bool LoadingQueue::PushFront(std::vector<LoadingRequest> requests, uint64_t generation, uint64_t work)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Compared under the lock, so that no clear can slip in between this check and the insert.
    if (generation != m_generation)
        return false;
    if (requests.empty())
        return true;
    // A replace given while the request expanded waits ahead of it.
    const auto at = std::ranges::find_if(m_requests, [work](const LoadingRequest& waiting) {
        // With work 5 expanding and a replace 7 ahead of an ordinary 3, the entries go in between
        // the two.
        return waiting.work <= work || waiting.replace == ReplaceRole::None;
    });
    m_requests.insert(at, std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
    SetEvent(m_wakeEvent.Get());
    return true;
}

std::deque<LoadingRequest> LoadingQueue::DropBefore(uint64_t work)
{
    std::deque<LoadingRequest> dropped, kept;
    std::lock_guard<std::mutex> guard(m_lock);
    // Order is kept on both sides: for work 5, requests of 3 and 4 go while those of 5 and 7 stay.
    for (LoadingRequest& request : m_requests)
        (request.work < work ? dropped : kept).push_back(std::move(request));
    m_requests.swap(kept);
    return dropped;
}

bool LoadingQueue::Pop(LoadingRequest& request, uint64_t& generation)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_requests.empty())
        return false;
    // Read under the same lock as the removal, so a later clear is sure to outdate it.
    generation = m_generation;
    request = std::move(m_requests.front());
    m_requests.pop_front();
    // Three pushes before a wait leave a single signal, so each pop has to pass the wake-up on.
    if (!m_requests.empty())
        SetEvent(m_wakeEvent.Get());
    return true;
}

std::deque<LoadingRequest> LoadingQueue::Clear()
{
    std::deque<LoadingRequest> dropped;
    std::lock_guard<std::mutex> guard(m_lock);
    dropped.swap(m_requests);
    ++m_generation;
    // Still under the lock, or it could wipe out the signal of a push that follows the clear.
    ResetEvent(m_wakeEvent.Get());
    SetEvent(m_clearEvent.Get());
    return dropped;
}

std::vector<CString> LoadingQueue::PeekPaths(size_t first, size_t most, bool (*take)(const CString& path)) const
{
    std::vector<CString> paths;
    std::lock_guard<std::mutex> guard(m_lock);
    // The lock is held while take runs, so take must not call back into this queue.
    for (size_t i = first; i < m_requests.size() && paths.size() < most && take(m_requests[i].path); ++i)
        paths.push_back(m_requests[i].path);
    return paths;
}

bool LoadingQueue::IsEmpty() const
{
    // Only a snapshot: another thread may push or clear as soon as the lock is released.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests.empty();
}

int32_t LoadingQueue::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int32_t>(m_requests.size());
}
