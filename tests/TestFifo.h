#pragma once
// Calls that must not wait on a FIFO, tested so that a regression fails
// within a bound instead of hanging the run: once the time is up, the FIFOs'
// other ends are opened and closed again and again, which lets a waiting
// open (and the read or write after it) go on, and the test sees that it had
// to.

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorix::test {

class FifoRelease {
public:
    explicit FifoRelease(std::vector<std::filesystem::path> fifos,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
        : m_thread([this, fifos = std::move(fifos), limit] { Watch(fifos, limit); })
    {
        // A writer let go writes into a pipe whose reader leaves.
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~FifoRelease()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // True when something still waited on a FIFO once the time was up.
    bool Released() const { return m_released; }

private:
    void Watch(const std::vector<std::filesystem::path>& fifos, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_stop && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (!m_stop) {
            m_released = true;
            for (const auto& fifo : fifos) {
                const int other = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (other >= 0)
                    ::close(other);
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// True when call returned without anything opening the FIFO's other end.
inline bool ReturnsWithoutWaitingOn(const std::filesystem::path& fifo, const std::function<void()>& call)
{
    const FifoRelease release({fifo});
    call();
    return !release.Released();
}

}  // namespace quorix::test
