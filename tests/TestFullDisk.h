#pragma once
// A disk that fills up for the tests: a small tmpfs mounted on a folder in a
// mount namespace of the calling thread's own, so that nothing outside the
// test sees it and it goes with the test whatever happens. Fill shrinks it
// to what it holds (and some room), so that the next write past that fails
// with ENOSPC as on a full disk. Needs the right to mount (CAP_SYS_ADMIN);
// Mounted says whether it was there.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace quorix::test {

class FullDisk {
public:
    explicit FullDisk(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        m_outside = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        std::filesystem::create_directories(m_folder);
        // Private first: a mount in a copy of a shared tree would show outside.
        m_mounted = m_outside >= 0 && ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m") == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        if (m_outside >= 0) {
            ::setns(m_outside, CLONE_NEWNS);
            ::close(m_outside);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // Leaves room for no more than room bytes (whole pages) beyond what the disk holds now.
    bool Fill(size_t room = 0)
    {
        struct statvfs disk {};
        if (::statvfs(m_folder.c_str(), &disk) != 0)
            return false;
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        const size_t used = static_cast<size_t>(disk.f_blocks - disk.f_bfree) * disk.f_frsize;
        const size_t size = std::max(page, (used + room + page - 1) / page * page);
        const std::string options = "size=" + std::to_string(size);
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }

    // Leaves no inode free: no file can be made, whatever room is left.
    bool FillInodes()
    {
        struct statvfs disk {};
        if (::statvfs(m_folder.c_str(), &disk) != 0)
            return false;
        const std::string options = "nr_inodes=" + std::to_string(disk.f_files - disk.f_ffree);
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }

private:
    std::filesystem::path m_folder;
    int m_outside = -1;
    bool m_mounted = false;
};

}  // namespace quorix::test
