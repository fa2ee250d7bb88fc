#include "platform/win32/window/SessionModal.h"

#include "platform/win32/window/Message.h"

#include <atomic>

namespace quorix::win {

namespace {

std::atomic<bool> g_sessionEnded{false};
std::atomic<bool> g_closed{false};

// Wakes a loop that waits for its next message.
void WakeLoops() { PostMessageA(nullptr, WM_NULL, 0, 0); }

}  // namespace

void EndModalLoopsForSession()
{
    g_sessionEnded = true;
    WakeLoops();
}

void EndModalLoopsForClose()
{
    g_closed = true;
    WakeLoops();
}

void BeginModalLoops() { g_closed = false; }

bool ModalLoopsEnded() { return g_sessionEnded || g_closed; }

}  // namespace quorix::win
