/*
 * Reads and replaces whole files through POSIX calls. Reading accepts only regular files and runs
 * to the end of the file; saving fills a temporary file first and renames it last, so the target
 * name holds either the old content or the complete new one.
 */
#include "runtime/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAllBytes(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write just continues from done; a write of 0 counts as failure, or the loop
        // might never end.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const CString& path, std::string& bytes)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A failed open leaves the caller's bytes alone; a later read error leaves a partial content,
    // so use them only on true.
    bytes.clear();
    if (ok)
        bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool WriteFileReplacing(const CString& path, const std::string& bytes, unsigned mode, bool keepExistingMode)
{
    if (path.IsEmpty())
        return false;
    const CString temporary = path + ".temp";
    struct stat existing {};
    const bool exists = ::stat(path, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return false;
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // fchmod sets the exact mode, which the umask would have narrowed in open. The fsync must
    // precede the rename, or a system crash could leave the new name on unwritten data.
    const bool written = ::fchmod(fd, exists && keepExistingMode ? (existing.st_mode & 07777) : mode) == 0 &&
                         WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary, path) != 0) {
        std::remove(temporary);
        return false;
    }
    return true;
}
