#pragma once
// The replaces of the playlist that wait for their first song, and the
// clears that end them. A replace goes ahead of the work waiting in the
// queue and takes nothing away until it yields: then the works given before
// it end (the request in hand is its own), and one that yields nothing
// leaves them to go on as they were. A clear ends every work of the
// generations before it, every replace that still waits among them. The
// clear and the replaces' waits change under one lock, so that a replace
// takes effect only in the generation it was asked in.

#include "playlist/loading/LoadingQueue.h"

#include <cstdint>
#include <mutex>
#include <set>

class PendingReplace {
public:
    explicit PendingReplace(LoadingQueue& queue) : m_queue(queue) {}

    PendingReplace(const PendingReplace&) = delete;
    PendingReplace& operator=(const PendingReplace&) = delete;

    // Clears the queue: the work under way ends. True when a replace still
    // waited for its first song, which it never has.
    bool Clear();
    // Queues the replacing input ahead of the waiting work; it waits for its
    // first song.
    void Begin(LoadingRequest root);
    // A request of the replace's work, popped in this generation, yielded:
    // the replace takes effect, and the works given before it end (an
    // earlier replace among them never takes effect). True when it did.
    bool TakeEffect(uint64_t work, uint64_t generation);
    // The replace ended: true when it still waited for its first song,
    // which it then never had.
    bool EndWaiting(uint64_t work);

private:
    std::mutex m_lock;
    LoadingQueue& m_queue;
    std::set<uint64_t> m_waiting;
};
