#include "runtime/crash/CrashContext.h"

#include <atomic>

namespace {

// Zero-initialised static TLS: safe to read from a signal handler.
thread_local CrashContext t_context;
std::atomic<CrashThreadHook> g_threadHook{nullptr};

}  // namespace

void CrashContext_RegisterThread(const char* name)
{
    t_context.name = name;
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
