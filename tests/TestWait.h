#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace quorix::test {

// Polls the condition until it holds or the limit passes: for state that
// another thread reaches at a time of its own.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A pause point between two threads that orders nothing between them (its
// flags are relaxed), so that a race detector judges their accesses as they
// stand: one side calls Hold, the other waits until it is reached, looks,
// and releases it.
class UnorderedPause {
public:
    void Hold()
    {
        m_reached.store(true, std::memory_order_relaxed);
        while (!m_released.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }
    bool WaitReached()
    {
        return WaitFor([this] { return m_reached.load(std::memory_order_relaxed); });
    }
    void Release() { m_released.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_released{false};
};

}  // namespace quorix::test
