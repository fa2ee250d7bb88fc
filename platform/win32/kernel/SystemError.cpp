/*
 * Maps errno values to Win32 error codes, with a default for those not listed. The FailWith
 * functions store the mapped code as the last error and return FALSE, so a caller can return their
 * result directly; they must run before another call changes errno.
 */
#include "platform/win32/kernel/SystemError.h"

#include "platform/win32/kernel/Error.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case ELOOP:
        return ERROR_BAD_PATHNAME;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EIO:
        return ERROR_READ_FAULT;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

BOOL FailWithErrno()
{
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
}

// Only ENOENT with a path needs the folder check; other errors use the plain mapping.
DWORD Win32ErrorForPath(int error, const char* path)
{
    if (error != ENOENT || !path)
        return Win32ErrorFromErrno(error);
    std::string folder(path);
    const auto slash = folder.find_last_of('/');
    // A bare name lies in the current folder, so only the file can be missing.
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    // "/a/b.txt" leaves "/a"; for "/b.txt" the slash at 0 is kept, giving "/" and not an empty
    // path.
    folder.resize(slash == 0 ? 1 : slash);
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

BOOL FailWithErrnoForPath(const char* path)
{
    SetLastError(Win32ErrorForPath(errno, path));
    return FALSE;
}
