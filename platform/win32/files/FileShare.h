#pragma once
// Win32 share modes over open-file-description locks on bytes far past any
// real data. Every handle holds shared locks saying what it does (read,
// write) and what it denies others (read, write, delete); a new handle, or a
// delete or rename, checks the others' locks first. The locks belong to one
// open() each, so they work between handles of this process and, as far as
// advisory locks go, against our other processes.

#include "platform/win32/Types.h"

class FileShare {
public:
    // Checks the others' holds against this access and share mode, then
    // takes this handle's holds. False (ERROR_SHARING_VIOLATION) on conflict.
    static bool Acquire(int fd, DWORD desiredAccess, DWORD shareMode);
    // True when some open handle of the file at path refuses FILE_SHARE_DELETE.
    static bool IsDeleteDenied(const char* path);
    // True when another handle's LockFile range covers [offset, offset+length)
    // against reading (write false) or writing.
    static bool IsRangeLocked(int fd, int64_t offset, int64_t length, bool write);
};
