/*
 * Keeps one atomic pointer to the installed windows, which it does not own, and answers with a
 * static null object while that pointer is empty.
 */
#include "app/ComponentWindows.h"

#include "app/NullComponentWindows.h"

#include <atomic>

namespace {

NullComponentWindows g_null;
std::atomic<ComponentWindows*> g_installed{nullptr};

}  // namespace

ComponentWindows& GetComponentWindows()
{
    // Loaded once, so that the null test and the dereference see the same pointer.
    ComponentWindows* installed = g_installed.load();
    return installed ? *installed : g_null;
}

void SetComponentWindows(ComponentWindows* windows)
{
    g_installed.store(windows);
}

bool HasComponentWindows()
{
    return g_installed.load() != nullptr;
}
