/*
 * Opens a song by path or by duplicating a descriptor, then holds either a descriptor that the
 * destructor closes or the error that OpenFailure later puts into words.
 */
#include "audio/tags/TagFile.h"

#include "platform/win32/files/WholeFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

std::string SystemFailure(const char* doing, int error)
{
    return std::string("the system could not ") + doing + " it (" + std::system_category().message(error) + ")";
}

std::string BecauseSystemFailed(const char* doing, int error)
{
    return error == 0 ? std::string() : " because " + SystemFailure(doing, error);
}

std::string FileFailure(const char* doing, int error)
{
    return error == 0 ? "it is no regular file" : SystemFailure(doing, error);
}

// m_size and m_written must stay declared before m_fd: their default initializers run first, and
// would otherwise wipe what OpenRegularFile stored.
TagFile::TagFile(const char* path) : m_fd(OpenRegularFile(path, &m_size, &m_written))
{
    if (m_fd >= 0)
        return;
    // Taken before the stat below, which may overwrite errno.
    m_error = errno;
    // A FIFO or a device is refused here, not by the system; a folder is one the system would refuse too.
    struct stat named {};
    if (::stat(path, &named) == 0 && !S_ISREG(named.st_mode))
        m_error = S_ISDIR(named.st_mode) ? EISDIR : 0;
}

TagFile::TagFile(int fd) : m_fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0))
{
    struct stat info {};
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0) {
        m_size = static_cast<uint64_t>(info.st_size);
    } else {
        // Keeps the error of whichever call failed, fcntl or fstat, before close can change it.
        m_error = errno;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
}

std::string TagFile::OpenFailure() const
{
    return FileFailure("open", m_error);
}

TagFile::~TagFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t TagFile::ReadAt(uint64_t position, void* buffer, size_t bytes) const
{
    return ReadFileAt(m_fd, position, buffer, bytes);
}
