#pragma once
// Closing and duplicating kernel handles of this process.

#include "platform/win32/Types.h"

#define DUPLICATE_CLOSE_SOURCE 0x00000001u
#define DUPLICATE_SAME_ACCESS 0x00000002u

BOOL CloseHandle(HANDLE handle);

// Within this process only (both process handles GetCurrentProcess()).
// GetCurrentThread() duplicates into a real handle of the calling thread.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD desiredAccess,
                     BOOL inheritHandle, DWORD options);
