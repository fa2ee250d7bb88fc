/*
 * Counts live hand-overs and keeps the first signal under one mutex, so Hold cannot interleave
 * with a hand-over ending or its line being taken.
 */
#include "app/instance/HandOverSignal.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
// The hand-overs under way (threads of a test may hand over at once).
int g_underWay = 0;
// Atomic because Held() reads it without the lock.
std::atomic<int> g_held{0};
bool g_taken = false;

}  // namespace

HandOverSignal::HandOverSignal()
{
    std::lock_guard guard(g_lock);
    ++g_underWay;
}

HandOverSignal::~HandOverSignal()
{
    std::lock_guard guard(g_lock);
    --g_underWay;
}

bool HandOverSignal::Hold(int signal)
{
    std::lock_guard guard(g_lock);
    if (g_underWay == 0 && !g_taken)
        return false;
    // The first signal stays: SIGTERM followed by SIGINT leaves SIGTERM here, though both calls
    // return true.
    if (g_held == 0)
        g_held = signal;
    return true;
}

void HandOverSignal::LineTaken()
{
    std::lock_guard guard(g_lock);
    g_taken = true;
}

bool HandOverSignal::WasLineTaken()
{
    std::lock_guard guard(g_lock);
    return g_taken;
}

int HandOverSignal::Held()
{
    return g_held;
}
