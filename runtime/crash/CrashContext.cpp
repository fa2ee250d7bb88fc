#include "runtime/crash/CrashContext.h"

#include <atomic>

namespace {

// Zero-initialised static TLS: safe to read from a signal handler.
thread_local CrashContext t_context;
std::atomic<CrashThreadHook> g_threadHook{nullptr};

// A thread that ends without unregistering must not stay in the crash
// handler's list with a context that no longer exists.
struct RegistrationGuard {
    bool registered = false;
    ~RegistrationGuard()
    {
        if (registered)
            CrashContext_UnregisterThread();
    }
};
thread_local RegistrationGuard t_registration;

}  // namespace

void CrashContext_RegisterThread(const char* name)
{
    t_context.name = name;
    t_registration.registered = true;
    if (CrashThreadHook hook = g_threadHook.load())
        hook(TRUE);
}

void CrashContext_UnregisterThread()
{
    t_registration.registered = false;
    if (CrashThreadHook hook = g_threadHook.load())
        hook(FALSE);
}

void CrashContext_SetThreadHook(CrashThreadHook hook)
{
    g_threadHook.store(hook);
}

const char* CrashContext_GetThreadName()
{
    return t_context.name;
}

CrashContext& CrashContext_Get()
{
    return t_context;
}

void CrashContext_Trace(const char* file, int line)
{
    CrashTracePoint& slot = t_context.traces[t_context.traceIndex % CrashContext::kTraceCount];
    slot.file = file;
    slot.line = line;
    ++t_context.traceIndex;
}
