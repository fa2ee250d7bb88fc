/*
 * Implements the Win32 file calls on top of POSIX file descriptors. CreateFileA opens the path,
 * applies the access and sharing checks and stores a FileObject in the handle table; the other
 * calls look that object up by handle and work on its descriptor. The file position lives in the
 * descriptor, so reading, writing, seeking and SetEndOfFile all act on the same one. Byte-range
 * locks are kept twice, as a list in the object and as locks in the kernel. Failures come back as
 * FALSE or an invalid value, with the reason in the last error.
 */
#include "platform/win32/files/File.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileShare.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/kernel/SystemError.h"
#include "platform/win32/kernel/Time.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Owns the descriptor and closes it when the last reference goes. Each call holds a shared_ptr
// while it works, so the descriptor stays open until that call ends.
class FileObject : public KernelObject {
public:
    FileObject(int fd, DWORD access) : fd(fd), access(access) {}
    ~FileObject() override { close(fd); }

    const int fd;
    // The access the caller asked for, which the calls check themselves. The descriptor may allow
    // more, because CreateFileA tries read-write first.
    const DWORD access;
    // Guards locks; held from the overlap check until the list is updated.
    std::mutex locksGuard;
    std::vector<std::pair<int64_t, int64_t>> locks;  // this handle's LockFile ranges
};

std::shared_ptr<FileObject> GetFile(HANDLE handle)
{
    return HandleTable::Get<FileObject>(handle);
}

// Returns false in every case, so a failing call can set the error and return in one statement.
bool Denied(DWORD error)
{
    SetLastError(error);
    return false;
}

// open(2) with the disposition's rules; fd or -1 with the last error set.
int OpenWithDisposition(const char* path, int mode, DWORD disposition, mode_t createMode, bool& existed)
{
    // Tries to open first and creates only with O_EXCL, so existed is known for certain; O_CREAT
    // alone would not tell an old file from a new one. A file that appears between the two steps
    // sends the loop round again. Truncation is left to the caller.
    for (;;) {
        if (disposition == CREATE_NEW) {
            existed = false;
            // O_EXCL makes the existence check and the creation a single step, so two callers
            // cannot both create the file.
            const int fd = open(path, mode | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
            if (fd < 0)
                SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorForPath(errno, path));
            return fd;
        }
        int fd = open(path, mode | O_CLOEXEC);
        if (fd >= 0) {
            existed = true;
            return fd;
        }
        // Only a missing file under CREATE_ALWAYS or OPEN_ALWAYS goes on to be created; every
        // other failure is final.
        if (errno != ENOENT || disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
            FailWithErrnoForPath(path);
            return -1;
        }
        fd = open(path, mode | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0) {
            existed = false;
            return fd;
        }
        if (errno != EEXIST) {  // EEXIST: created by someone else meanwhile, open it
            FailWithErrnoForPath(path);
            return -1;
        }
    }
}

int64_t CurrentOffset(int fd)
{
    return lseek(fd, 0, SEEK_CUR);
}

bool Seek(const FileObject& file, int64_t distance, DWORD method, int64_t& position)
{
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        base = CurrentOffset(file.fd);
    } else if (method == FILE_END) {
        struct stat info {};
        if (fstat(file.fd, &info) != 0)
            return FailWithErrno();
        base = info.st_size;
    } else if (method != FILE_BEGIN) {
        return Denied(ERROR_INVALID_PARAMETER);
    }
    // Targets before the start are refused, while those past the end are allowed. With FILE_END, a
    // size of 100 and distance -10 give position 90.
    if (base + distance < 0)
        return Denied(ERROR_NEGATIVE_SEEK);
    position = lseek(file.fd, base + distance, SEEK_SET);
    return position >= 0 || FailWithErrno();
}

