#include "runtime/crash/CrashContext.h"

#include <atomic>

namespace {

thread_local const char* t_threadName = nullptr;
std::atomic<CrashThreadHook> g_threadHook{nullptr};

}  // namespace

void CrashContext_RegisterThread(const char* name)
{
    t_threadName = name;
    if (CrashThreadHook hook = g_threadHook.load())
        hook(TRUE);
}

void CrashContext_UnregisterThread()
{
    if (CrashThreadHook hook = g_threadHook.load())
        hook(FALSE);
}

void CrashContext_SetThreadHook(CrashThreadHook hook)
{
    g_threadHook.store(hook);
}

const char* CrashContext_GetThreadName()
{
    return t_threadName;
}
