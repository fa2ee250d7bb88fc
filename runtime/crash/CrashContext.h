#pragma once
// The per-thread crash context: every thread of the program registers itself
// by name first thing, records trace points as it goes and pushes scope
// records around risky steps, so that a crash report can say what each
// thread was doing.

#include "platform/win32/Types.h"

#include <cstdint>

class CrashScopeRecord;
struct CrashThreadRecord;

struct CrashTracePoint {
    const char* file;
    int32_t line;
};

struct CrashContext {
    static constexpr uint32_t kTraceCount = 16;

    const char* name;
    // A ring: the slot written is traceIndex modulo 16.
    CrashTracePoint traces[kTraceCount];
    uint32_t traceIndex;
    // The innermost scope record, null when none.
    CrashScopeRecord* scopeHead;
    // The thread's entry in the crash handler's thread list.
    CrashThreadRecord* threadRecord;
};

// Called with TRUE when a thread registers and FALSE when it unregisters; the
// crash handler sets it to keep its list of threads.
typedef void (*CrashThreadHook)(BOOL registering);

// Stores the name (which must outlive the thread's registration) in the
// calling thread's context and calls the thread hook with TRUE.
void CrashContext_RegisterThread(const char* name);

// Calls the thread hook with FALSE.
void CrashContext_UnregisterThread();

void CrashContext_SetThreadHook(CrashThreadHook hook);

// The calling thread's registered name, or null when it never registered.
const char* CrashContext_GetThreadName();

// The calling thread's context.
CrashContext& CrashContext_Get();

// Records the caller's source file and line in the calling thread's ring.
void CrashContext_Trace(const char* file = __builtin_FILE(), int line = __builtin_LINE());