int64_t Combine(DWORD low, DWORD high)
{
    // The halves are joined unsigned and then read as signed: high 1 and low 5 give 4294967301,
    // and high 0xFFFFFFFF with low 0xFFFFFFF6 gives -10.
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE)
{
    if (!fileName || !*fileName || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Later checks test only GENERIC_READ and GENERIC_WRITE, so GENERIC_ALL is spelled out as
    // both.
    if (desiredAccess & GENERIC_ALL)
        desiredAccess |= GENERIC_READ | GENERIC_WRITE;
    const bool writes = desiredAccess & GENERIC_WRITE;
    const bool truncates = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    const mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    // Read-write where the file allows it, so that LockFile can take an
    // exclusive lock even on a handle opened for reading.
    bool existed = false;
    int fd = OpenWithDisposition(fileName, O_RDWR, creationDisposition, createMode, existed);
    // Falls back to read-only only if the caller did not ask to write and permissions were the
    // obstacle.
    if (fd < 0 && !writes && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT))
        fd = OpenWithDisposition(fileName, O_RDONLY, creationDisposition, createMode, existed);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;

    struct stat info {};
    fstat(fd, &info);
    // A missing owner write bit stands for the read-only attribute and is enforced even if the
    // system allowed the open. A file created just now with mode 0444 is exempt, so its creator
    // can still fill it through this handle.
    if (S_ISDIR(info.st_mode) || (existed && (writes || truncates) && !(info.st_mode & S_IWUSR))) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Sharing is settled before the truncation below, so an open that is refused leaves the
    // contents untouched. Only regular files take part.
    if (S_ISREG(info.st_mode) && !FileShare::Acquire(fd, desiredAccess, shareMode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (existed && truncates && ftruncate(fd, 0) != 0) {
        FailWithErrno();
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // From here the FileObject closes the descriptor; the failure paths above had to do it
    // themselves.
    HANDLE handle = HandleTable::Insert(std::make_shared<FileObject>(fd, desiredAccess));
    const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
    // The call succeeds either way; the last error tells callers of CREATE_ALWAYS and OPEN_ALWAYS
    // whether the file was already there. It is set last so that nothing overwrites it.
    SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && bytesToRead > 0))
        return Denied(ERROR_INVALID_PARAMETER);
    if (!(file->access & GENERIC_READ))
        return Denied(ERROR_ACCESS_DENIED);
    // Tests the range from the current position before any byte is transferred, so a locked range
    // fails the whole read.
    if (FileShare::IsRangeLocked(file->fd, CurrentOffset(file->fd), bytesToRead, false))
        return Denied(ERROR_LOCK_VIOLATION);
    DWORD total = 0;
    // read may return less than asked, so the loop continues until the buffer is full or the file
    // ends. At the end of the file the call succeeds with a count of 0.
    while (total < bytesToRead) {
        const ssize_t got = read(file->fd, static_cast<char*>(buffer) + total, bytesToRead - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FailWithErrno();
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && bytesToWrite > 0))
        return Denied(ERROR_INVALID_PARAMETER);
    if (!(file->access & GENERIC_WRITE))
        return Denied(ERROR_ACCESS_DENIED);
    if (FileShare::IsRangeLocked(file->fd, CurrentOffset(file->fd), bytesToWrite, true))
        return Denied(ERROR_LOCK_VIOLATION);
    DWORD total = 0;
    while (total < bytesToWrite) {
        const ssize_t put = write(file->fd, static_cast<const char*>(buffer) + total, bytesToWrite - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            // After a failure partway, the caller still learns how many bytes were written.
            if (bytesWritten)
                *bytesWritten = total;
            return FailWithErrno();
        }
        total += static_cast<DWORD>(put);
    }
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distanceToMove, LPLONG distanceToMoveHigh, DWORD moveMethod)
{
    auto file = GetFile(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit value, so -10 moves backwards. With one,
    // the low part is just the lower half of a 64-bit number.
    const int64_t distance = distanceToMoveHigh
                                 ? Combine(static_cast<DWORD>(distanceToMove), static_cast<DWORD>(*distanceToMoveHigh))
                                 : distanceToMove;
    int64_t position = 0;
    if (!Seek(*file, distance, moveMethod, position))
        return INVALID_SET_FILE_POINTER;
    if (distanceToMoveHigh)
        *distanceToMoveHigh = static_cast<LONG>(position >> 32);
    SetLastError(NO_ERROR);  // INVALID_SET_FILE_POINTER can be a valid low part
    return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distanceToMove, LARGE_INTEGER* newFilePointer, DWORD moveMethod)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    int64_t position = 0;
    if (!Seek(*file, distanceToMove.QuadPart, moveMethod, position))
        return FALSE;
    if (newFilePointer)
        newFilePointer->QuadPart = position;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD fileSizeHigh)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size))
        return INVALID_FILE_SIZE;
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
    // The low half of a valid size can equal INVALID_FILE_SIZE; a cleared last error lets the
    // caller tell the two apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size.QuadPart);
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* fileSize)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    struct stat info {};
    if (!fileSize || fstat(file->fd, &info) != 0)
        return Denied(ERROR_INVALID_PARAMETER);
    fileSize->QuadPart = info.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE handle)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    if (!(file->access & GENERIC_WRITE))
        return Denied(ERROR_ACCESS_DENIED);
    // Cuts the file at the current position, or extends it with zeros if the position lies past
    // the end.
    return ftruncate(file->fd, CurrentOffset(file->fd)) == 0 || FailWithErrno();
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    return fsync(file->fd) == 0 || FailWithErrno();
}

