#include "platform/audiolib/engine/Workers.h"

namespace audiolib {

bool Workers::Start(std::function<void()> work, std::function<void()> abort)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closed)
        return false;
    // Threads that ended are joined here, so the list stays as long as the
    // streams that are open.
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (!*it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = m_workers.erase(it);
    }
    Worker& worker = m_workers.emplace_back();
    worker.abort = std::move(abort);
    worker.thread = std::thread([done = worker.done, work = std::move(work)] {
        work();
        *done = true;
    });
    return true;
}

void Workers::JoinAll()
{
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        workers.swap(m_workers);
        m_closed = true;
    }
    // A download procedure that frees the library runs on one of them.
    const auto caller = std::this_thread::get_id();
    for (Worker& worker : workers)
        if (worker.abort && worker.thread.get_id() != caller)
            worker.abort();
    for (Worker& worker : workers) {
        if (worker.thread.get_id() == caller)
            worker.thread.detach();
        else
            worker.thread.join();
    }
}

void Workers::Reopen()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_closed = false;
}

}  // namespace audiolib
