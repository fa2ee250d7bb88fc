#pragma once
// The loading manager's hold on the playlist's saves. A replace that has
// emptied the list, or a list file whose songs are going in, holds them
// until its work ends, so that no save writes part of a list over the saved
// one; an end that cuts the work short keeps the hold, and the saved list
// stays as it was. Work is known by the queue's generation: a clear ends
// every work of the generations before it, with its hold and a replace that
// still waits for its first song, whatever the loading thread has in hand.

#include "playlist/loading/LoadingQueue.h"

#include <cstdint>
#include <mutex>
#include <optional>

class LoadHold {
public:
    explicit LoadHold(LoadingQueue& queue) : m_queue(queue) {}

    LoadHold(const LoadHold&) = delete;
    LoadHold& operator=(const LoadHold&) = delete;

    // Clears the queue: the work under way ends, and with it its hold. True
    // when a replace still waited for its first song, which it never has.
    bool Clear();
    // Clears the queue for a replace, which waits in the new generation for
    // its first song. Main thread.
    void BeginReplace();
    // A request of this generation yielded: the replace that waits in it
    // takes effect and holds. True when it did.
    bool TakeEffectOfReplace(uint64_t generation);
    // The replace of this generation ended: true when it still waited for
    // its first song, which it then never had.
    bool EndWaitingReplace(uint64_t generation);
    // A list of this generation begins to go in: it holds unless work holds
    // already. True when this call took the hold.
    bool Take(uint64_t generation);
    // The work of this generation ended: its hold ends.
    void End(uint64_t generation);

private:
    // Under the lock.
    void Hold(std::optional<uint64_t> generation);

    std::mutex m_lock;
    LoadingQueue& m_queue;
    std::optional<uint64_t> m_waitingReplace;
    std::optional<uint64_t> m_held;
};
