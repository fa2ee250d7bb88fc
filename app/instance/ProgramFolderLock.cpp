#include "app/instance/ProgramFolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ProgramFolderLock::~ProgramFolderLock()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool ProgramFolderLock::Take(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    // A lock of the process, not of the open file: a child forked before an
    // exec (a helper, a crash reporter) holds none of it.
    int result;
    do
        result = fcntl(fd, F_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    if (result != 0 && (errno == EAGAIN || errno == EACCES)) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
