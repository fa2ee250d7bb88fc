#include "platform/win32/files/NamedLock.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

bool IsPrivateFolder(const std::string& folder)
{
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

std::string GetRuntimeFolder()
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        folder = std::string(runtime) + "/quorix";
    else
        folder = "/tmp/quorix-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
}

std::unique_ptr<NamedLock> NamedLock::Open(const char* kind, const char* name)
{
    const std::string escaped = EscapeName(name);
    if (escaped.empty() || escaped.size() > 200) {
        SetLastError(escaped.empty() ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    const std::string folder = GetRuntimeFolder();
    if (folder.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string file = std::string(kind) + "-" + escaped;
    const std::string path = folder + "/" + file;
    // The object's other resources are named for this runtime folder too, so
    // that a program with a runtime folder of its own never meets another's.
    struct stat place {};
    if (stat(folder.c_str(), &place) != 0) {
        FailWithErrno();
        return nullptr;
    }
    char identity[40];
    std::snprintf(identity, sizeof identity, "%llx.%llx-", static_cast<unsigned long long>(place.st_dev),
                  static_cast<unsigned long long>(place.st_ino));
    const std::string key = identity + file;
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
            return std::unique_ptr<NamedLock>(new NamedLock(fd, path, key, created));
        close(fd);
    }
}

NamedLock::~NamedLock()
{
    if (SetLock(m_fd, F_WRLCK, 0, false)) {
        if (m_cleanup)
            m_cleanup();
        unlink(m_path.c_str());
    }
    close(m_fd);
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
