#include "platform/win32/files/FileSave.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

FileSave::FileSave(std::string target) : m_target(std::move(target)), m_temporary(TemporaryName(m_target)) {}

FileSave::~FileSave()
{
    Discard();
}

std::string FileSave::TemporaryName(const std::string& target)
{
    return target + ".tmp";
}

bool FileSave::Open(mode_t mode)
{
    Discard();
    ::unlink(m_temporary.c_str());
    m_fd = ::open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    if (::fchmod(m_fd, mode & 07777) != 0) {
        Discard();
        return false;
    }
    return true;
}

bool FileSave::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(m_fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool FileSave::Commit()
{
    if (m_fd < 0)
        return false;
    // Another save of the same target may have taken the name meanwhile: its file is never renamed in.
    struct stat opened {}, named {};
    const bool ours = ::fstat(m_fd, &opened) == 0 && ::lstat(m_temporary.c_str(), &named) == 0 &&
                      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    const bool flushed = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!ours || !flushed || !closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        if (ours)
            ::unlink(m_temporary.c_str());
        return false;
    }
    if (!FolderFlushBatch::Defer(m_target))
        FlushFolderOf(m_target);
    return true;
}

void FileSave::Discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.c_str());
}

namespace {

thread_local FolderFlushBatch* t_batch = nullptr;

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void FlushFolderOf(const std::string& path) { FlushFolder(FolderOf(path)); }

FolderFlushBatch::FolderFlushBatch() : m_outer(t_batch) { t_batch = this; }

FolderFlushBatch::~FolderFlushBatch()
{
    t_batch = m_outer;
    for (const std::string& folder : m_folders)
        FlushFolder(folder);
}

bool FolderFlushBatch::Defer(const std::string& path)
{
    if (!t_batch)
        return false;
    t_batch->m_folders.insert(FolderOf(path));
    return true;
}

bool SaveWholeFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    struct stat existing {};
    FileSave save(path);
    return save.Open(::stat(path.c_str(), &existing) == 0 ? existing.st_mode : mode) &&
           save.Write(bytes.data(), bytes.size()) && save.Commit();
}
