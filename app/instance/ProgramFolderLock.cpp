#include "app/instance/ProgramFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether this process may make and replace files in the file's folder.
bool FolderWritable(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

ProgramFolderLock::~ProgramFolderLock()
{
    if (m_fd >= 0)
        close(m_fd);
}

ProgramFolderLock::Outcome ProgramFolderLock::Take(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        // A file that is there but cannot be opened (a link, a folder, one of
        // another user) may be what another player holds, or keeps one from
        // holding anything: this start cannot know the folder is free.
        struct stat info {};
        if (error != EROFS && lstat(path.c_str(), &info) == 0 && FolderWritable(path)) {
            m_problem = std::strerror(error);
            return Outcome::Unusable;
        }
        return Outcome::Taken;
    }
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
        return Outcome::Held;
    }
    m_fd = fd;
    return Outcome::Taken;
}
