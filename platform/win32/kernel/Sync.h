#pragma once
// Kernel synchronisation: critical sections, events, mutexes (unnamed, and
// named across processes) and the waits on them.

#include "platform/win32/Types.h"

#include <pthread.h>

#define MAXIMUM_WAIT_OBJECTS 64

// Re-entrant on the owning thread, as the player relies on.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);

// Events are private to this process: a name is refused.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateEventA(attributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A named mutex is shared with every process of the user. When the name
// exists already, the handle is to that mutex, GetLastError() gives
// ERROR_ALREADY_EXISTS and the initial ownership is not granted.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    return CreateMutexA(attributes, initialOwner, name);
}
HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
inline HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenMutexA(desiredAccess, inheritHandle, name);
}
BOOL ReleaseMutex(HANDLE mutex);

#define SYNCHRONIZE 0x00100000u
#define MUTEX_ALL_ACCESS 0x001F0001u

// WAIT_OBJECT_0 + index, WAIT_TIMEOUT or WAIT_FAILED. A mutex whose owner
// died is handed on as WAIT_OBJECT_0.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Wakes every waiter to look at the objects again; for objects of other
// files (threads) whose state changes.
void NotifyWaiters();
