#pragma once
// Translation of this platform's errno values into the Win32 error codes
// that the player tests.

#include "platform/win32/Types.h"

DWORD Win32ErrorFromErrno(int error);

// Sets the last error from errno and returns FALSE, for the common
// "fail with the system's reason" exit.
BOOL FailWithErrno();

// ENOENT for a path says FILE_NOT_FOUND when its folder exists, else
// PATH_NOT_FOUND, as Win32 tells the two apart.
DWORD Win32ErrorForPath(int error, const char* path);
BOOL FailWithErrnoForPath(const char* path);
