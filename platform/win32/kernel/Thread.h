#pragma once
// Threads, their handles and exit codes, priorities (best effort) and
// thread-local storage slots.

#include "platform/win32/kernel/KernelObject.h"
#include "platform/win32/Types.h"

#include <memory>

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define TLS_OUT_OF_INDEXES 0xFFFFFFFFu

// The handle is signalled when the thread has returned; its exit code is
// the routine's result. The thread starts at once unless CREATE_SUSPENDED.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetThreadId(HANDLE thread);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Pseudo handles: valid in the calling thread only, closing them does nothing.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();

// The calling thread as a kernel object, for DuplicateHandle of GetCurrentThread().
std::shared_ptr<KernelObject> CurrentThreadObject();

// Only a thread created suspended can be held and resumed here; another
// thread cannot be stopped from outside (ERROR_NOT_SUPPORTED, (DWORD)-1).
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);

// A thread cannot be killed safely from outside here (its locks and memory
// would be left behind): a running thread gives FALSE with
// ERROR_NOT_SUPPORTED, one that has returned already TRUE.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);

// Maps to the thread's nice value. Raising it needs a privilege this
// program usually lacks; the request is then kept and reported, not applied.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

void Sleep(DWORD milliseconds);

DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
