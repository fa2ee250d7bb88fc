#include "app/instance/HandOverSignal.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
// The hand-overs under way (threads of a test may hand over at once).
int g_underWay = 0;
std::atomic<int> g_held{0};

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
    if (g_underWay == 0 || g_held != 0)
        return false;
    g_held = signal;
    return true;
}

int HandOverSignal::Held()
{
    return g_held;
}
