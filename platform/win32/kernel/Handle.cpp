/*
 * Closes and duplicates handles by changing entries of the handle table. Objects are shared, so a
 * duplicate is a second entry for the same object.
 */
#include "platform/win32/kernel/Handle.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/kernel/Thread.h"

BOOL CloseHandle(HANDLE handle)
{
    if (handle == GetCurrentProcess() || handle == GetCurrentThread())
        return TRUE;
    if (!HandleTable::Remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD, BOOL,
                     DWORD options)
{
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto object = source == GetCurrentThread() ? CurrentThreadObject() : HandleTable::Find(source);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *target = HandleTable::Insert(std::move(object));
    // The source goes only after the new entry holds the object, so the object keeps a handle
    // throughout. On the failures above the source stays open, even with this option.
    if (options & DUPLICATE_CLOSE_SOURCE)
        CloseHandle(source);
    return TRUE;
}
