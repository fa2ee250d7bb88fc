#pragma once
// A folder that no file can be made in while one lives, for any user: its
// write bits are taken away, and for root, who passes over them, it is made
// immutable as well. Holds() is false where neither works (root without the
// capability, a file system without the flag): the test then skips.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace quorix::test {

// Makes a file or folder immutable, or no longer; false where that cannot be
// done. Not even root can write what is immutable.
inline bool SetImmutable(const std::filesystem::path& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return set;
}

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        struct stat info {};
        ::stat(m_folder.c_str(), &info);
        m_mode = info.st_mode & 07777;
        ::chmod(m_folder.c_str(), m_mode & ~mode_t{0222});
        if (::geteuid() == 0)
            m_immutable = SetImmutable(m_folder, true);
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            SetImmutable(m_folder, false);
        ::chmod(m_folder.c_str(), m_mode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Holds() const { return Refusal() != 0; }
    // The system's error that making a file in it meets; 0 when one can be made.
    int Refusal() const
    {
        const std::string probe = (m_folder / ".probe").string();
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
        ::unlink(probe.c_str());
        return 0;
    }

private:
    std::filesystem::path m_folder;
    mode_t m_mode = 0;
    bool m_immutable = false;
};

}  // namespace quorix::test
