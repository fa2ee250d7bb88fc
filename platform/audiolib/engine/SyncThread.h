#pragma once
// The library's own thread on which sync procedures are called, in the order
// they fired, with no lock held: a procedure may free its own channel (or the
// whole library), and nothing ever waits for a procedure to return. Mix-time
// syncs are called at once by the thread that posts them.

#include "platform/audiolib/engine/Channel.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audiolib {

class SyncThread {
public:
    // alive tells whether a channel still exists when its sync comes up.
    explicit SyncThread(std::function<bool(DWORD channel)> alive);
    ~SyncThread();

    // Called by the mix with the library's lock held, and empties events.
    void Post(std::vector<SyncEvent>& events);

private:
    // Shared with the thread, which may outlive this object when the library
    // is freed from inside a sync procedure.
    struct Queue {
        std::function<bool(DWORD)> alive;
        std::mutex lock;
        std::condition_variable wake;
        std::deque<SyncEvent> events;
        bool quit = false;
    };
    static void Run(std::shared_ptr<Queue> queue);

    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
};

}  // namespace audiolib
