#include "platform/win32/window/CrashHold.h"

#include "platform/win32/window/WindowObject.h"

namespace quorix::win {

namespace {

std::atomic<uint64_t> g_nextSerial{1};
// The last serial made before the hold began; 0 while none holds.
std::atomic<uint64_t> g_heldUpTo{0};

}  // namespace

uint64_t NextSerial()
{
    return g_nextSerial.fetch_add(1);
}

bool HeldForCrash(uint64_t serial)
{
    const uint64_t heldUpTo = g_heldUpTo.load(std::memory_order_relaxed);
    return heldUpTo && serial <= heldUpTo;
}

CrashHold::CrashHold() : m_outer(g_heldUpTo.load())
{
    g_heldUpTo = g_nextSerial.load() - 1;
}

CrashHold::~CrashHold()
{
    g_heldUpTo = m_outer;
    // What was held may have a paint due that a loop has stopped looking for.
    PaintMayBeDue();
}

}  // namespace quorix::win
