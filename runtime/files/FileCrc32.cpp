/*
 * Sums a file block by block through zlib, so memory use does not grow with its size; the
 * comparison treats a file that can not be opened as unequal.
 */
#include "runtime/files/FileCrc32.h"

#include "platform/win32/kernel/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

DWORD FileCrc32(const char* path, DWORD& crc)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Win32ErrorFromErrno(errno);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    uLong sum = crc32(0L, Z_NULL, 0);
    Bytef block[4096];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // A signal interrupted the read before any byte arrived; this is not the end.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        sum = crc32(sum, block, static_cast<uInt>(got));
    }
    ::close(fd);
    crc = static_cast<DWORD>(sum);
    return 0;
}

bool FileCrc32Equals(const char* path, DWORD expected)
{
    DWORD crc = 0;
    return FileCrc32(path, crc) == 0 && crc == expected;
}
