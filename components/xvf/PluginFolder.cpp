#include "components/xvf/PluginFolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

namespace {

constexpr const char* kOthersCanChange = "lies in a folder others can change";
// Far deeper than any real folder tree: a walk up that goes on longer has gone astray.
constexpr int kMaxDepth = 256;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool OwnedByUserOrRoot(const struct stat& status)
{
    return status.st_uid == getuid() || status.st_uid == 0;
}

// Code may be loaded only from what no one but the user (or root) can
// change: owned by one of them and writable by neither group nor others.
const char* UnsafeReason(const struct stat& status, bool folder)
{
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return folder ? "is not a folder" : "is not a regular file";
    if (!OwnedByUserOrRoot(status))
        return "belongs to another user";
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return "is writable by others";
    return nullptr;
}

// A folder above the one that holds the code may be one that everybody
// writes to only when it is sticky (as the temporary folder is): others can
// then neither rename nor remove what the user keeps in it.
bool SafeAbove(const struct stat& status)
{
    if (!UnsafeReason(status, true))
        return true;
    return S_ISDIR(status.st_mode) && OwnedByUserOrRoot(status) && (status.st_mode & S_ISVTX);
}

Descriptor OpenFolder(int at, const char* name)
{
    return Descriptor(openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        close(m_fd);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

std::string Descriptor::ProcPath() const
{
    return "/proc/self/fd/" + std::to_string(m_fd);
}

std::string Descriptor::RealPath() const
{
    char path[PATH_MAX];
    const ssize_t length = readlink(ProcPath().c_str(), path, sizeof path - 1);
    if (length <= 0 || path[0] != '/')
        return {};
    return std::string(path, static_cast<size_t>(length));
}

PluginFolder::PluginFolder(const std::string& programFolder)
{
    if (programFolder.empty() || stat(programFolder.c_str(), &m_program) != 0)
        return;
    Descriptor folder(open((programFolder + "/plugins").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return;
    m_path = folder.RealPath();
    struct stat status {};
    if (fstat(folder.Get(), &status) != 0)
        m_reason = "cannot be examined";
    else if (const char* reason = UnsafeReason(status, true))
        m_reason = reason;
    else
        m_reason = UnsafeChain(folder);
    if (!m_reason)
        m_folder = std::move(folder);
}

// Checks every folder above the given one, up to the program folder or the
// root, each reached through ".." of the one below it.
const char* PluginFolder::UnsafeChain(const Descriptor& folder) const
{
    struct stat status {};
    if (fstat(folder.Get(), &status) != 0)
        return "cannot be examined";
    Descriptor current = OpenFolder(folder.Get(), ".");
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (SameFile(status, m_program))
            return nullptr;
        Descriptor parent = OpenFolder(current.Get(), "..");
        struct stat above {};
        if (!parent.IsOpen() || fstat(parent.Get(), &above) != 0)
            return "cannot be examined";
        if (SameFile(above, status))
            return nullptr;  // the root
        if (!SafeAbove(above))
            return kOthersCanChange;
        current = std::move(parent);
        status = above;
    }
    return "cannot be examined";
}

std::vector<std::string> PluginFolder::Names(const char* pattern) const
{
    std::vector<std::string> names;
    const int listing = IsOpen() ? openat(m_folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            close(listing);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        if (fnmatch(pattern, entry->d_name, 0) == 0)
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

Descriptor PluginFolder::OpenFile(const std::string& name, const char** reason) const
{
    *reason = "cannot be examined";
    // Never blocks on a FIFO put in the file's place; what is not a regular file is refused below.
    Descriptor file(openat(m_folder.Get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    struct stat entry {};
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0 ||
        fstatat(m_folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    if ((*reason = UnsafeReason(status, false)))
        return {};
    if (!S_ISLNK(entry.st_mode)) {
        *reason = nullptr;
        return file;
    }
    // A link leads the check to the folder where the code really lies, and
    // from there upwards; the file must still be the one that lies there.
    const std::string real = file.RealPath();
    const size_t slash = real.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    const Descriptor home = OpenFolder(AT_FDCWD, slash == 0 ? "/" : real.substr(0, slash).c_str());
    struct stat there {};
    struct stat homeStatus {};
    if (!home.IsOpen() || fstatat(home.Get(), real.c_str() + slash + 1, &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(there, status) || fstat(home.Get(), &homeStatus) != 0)
        return {};
    if (UnsafeReason(homeStatus, true) || UnsafeChain(home)) {
        *reason = kOthersCanChange;
        return {};
    }
    *reason = nullptr;
    return file;
}
