#include "platform/win32/files/FileSave.h"

#include "platform/win32/files/WholeFileRead.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/limits.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

thread_local FolderFlushBatch* t_batch = nullptr;

// A descriptor closed as it goes out of scope; -1 for none.
struct OpenFile {
    explicit OpenFile(int opened) : fd(opened) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    const int fd;
};

// A temporary file is made under a draft name, then named for its own inode
// (16 hex digits) after this mark: the clean-up takes only a file whose name
// gives its own inode, which a user's file (a copy, a backup, a restore) has not.
constexpr char kTemporaryMark[] = ".quorix-save-";
constexpr char kDraftMark[] = ".quorix-draft-";
constexpr size_t kInodeDigits = 16;
constexpr size_t kUniqueLength = 6;  // the XXXXXX of mkstemp
// Of the target's name, so that a temporary name stays within the 255 bytes a name may have.
constexpr size_t kNameKept = 200;

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// As many links as the system itself follows in one path before it calls it a loop.
constexpr int kMostLinks = 40;

// The file at the end of path's chain of symbolic links (a relative link
// counts from its own folder); the last name of a chain that ends at no file
// (a dangling link) is where the file is made. False with errno for a loop, a
// chain too long or a link that cannot be read.
bool FollowLinks(std::string& path)
{
    for (int followed = 0;; ++followed) {
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode))
            return true;
        if (followed == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        if (static_cast<size_t>(length) == target.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        target.resize(static_cast<size_t>(length));
        path = !target.empty() && target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
}

// ".<name><mark><ending>" beside path.
std::string BesideName(const std::string& path, const char* mark, const std::string& ending)
{
    return FolderOf(path) + "/." + NameOf(path).substr(0, kNameKept) + mark + ending;
}

// ".<name><mark>XXXXXX" beside path, created afresh; -1 on failure.
int CreateBeside(const std::string& path, const char* mark, std::string& created)
{
    created = BesideName(path, mark, std::string(kUniqueLength, 'X'));
    return mkostemp(created.data(), O_CLOEXEC);
}

std::string InodeDigits(ino_t inode)
{
    char digits[kInodeDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(inode));
    return digits;
}

// Gives the locked draft the name of a temporary file, never over another
// file; a file system that cannot rename without replacing takes a second
// link instead. Where neither can be done the draft keeps its name, which no
// clean-up takes.
void NameTemporary(const std::string& path, int fd, std::string& temporary)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return;
    const std::string named = BesideName(path, kTemporaryMark, InodeDigits(info.st_ino));
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) == 0) {
        temporary = named;
    } else if (errno == EINVAL && ::link(temporary.c_str(), named.c_str()) == 0) {
        ::unlink(temporary.c_str());
        temporary = named;
    }
}

// The inode a temporary file's name gives; nothing for any other name.
std::optional<ino_t> TemporaryInode(const std::string& name)
{
    const size_t mark = sizeof kTemporaryMark - 1;
    if (name.size() < 2 + mark + kInodeDigits || name[0] != '.')
        return std::nullopt;
    const size_t digits = name.size() - kInodeDigits;
    if (name.compare(digits - mark, mark, kTemporaryMark) != 0)
        return std::nullopt;
    for (size_t i = digits; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])) && (name[i] < 'a' || name[i] > 'f'))
            return std::nullopt;
    return static_cast<ino_t>(std::strtoull(name.c_str() + digits, nullptr, 16));
}

bool OlderThan(const struct stat& info, const timespec& when)
{
    return info.st_mtim.tv_sec < when.tv_sec ||
           (info.st_mtim.tv_sec == when.tv_sec && info.st_mtim.tv_nsec < when.tv_nsec);
}

// Removes the temporary files in folder that no living save holds and that are older than since.
void RemoveLeftTemporaries(const std::string& folder, const timespec& since)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::optional<ino_t> inode = TemporaryInode(entry->d_name);
        if (!inode)
            continue;
        const std::string path = folder + "/" + entry->d_name;
        const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {}, named {};
        // The file its name gives, with no other name; a living save holds its
        // lock; the name must still be the file that was locked.
        if (file.fd >= 0 && ::fstat(file.fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == *inode &&
            opened.st_nlink == 1 && OlderThan(opened, since) && ::flock(file.fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.c_str());
    }
}

