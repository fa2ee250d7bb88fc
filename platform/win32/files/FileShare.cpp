/*
 * Turns share modes into one-byte record locks just below the top of the off_t range. Acquire
 * probes the bytes that would contradict the new handle and, when none is held, takes shared locks
 * on its own bytes; IsDeleteDenied probes the delete byte through a short-lived descriptor.
 * IsRangeLocked asks about real data and stops short of the share bytes.
 */
#include "platform/win32/files/FileShare.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/File.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr off_t kBase = 0x7FFFFFFFFFFFF000LL;
enum : off_t { kHasRead, kHasWrite, kDeniesRead, kDeniesWrite, kDeniesDelete };

// The kernel overwrites probe with a lock that would conflict, or sets l_type to F_UNLCK when
// there is none. Locks of fd's own open file description do not conflict, and a failed query
// counts as not held.
bool HeldByOthers(int fd, off_t offset, off_t length, short type)
{
    struct flock probe {};
    probe.l_type = type;
    probe.l_whence = SEEK_SET;
    probe.l_start = offset;
    probe.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

void Hold(int fd, off_t which)
{
    // A read lock lets many handles hold the same byte at once, while the F_WRLCK probes still see
    // each of them.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kBase + which;
    lock.l_len = 1;
    // A write-only descriptor cannot hold a read lock; such a handle then
    // simply does not announce itself.
    fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

bool FileShare::Acquire(int fd, DWORD desiredAccess, DWORD shareMode)
{
    const bool reads = desiredAccess & GENERIC_READ;
    const bool writes = desiredAccess & GENERIC_WRITE;
    const bool deniesRead = !(shareMode & FILE_SHARE_READ);
    const bool deniesWrite = !(shareMode & FILE_SHARE_WRITE);
    const bool deniesDelete = !(shareMode & FILE_SHARE_DELETE);

    // Each access is checked against the matching denial and each denial against the matching
    // access. Opening for reading with FILE_SHARE_READ alone probes kDeniesRead and kHasWrite, so
    // an existing writer refuses it.
    const bool conflict = (reads && HeldByOthers(fd, kBase + kDeniesRead, 1, F_WRLCK)) ||
                          (writes && HeldByOthers(fd, kBase + kDeniesWrite, 1, F_WRLCK)) ||
                          (deniesRead && HeldByOthers(fd, kBase + kHasRead, 1, F_WRLCK)) ||
                          (deniesWrite && HeldByOthers(fd, kBase + kHasWrite, 1, F_WRLCK));
    if (conflict) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    if (reads)
        Hold(fd, kHasRead);
    if (writes)
        Hold(fd, kHasWrite);
    if (deniesRead)
        Hold(fd, kDeniesRead);
    if (deniesWrite)
        Hold(fd, kDeniesWrite);
    if (deniesDelete)
        Hold(fd, kDeniesDelete);
    return true;
}

bool FileShare::IsDeleteDenied(const char* path)
{
    // O_NONBLOCK keeps a FIFO from stalling the check, and O_NOFOLLOW makes a symbolic link fail
    // to open, which reports false.
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool denied = HeldByOthers(fd, kBase + kDeniesDelete, 1, F_WRLCK);
    close(fd);
    return denied;
}

bool FileShare::IsRangeLocked(int fd, int64_t offset, int64_t length, bool write)
{
    // A zero l_len would mean "to the end of the range" to fcntl and would take in the share
    // bytes.
    if (length <= 0 || offset >= kBase)
        return false;
    // Clipping keeps share holds from passing for range locks: 20 bytes starting at kBase - 10
    // become 10.
    if (offset + length > kBase)
        length = kBase - offset;
    return HeldByOthers(fd, offset, length, write ? F_WRLCK : F_RDLCK);
}
