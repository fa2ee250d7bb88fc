#pragma once
// The library's helper threads that belong to no object (the transfer and
// decoder threads of network streams): each ends on its own once its stream
// is aborted, and the engine joins them all before the library is gone, so
// that none runs on while the process ends. A thread of a stream still
// connecting has no stream to abort it yet: its own abort call ends it then.
// Once joined, no thread starts until the library is set up again: a connect
// that found the library set up just before it was freed would otherwise
// start one that nobody aborts.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace audiolib {

class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() { JoinAll(); }

    // False, with nothing started, once JoinAll has run and until Reopen.
    bool Start(std::function<void()> work, std::function<void()> abort = {});
    // Aborts every thread started so far and waits for it.
    void JoinAll();
    void Reopen();

private:
    struct Worker {
        std::thread thread;
        std::function<void()> abort;
        // Shared with the thread, which outlives its entry when detached.
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    };

    std::mutex m_lock;
    std::list<Worker> m_workers;
    bool m_closed = false;
};

}  // namespace audiolib
