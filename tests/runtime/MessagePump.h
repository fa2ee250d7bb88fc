#pragma once

#include "platform/win32/window/Message.h"
#include "platform/win32/kernel/Thread.h"

#include <chrono>

namespace quorix::test {

// Runs the messages that wait now (and those they post meanwhile).
inline void PumpWaiting()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// Whether a message (a call posted by another thread) waits for the loop; runs nothing.
inline bool MessageWaiting()
{
    MSG message{};
    return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

// Runs the message loop until the condition holds or the limit passes; the
// condition's last answer.
template <typename Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(3))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        PumpWaiting();
        Sleep(1);
    }
    return condition();
}

}  // namespace quorix::test