void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the whole content of from over the start of to and cuts to there; flushes to.
bool CopyOver(int from, int to)
{
    if (::lseek(to, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(1 << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!WriteAllTo(to, buffer.data(), static_cast<size_t>(got)))
            return false;
        at += got;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool Unchanged(const struct stat& now, const struct stat& read)
{
    return SameFile(now, read) && now.st_size == read.st_size && now.st_mtim.tv_sec == read.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
}

// A target that the new file (opened) cannot take the place of without
// losing one of its names, its owner or its group gets the new content written over it.
bool WrittenInPlace(const struct stat& target, const struct stat& opened)
{
    return target.st_nlink > 1 || target.st_uid != opened.st_uid || target.st_gid != opened.st_gid;
}

// Why a save refuses a target of this kind: only a regular file is replaced
// and only a character device written into; a FIFO, a socket or a block
// device answers as a FIFO does a writer that will not wait for a reader.
int RefusalOf(mode_t kind) { return S_ISDIR(kind) ? EISDIR : ENXIO; }

// Whether the regular file at path (named) holds the very bytes of fd (opened): the sizes first.
bool HoldsTheSame(int fd, const struct stat& opened, const std::string& path, const struct stat& named)
{
    if (!S_ISREG(named.st_mode) || named.st_size != opened.st_size)
        return false;
    uint64_t size = 0;
    const OpenFile other(OpenRegularFile(path.c_str(), &size));
    struct stat found {};
    if (other.fd < 0 || ::fstat(other.fd, &found) != 0 || !SameFile(found, named) || size != uint64_t(opened.st_size))
        return false;
    constexpr size_t kPiece = 1 << 16;
    std::vector<char> ours(kPiece), theirs(kPiece);
    for (uint64_t at = 0; at < size; at += kPiece) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kPiece, size - at));
        if (ReadFileAt(fd, at, ours.data(), want) != want || ReadFileAt(other.fd, at, theirs.data(), want) != want ||
            std::memcmp(ours.data(), theirs.data(), want) != 0)
            return false;
    }
    return true;
}

// The extended attributes a file that takes from's place carries on: the
// user's own and the access list. False with errno when one cannot be read
// or given.
bool CopyAttributes(const std::string& from, int to)
{
    std::vector<char> names(XATTR_LIST_MAX), value(XATTR_SIZE_MAX);
    const ssize_t listed = ::llistxattr(from.c_str(), names.data(), names.size());
    if (listed < 0)
        return errno == ENOTSUP || errno == ENOENT;  // none kept there, or the file is gone
    for (const char* name = names.data(); name < names.data() + listed; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, "system.posix_acl_access") != 0)
            continue;
        const ssize_t size = ::lgetxattr(from.c_str(), name, value.data(), value.size());
        if (size < 0 && errno == ENODATA)
            continue;  // removed meanwhile
        if (size < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(size), 0) != 0)
            return false;
    }
    return true;
}

}  // namespace

FileSave::FileSave(std::string target) : m_target(std::move(target)) {}

FileSave::~FileSave()
{
    Discard();
}

bool FileSave::Open(mode_t mode)
{
    Discard();
    if (!FollowLinks(m_target)) {
        Failed();
        return false;
    }
    struct stat target {};
    const bool found = ::lstat(m_target.c_str(), &target) == 0;
    if (found && S_ISCHR(target.st_mode))
        return OpenDevice();
    if (found && !S_ISREG(target.st_mode)) {
        errno = RefusalOf(target.st_mode);
        Failed();
        return false;
    }
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (!FolderFlushBatch::Cleared(m_target))
        RemoveLeftTemporaries(FolderOf(m_target), now);
    m_fd = CreateBeside(m_target, kDraftMark, m_temporary);
    if (m_fd < 0) {
        Failed();
        return false;
    }
    // Held while the save lives: a save that is killed lets go of it.
    ::flock(m_fd, LOCK_EX);
    NameTemporary(m_target, m_fd, m_temporary);
    // The owner and group first: a change of owner clears the set-id bits.
    if (found && (target.st_uid != ::geteuid() || target.st_gid != ::getegid()))
        (void)::fchown(m_fd, target.st_uid, target.st_gid);  // else the file is written over in place
    m_mode = mode & 07777;
    if (::fchmod(m_fd, m_mode) != 0) {
        Failed();
        Discard();
        return false;
    }
    return true;
}

bool FileSave::OpenDevice()
{
    // Not waiting to open it, and never truncating: the name may hold a
    // regular file again by the time it is opened, and a device has nothing to cut.
    const int fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode))) {
        ::close(fd);
        errno = RefusalOf(opened.st_mode);
        Failed();
        return false;
    }
    // Written then as a shell's ">" writes it.
    if (fd < 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        Failed();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    m_device = true;
    return true;
}

void FileSave::ExpectTarget(const struct stat& read) { m_expected = read; }

bool FileSave::Write(const void* data, size_t size)
{
    if (m_fd < 0)
        return false;
    if (WriteAllTo(m_fd, data, size))
        return true;
    Failed();
    return false;
}

