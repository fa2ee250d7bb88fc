/*
 * Holds the one process-wide host pointer in an atomic, without owning it.
 */
#include "runtime/tasks/TaskTimerHost.h"

#include <atomic>

namespace {

std::atomic<TaskTimerHost*> g_host{nullptr};

}  // namespace

TaskTimerHost* GetTaskTimerHost()
{
    return g_host.load();
}

void SetTaskTimerHost(TaskTimerHost* host)
{
    g_host.store(host);
}
