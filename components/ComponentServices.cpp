/*
 * Keeps one process-wide pointer to the installed services and hands out a static fallback object
 * while it is null; the fallback's dialog call only logs the number of songs.
 */
#include "components/ComponentServices.h"

#include "runtime/log/DumpContext.h"

#include <atomic>

namespace {
ComponentServices g_none;
std::atomic<ComponentServices*> g_installed{nullptr};
}

void ComponentServices::RunSongInfoDialog(const std::vector<DWORD>& songIDs)
{
    DumpContext::Log(GDumpContext, "ComponentServices: no song information dialog for %zu songs", songIDs.size());
}

ComponentServices& GetComponentServices()
{
    // Loaded once into a local, so a change to null on another thread cannot fall between the test
    // and the use.
    ComponentServices* installed = g_installed.load();
    return installed ? *installed : g_none;
}

void SetComponentServices(ComponentServices* services)
{
    g_installed.store(services);
}
