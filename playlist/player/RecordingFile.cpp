#include "playlist/player/RecordingFile.h"

#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/WholeFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A recording replaced while it vanished gets these permission bits.
constexpr mode_t kReplacedFileMode = 0644;
// A new recording's, before the umask.
constexpr mode_t kNewFileMode = 0666;

int StartReplacing(const std::string& path, const void* data, size_t size, int& error)
{
    // Only a regular file is replaced; a link, a FIFO or a device at the name stays.
    struct stat old {};
    const bool existed = ::lstat(path.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return -1;
    FileSave save(path);
    const int fd = save.Open(existed ? old.st_mode : kReplacedFileMode) && save.Write(data, size)
                       ? save.CommitAndRelease()
                       : -1;
    if (fd < 0)
        error = save.Error();
    return fd;
}

int StartAppending(const std::string& path, const void* data, size_t size, int& error)
{
    const int fd = OpenRegularFileFor(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, kNewFileMode);
    if (fd >= 0 && WriteAllTo(fd, data, size))
        return fd;
    error = errno;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

}  // namespace

std::unique_ptr<RecordingFile> RecordingFile::Start(const std::string& path, bool replace, const void* data,
                                                    size_t size, int& error)
{
    error = 0;
    const int fd = replace ? StartReplacing(path, data, size, error) : StartAppending(path, data, size, error);
    if (fd >= 0)
        return std::unique_ptr<RecordingFile>(new RecordingFile(fd));
    // A name that holds no regular file is refused here, not by the system.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        error = 0;
    return nullptr;
}

RecordingFile::~RecordingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RecordingFile::Failed()
{
    if (m_error == 0)
        m_error = errno;
    return false;
}

bool RecordingFile::Write(const void* data, size_t size)
{
    if (m_fd < 0)
        return false;
    return WriteAllTo(m_fd, data, size) || Failed();
}

bool RecordingFile::Close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || Failed();
}
