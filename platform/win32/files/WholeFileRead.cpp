/*
 * Every open goes through one helper, which opens first and then asks the descriptor what it is,
 * so the check and the later reads concern the same file even if the path is replaced in between.
 * The two opening functions hand the descriptor to the caller, who must close it, while the two
 * path readers close their own. RegularFileName holds its descriptor for the life of the object.
 */
#include "platform/win32/files/WholeFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor and its status, taken once: an open file is asked only once what it is.
int OpenRegular(const char* path, int flags, mode_t createMode, struct stat& status)
{
    // Not blocking: opening a FIFO waits for the other end.
    const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, createMode);
    if (fd < 0)
        return -1;
    // A folder or a device has no size to trust, and a FIFO no end.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself; ReadFileInPieces reads errno once this
        // has returned.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace

int OpenRegularFile(const char* path, uint64_t* size, timespec* written)
{
    struct stat status {};
    const int fd = OpenRegular(path, O_RDONLY, 0, status);
    if (fd >= 0) {
        *size = static_cast<uint64_t>(status.st_size);
        if (written)
            *written = status.st_mtim;
    }
    return fd;
}

int OpenRegularFileFor(const char* path, int flags, mode_t createMode)
{
    struct stat status {};
    return OpenRegular(path, flags, createMode, status);
}

size_t ReadFileAt(int fd, uint64_t position, void* buffer, size_t bytes)
{
    size_t done = 0;
    while (fd >= 0 && done < bytes) {
        const ssize_t got =
            ::pread(fd, static_cast<char*>(buffer) + done, bytes - done, static_cast<off_t>(position + done));
        // A signal before any byte arrived is no failure, so the same range is asked for again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, uint64_t limit)
{
    bytes.clear();
    uint64_t size = 0;
    const int fd = OpenRegularFile(path.c_str(), &size);
    if (fd < 0)
        return false;
    bool ok = size <= limit;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            // A read of 0 here means the file shrank after its size was taken, which counts as a
            // failure, not as a shorter file.
            ok = got > 0;
            if (ok)
                done += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool ReadFileInPieces(const std::string& path, size_t pieceBytes, const std::function<bool(std::string_view)>& take,
                      int* error)
{
    // Zeroed because st_mode is looked at below even when open failed and fstat never ran.
    struct stat status {};
    const int fd = OpenRegular(path.c_str(), O_RDONLY, 0, status);
    if (fd < 0) {
        // The status is known only of what opened: what opened and was refused is no regular file.
        if (error)
            *error = status.st_mode != 0 && !S_ISREG(status.st_mode) ? 0 : errno;
        return false;
    }
    std::string piece(pieceBytes, '\0');
    int failure = 0;
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = errno;
        // A take that returns false ends the reading without a failure, so the result is still
        // true.
        if (got <= 0 || !take(std::string_view(piece.data(), static_cast<size_t>(got))))
            break;
    }
    ::close(fd);
    if (failure != 0 && error)
        *error = failure;
    return failure == 0;
}

RegularFileName::RegularFileName(const char* path)
{
    uint64_t size = 0;
    m_fd = OpenRegularFile(path, &size);
    if (m_fd >= 0)
        m_name = "/proc/self/fd/" + std::to_string(m_fd);
}

// Name() stops leading to the file once the descriptor is closed, so a library must have opened it
// by name before this runs.
RegularFileName::~RegularFileName()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
