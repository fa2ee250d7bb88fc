#include "platform/win32/window/SessionModal.h"

#include "platform/win32/window/Message.h"

#include <atomic>

namespace quorix::win {

namespace {

std::atomic<bool> g_ended{false};

}  // namespace

void EndModalLoopsForSession()
{
    g_ended = true;
    // Wakes a loop that waits for its next message.
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

bool ModalLoopsEndedForSession() { return g_ended; }

}  // namespace quorix::win