BOOL LockFile(HANDLE handle, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    const int64_t offset = Combine(offsetLow, offsetHigh);
    const int64_t length = Combine(bytesLow, bytesHigh);
    if (offset < 0 || length < 0)
        return Denied(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(file->locksGuard);
    // Kernel locks taken through one open file description do not conflict with each other, so
    // overlaps within this handle are found here. Ranges exclude their end: bytes 0 to 9 and a
    // lock starting at 10 do not collide.
    for (const auto& [start, size] : file->locks)
        if (offset < start + size && start < offset + length)
            return Denied(ERROR_LOCK_VIOLATION);
    // A zero length means "to the end" to fcntl; Win32 locks nothing then.
    if (length > 0) {
        struct flock lock {};
        // A write lock needs a descriptor open for writing; one that is read-only gets a shared
        // lock instead.
        lock.l_type = (fcntl(file->fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = offset;
        lock.l_len = length;
        // F_OFD_SETLK ties the lock to this open file rather than the process, so two handles in
        // one process can block each other. It fails at once instead of waiting.
        if (fcntl(file->fd, F_OFD_SETLK, &lock) != 0)
            return Denied(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : Win32ErrorFromErrno(errno));
    }
    // Zero-length ranges are recorded too, so that UnlockFile finds them.
    file->locks.emplace_back(offset, length);
    return TRUE;
}

BOOL UnlockFile(HANDLE handle, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    const std::pair<int64_t, int64_t> range(Combine(offsetLow, offsetHigh), Combine(bytesLow, bytesHigh));
    std::lock_guard guard(file->locksGuard);
    for (auto it = file->locks.begin(); it != file->locks.end(); ++it) {
        // Only the exact range given to LockFile can be released; unlocking 0 to 49 of a lock on 0
        // to 99 ends in ERROR_NOT_LOCKED.
        if (*it != range)
            continue;
        if (range.second > 0) {
            struct flock lock {};
            lock.l_type = F_UNLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = range.first;
            lock.l_len = range.second;
            fcntl(file->fd, F_OFD_SETLK, &lock);
        }
        file->locks.erase(it);
        return TRUE;
    }
    return Denied(ERROR_NOT_LOCKED);
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    // statx is used because fstat does not report a creation time on Linux.
    struct statx info {};
    if (statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return FailWithErrno();
    auto convert = [](const statx_timestamp& t) { return FileTimeFromTimespec(timespec{t.tv_sec, t.tv_nsec}); };
    // File systems that record no creation time get the last write time in its place.
    if (creationTime)
        *creationTime = convert((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
    if (lastAccessTime)
        *lastAccessTime = convert(info.stx_atime);
    if (lastWriteTime)
        *lastWriteTime = convert(info.stx_mtime);
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccessTime, const FILETIME* lastWriteTime)
{
    auto file = GetFile(handle);
    if (!file)
        return FALSE;
    // UTIME_OMIT leaves a time unchanged, so a null pointer keeps the existing value. The creation
    // time argument is ignored, as futimens sets only access and write times.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (lastAccessTime)
        times[0] = TimespecFromFileTime(*lastAccessTime);
    if (lastWriteTime)
        times[1] = TimespecFromFileTime(*lastWriteTime);
    return futimens(file->fd, times) == 0 || FailWithErrno();
}
