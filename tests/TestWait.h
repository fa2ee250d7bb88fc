#pragma once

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

}  // namespace quorix::test