FilePtr FileSave::Stream(const char* mode)
{
    if (m_fd < 0)
        return FilePtr(nullptr, std::fclose);
    // Reads and seeks go to the descriptor; a failed write is all or nothing, and -1 ends stdio's retries.
    static const cookie_io_functions_t kThroughSave = {
        [](void* save, char* buffer, size_t size) { return ::read(static_cast<FileSave*>(save)->m_fd, buffer, size); },
        [](void* save, const char* buffer, size_t size) {
            return static_cast<FileSave*>(save)->Write(buffer, size) ? static_cast<ssize_t>(size) : ssize_t{-1};
        },
        [](void* save, off64_t* offset, int whence) {
            const off_t at = ::lseek(static_cast<FileSave*>(save)->m_fd, *offset, whence);
            if (at < 0)
                return -1;
            *offset = at;
            return 0;
        },
        nullptr,  // the descriptor stays the save's
    };
    return FilePtr(::fopencookie(this, mode, kThroughSave), std::fclose);
}

bool FileSave::Commit()
{
    if (m_fd < 0)
        return false;
    if (m_device)
        return CloseDevice();
    // Another process may have taken the name meanwhile: its file is never renamed in.
    struct stat opened {}, named {}, target {};
    if (::fstat(m_fd, &opened) != 0 || ::lstat(m_temporary.c_str(), &named) != 0 || !SameFile(opened, named)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    bool found = ::lstat(m_target.c_str(), &target) == 0;
    // What the target holds already stays as it is: its inode, time and attributes with it.
    if (found && (target.st_mode & 07777) == (opened.st_mode & 07777) && HoldsTheSame(m_fd, opened, m_target, target)) {
        Discard();
        return true;
    }
    // A new file in the target's place carries its attributes, and the mode asked.
    if (found && S_ISREG(target.st_mode) && !WrittenInPlace(target, opened) &&
        (!CopyAttributes(m_target, m_fd) || ::fchmod(m_fd, m_mode) != 0)) {
        Failed();
        Discard();
        return false;
    }
    if (::fsync(m_fd) != 0) {
        Failed();
        Discard();
        return false;
    }
    found = ::lstat(m_target.c_str(), &target) == 0;
    m_targetChanged = m_expected && !(found && Unchanged(target, *m_expected));
    if (m_targetChanged) {
        Discard();
        return false;
    }
    if (found && !S_ISREG(target.st_mode)) {
        errno = RefusalOf(target.st_mode);
        Failed();
        Discard();
        return false;
    }
    if (found && WrittenInPlace(target, opened)) {
        const bool replaced = ReplaceInPlace(target);
        Discard();
        return replaced;
    }
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Failed();
        ::unlink(m_temporary.c_str());
        return false;
    }
    if (!FolderFlushBatch::Defer(m_target))
        FlushFolderOf(m_target);
    return true;
}

bool FileSave::CloseDevice()
{
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) == 0)
        return true;
    Failed();
    return false;
}

int FileSave::CommitAndRelease()
{
    if (m_fd < 0 || (!m_device && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)) {
        if (m_fd >= 0)
            Failed();
        Discard();
        return -1;
    }
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool FileSave::ReplaceInPlace(const struct stat& target)
{
    const int fd = OpenRegularFileFor(m_target.c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0) {
        Failed();
        return false;
    }
    struct stat opened {};
    std::string backupName;
    int backup = -1;
    bool replaced = false;
    if (::fstat(fd, &opened) == 0 && SameFile(opened, target)) {
        backup = CreateBeside(m_target, ".quorix-backup-", backupName);
        // The old content on disk beside it first: a failure before the end puts it back.
        if (backup >= 0 && CopyOver(fd, backup)) {
            replaced = CopyOver(m_fd, fd);
            if (!replaced) {
                Failed();
                if (!CopyOver(backup, fd))
                    backupName.clear();  // the old content is only there now: the backup stays
            }
        } else {
            Failed();
        }
    }
    if (backup >= 0)
        ::close(backup);
    if (!backupName.empty())
        ::unlink(backupName.c_str());
    ::close(fd);
    return replaced;
}

void FileSave::Failed()
{
    if (m_error == 0)
        m_error = errno;
}

void FileSave::Discard()
{
    if (m_fd < 0)
        return;
    // Unlinked while still locked, so that no clean-up takes it for a left one first.
    if (!m_device)
        ::unlink(m_temporary.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_device = false;
}

bool WriteAllTo(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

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

bool FolderFlushBatch::Cleared(const std::string& path)
{
    return t_batch && !t_batch->m_cleared.insert(FolderOf(path)).second;
}

bool SaveWholeFile(const std::string& path, const std::string& bytes, mode_t mode, int* error)
{
    struct stat existing {};
    FileSave save(path);
    const bool saved = save.Open(::stat(path.c_str(), &existing) == 0 ? existing.st_mode : mode) &&
                       save.Write(bytes.data(), bytes.size()) && save.Commit();
    if (!saved && error)
        *error = save.Error();
    return saved;
}
