#include "runtime/locks/MainThreadAway.h"

#include <condition_variable>
#include <mutex>

#include <unistd.h>

namespace {

// The main thread's way out and back through the lock also orders all it
// wrote before the call ahead of what the taker reads.
std::mutex g_lock;
std::condition_variable g_awayChanged;
int g_awayDepth = 0;
bool g_taken = false;

}  // namespace

MainThreadAway::MainThreadAway()
{
    {
        const std::lock_guard guard(g_lock);
        ++g_awayDepth;
    }
    g_awayChanged.notify_all();
}

MainThreadAway::~MainThreadAway()
{
    std::unique_lock guard(g_lock);
    if (g_taken) {
        guard.unlock();
        for (;;)
            pause();
    }
    --g_awayDepth;
}

bool MainThreadAway::TakeFiles(std::chrono::milliseconds wait)
{
    std::unique_lock guard(g_lock);
    if (!g_awayChanged.wait_for(guard, wait, [] { return g_awayDepth > 0; }))
        return false;
    g_taken = true;
    return true;
}
