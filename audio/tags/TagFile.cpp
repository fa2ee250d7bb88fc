#include "audio/tags/TagFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TagFile::TagFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(status.st_size);
}

TagFile::~TagFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t TagFile::ReadAt(uint64_t position, void* buffer, size_t bytes) const
{
    size_t done = 0;
    while (m_fd >= 0 && done < bytes) {
        const ssize_t got =
            ::pread(m_fd, static_cast<char*>(buffer) + done, bytes - done, static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}
