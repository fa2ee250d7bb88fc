#include "platform/win32/window/SessionModal.h"

#include "platform/win32/window/Message.h"

#include <atomic>

namespace quorix::win {

namespace {

std::atomic<bool> g_ended{false};
// Loops are numbered as they begin; those below the mark end.
std::atomic<uint64_t> g_nextLoop{0};
std::atomic<uint64_t> g_endedBelow{0};

// Wakes a loop that waits for its next message.
void WakeLoops() { PostMessageA(nullptr, WM_NULL, 0, 0); }

}  // namespace

void EndModalLoopsForSession()
{
    g_ended = true;
    WakeLoops();
}

bool ModalLoopsEndedForSession() { return g_ended; }

void EndOpenModalLoops()
{
    g_endedBelow = g_nextLoop.load();
    WakeLoops();
}

ModalLoopTicket::ModalLoopTicket() : m_number(g_nextLoop++) {}

bool ModalLoopTicket::Ended() const { return g_ended || m_number < g_endedBelow; }

}  // namespace quorix::win
