/*
 * Delivers fired syncs by two routes. Post runs mix-time events at once on the calling thread and
 * queues the others, which Run takes one by one on its own thread. Both routes ask alive just
 * before each call, since an earlier procedure may have freed the channel.
 */
#include "platform/audiolib/engine/SyncThread.h"

#include <algorithm>
#include <iterator>

namespace audiolib {

SyncThread::SyncThread(std::function<bool(DWORD)> alive)
    : m_queue(std::make_shared<Queue>())
{
    m_queue->alive = std::move(alive);
    m_thread = std::thread(Run, m_queue);
}

SyncThread::~SyncThread()
{
    {
        std::lock_guard<std::mutex> guard(m_queue->lock);
        m_queue->quit = true;
        // Events still waiting are dropped, not delivered.
        m_queue->events.clear();
    }
    m_queue->wake.notify_one();
    // When a sync procedure destroys this object, the thread cannot join itself; once detached, it
    // still holds the queue through Run's own pointer.
    if (std::this_thread::get_id() == m_thread.get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void SyncThread::Post(std::vector<SyncEvent>& events)
{
    if (events.empty())
        return;
    // A procedure called here may mix again on this thread, which posts anew.
    const std::vector<SyncEvent> posted = std::move(events);
    events.clear();
    {
        std::lock_guard<std::mutex> guard(m_queue->lock);
        std::copy_if(posted.begin(), posted.end(), std::back_inserter(m_queue->events),
                     [](const SyncEvent& event) { return !event.mixTime; });
    }
    m_queue->wake.notify_one();
    for (const SyncEvent& event : posted)
        if (event.mixTime && m_queue->alive(event.channel))
            event.proc(event.sync, event.channel, event.data, event.user);
}

void SyncThread::Run(std::shared_ptr<Queue> queue)
{
    std::unique_lock<std::mutex> guard(queue->lock);
    for (;;) {
        queue->wake.wait(guard, [&] { return queue->quit || !queue->events.empty(); });
        if (queue->quit)
            return;
        const SyncEvent event = queue->events.front();
        queue->events.pop_front();
        // The event was copied out, so the procedure can post or destroy the object without
        // deadlock; quit is tested again after relocking.
        guard.unlock();
        if (queue->alive(event.channel))
            event.proc(event.sync, event.channel, event.data, event.user);
        guard.lock();
    }
}

}  // namespace audiolib
