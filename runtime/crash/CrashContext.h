#pragma once
// The per-thread crash context: every thread of the program registers itself
// by name first thing, so that a crash report can name the threads it stopped.

#include "platform/win32/Types.h"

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
