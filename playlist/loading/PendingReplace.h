#pragma once
// A replace of the playlist that waits for its first song, and the clears
// that end it. Work is known by the queue's generation: a clear ends every
// work of the generations before it, a replace that still waits among them,
// whatever the loading thread has in hand. The clear and the replace's wait
// change under one lock, so that a replace takes effect only in the
// generation it was asked in.

#include "playlist/loading/LoadingQueue.h"

#include <cstdint>
#include <mutex>
#include <optional>

class PendingReplace {
public:
    explicit PendingReplace(LoadingQueue& queue) : m_queue(queue) {}

    PendingReplace(const PendingReplace&) = delete;
    PendingReplace& operator=(const PendingReplace&) = delete;

    // Clears the queue: the work under way ends. True when a replace still
    // waited for its first song, which it never has.
    bool Clear();
    // Clears the queue for a replace, which waits in the new generation for
    // its first song. Main thread.
    void Begin();
    // A request of this generation yielded: the replace that waits in it
    // takes effect. True when it did.
    bool TakeEffect(uint64_t generation);
    // The replace of this generation ended: true when it still waited for
    // its first song, which it then never had.
    bool EndWaiting(uint64_t generation);

private:
    std::mutex m_lock;
    LoadingQueue& m_queue;
    std::optional<uint64_t> m_waiting;
};
