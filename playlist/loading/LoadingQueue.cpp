#include "playlist/loading/LoadingQueue.h"

#include "platform/win32/kernel/Sync.h"

#include <iterator>

LoadingQueue::LoadingQueue()
    : m_wakeEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

void LoadingQueue::Push(LoadingRequest request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(std::move(request));
    SetEvent(m_wakeEvent.Get());
}

void LoadingQueue::PushFront(std::vector<LoadingRequest> requests)
{
    if (requests.empty())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.insert(m_requests.begin(), std::make_move_iterator(requests.begin()),
                      std::make_move_iterator(requests.end()));
    SetEvent(m_wakeEvent.Get());
}

bool LoadingQueue::Pop(LoadingRequest& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_requests.empty())
        return false;
    request = std::move(m_requests.front());
    m_requests.pop_front();
    if (!m_requests.empty())
        SetEvent(m_wakeEvent.Get());
    return true;
}

void LoadingQueue::Clear()
{
    // Declared before the guard, so that the requests go after the lock.
    std::deque<LoadingRequest> dropped;
    std::lock_guard<std::mutex> guard(m_lock);
    dropped.swap(m_requests);
    ResetEvent(m_wakeEvent.Get());
}

std::vector<CString> LoadingQueue::PeekPaths(size_t first, size_t most, bool (*take)(const CString& path)) const
{
    std::vector<CString> paths;
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = first; i < m_requests.size() && paths.size() < most && take(m_requests[i].path); ++i)
        paths.push_back(m_requests[i].path);
    return paths;
}

bool LoadingQueue::IsEmpty() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests.empty();
}

int32_t LoadingQueue::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int32_t>(m_requests.size());
}
