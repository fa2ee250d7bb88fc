#include "platform/win32/files/NamedLock.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names may hold any character; file names get a reversible escape.
std::string EscapeName(const char* name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// What keeps the folder from holding named objects; empty when it is private.
std::string FolderProblem(const std::string& folder)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return std::string("it cannot be made: ") + std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return "it is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return "it is no folder";
    if (info.st_uid != geteuid())
        return "it belongs to another user";
    if (info.st_mode & 077)
        return "it is open to other users";
    return {};
}

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache; empty without a home.
std::string CacheFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return cache;
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* user = getpwuid(geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && *home == '/' ? std::string(home) + "/.cache" : std::string();
}

// quorix/run in the user's cache folder, made private; empty when it cannot be.
std::string OwnRuntimeFolder()
{
    const std::string cache = CacheFolder();
    if (cache.empty())
        return {};
    mkdir(cache.c_str(), 0700);
    mkdir((cache + "/quorix").c_str(), 0700);
    const std::string folder = cache + "/quorix/run";
    mkdir(folder.c_str(), 0700);
    return FolderProblem(folder).empty() ? folder : std::string();
}

// The lock file of an object; empty, with the last error set, when the name
// is unusable or the runtime folder is not private.
std::string LockPath(const char* kind, const char* name)
{
    const std::string escaped = EscapeName(name);
    if (escaped.empty() || escaped.size() > 200) {
        SetLastError(escaped.empty() ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
        return {};
    }
    const std::string folder = GetRuntimeFolder();
    if (folder.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return folder + "/" + kind + "-" + escaped;
}

std::mutex g_liveLock;

}  // namespace

// Every lock this process holds. A child made by fork() shares their open
// file descriptions, and with them the locks: it closes its copies at once,
// so that a plug-in's child that lives on neither keeps an object alive nor
// holds it, once this process ended.
std::set<NamedLock*>& NamedLock::Live()
{
    static std::set<NamedLock*> locks;
    return locks;
}

void NamedLock::ForgetInForkedChild()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        pthread_atfork([] { g_liveLock.lock(); }, [] { g_liveLock.unlock(); },
                       [] {
                           for (NamedLock* lock : Live()) {
                               close(lock->m_fd);
                               lock->m_fd = -1;
                           }
                           g_liveLock.unlock();
                       });
    });
}

std::string GetRuntimeFolder(std::string* note)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        const std::string folder = std::string(runtime) + "/quorix";
        mkdir(folder.c_str(), 0700);
        const std::string problem = FolderProblem(folder);
        if (problem.empty())
            return folder;
        // Another user may have made it first where the runtime folder is
        // shared, or it was left open or put in the way: named objects then
        // live in a folder of our own. What is there stays as it is.
        const std::string own = OwnRuntimeFolder();
        if (note)
            *note = "'" + folder + "' is not private to this user (" + problem + "); " +
                    (own.empty() ? "no private folder could be made in its place" : "named objects live in '" + own + "' instead");
        return own;
    }
    return OwnRuntimeFolder();
}

bool NamedLock::WriteNote(const std::string& note)
{
    // Byte 0 and 1 carry the locks, which need no content: the note starts after them.
    return pwrite(m_fd, note.data(), note.size(), kNoteOffset) == static_cast<ssize_t>(note.size()) &&
           ftruncate(m_fd, static_cast<off_t>(kNoteOffset + note.size())) == 0;
}

std::string NamedLock::ReadNote() const
{
    char buffer[kNoteLimit];
    const ssize_t got = pread(m_fd, buffer, sizeof buffer, kNoteOffset);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

NamedLock::NamedLock(int fd, std::string path, bool created) : m_fd(fd), m_path(std::move(path)), m_created(created)
{
    ForgetInForkedChild();
    std::lock_guard guard(g_liveLock);
    Live().insert(this);
}

std::unique_ptr<NamedLock> NamedLock::Open(const char* kind, const char* name)
{
    const std::string path = LockPath(kind, name);
    if (path.empty())
        return nullptr;
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            FailWithErrno();
            return nullptr;
        }
        struct stat opened {};
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != geteuid()) {
            close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        const bool created = SetLock(fd, F_WRLCK, 0, false);
        if (!created)
            SetLock(fd, F_RDLCK, 0, true);
        // A last holder may have removed the file meanwhile: then the name
        // is free, and this lock is on a file nobody else will find.
        struct stat current {};
        if (stat(path.c_str(), &current) == 0 && current.st_ino == opened.st_ino && current.st_dev == opened.st_dev)
            return std::unique_ptr<NamedLock>(new NamedLock(fd, path, created));
        close(fd);
    }
}

bool NamedLock::IsHeld(const char* kind, const char* name)
{
    const std::string path = LockPath(kind, name);
    if (path.empty())
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_len = 1;
    const bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    close(fd);
    return held;
}

NamedLock::~NamedLock()
{
    {
        std::lock_guard guard(g_liveLock);
        Live().erase(this);
    }
    if (!m_left)
        LeaveIfLast();
    close(m_fd);
}

void NamedLock::LeaveIfLast()
{
    if (!SetLock(m_fd, F_WRLCK, 0, false))
        return;
    if (m_cleanup)
        m_cleanup();
    unlink(m_path.c_str());
}

void NamedLock::LeaveAllAtEnd()
{
    std::lock_guard guard(g_liveLock);
    for (NamedLock* lock : Live()) {
        if (!lock->m_cleanup)
            continue;
        lock->LeaveIfLast();
        lock->m_left = true;
    }
}

bool NamedLock::SetLock(int fd, short type, off_t offset, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    int result;
    do
        result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void NamedLock::Share()
{
    SetLock(m_fd, F_RDLCK, 0, false);  // a downgrade, which never conflicts
}

bool NamedLock::TryOwn()
{
    return SetLock(m_fd, F_WRLCK, 1, false);
}

void NamedLock::Disown()
{
    SetLock(m_fd, F_UNLCK, 1, false);
}
