#pragma once
// The library's helper threads that belong to no object (the transfer and
// decoder threads of network streams): each ends on its own once its stream
// is aborted, and the engine joins them all before the library is gone, so
// that none runs on while the process ends. A thread of a stream still
// connecting has no stream to abort it yet: its own abort call ends it then.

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

    void Start(std::function<void()> work, std::function<void()> abort = {});
    // Aborts every thread started so far and waits for it.
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
        std::function<void()> abort;
        // Shared with the thread, which outlives its entry when detached.
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    };

    std::mutex m_lock;
    std::list<Worker> m_workers;
};

}  // namespace audiolib
