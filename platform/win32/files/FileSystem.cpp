/*
 * Provides the Win32 file and folder calls on top of POSIX ones, with failures reported as a Win32
 * last error. Delete, move and copy apply the read-only and share-mode refusals themselves before
 * they change a name, because POSIX rename and unlink would not. MoveFileA goes through
 * MoveFileExA, which falls back to CopyFileA and an unlink when the two names lie on different
 * file systems. CopyFileA does its checks first and leaves the writing to CopyInto. The remaining
 * calls report attributes, paths and temporary names.
 */
#include "platform/win32/files/FileSystem.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/FileShare.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/files/Path.h"
#include "platform/win32/files/WholeFileRead.h"
#include "platform/win32/files/StringOut.h"
#include "platform/win32/kernel/SystemError.h"
#include "platform/win32/kernel/Time.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The owner's write bit alone decides, whatever the group and others may do. Folders and devices
// do not count as read-only.
bool IsReadOnly(const struct stat& info)
{
    return S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR);
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "name" gives ".", "/name" gives "/" and "/a/name" gives "/a", so the result can be joined with a
// further slash.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies the open source into a fresh temporary file beside target, then
// renames it into place, so that target is never seen half-written.
BOOL CopyInto(int source, const struct stat& sourceInfo, const std::string& target, bool failIfExists)
{
    // The temporary file has to be in the target's folder, since rename cannot cross file systems.
    // mkostemp fills in the X's in place, so this string then holds the real name.
    std::string temporary = FolderOf(target) + "/." + BaseName(target) + ".XXXXXX";
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return FailWithErrnoForPath(target.c_str());
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the source and leaves ok true; a negative count is a read error.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // write may take less than it was given, so done advances by what was accepted. An
        // interrupted write leaves done alone and is tried again.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                ok = false;
            else if (put > 0)
                done += put;
        }
        if (!ok)
            break;
    }
    const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    // The times are set after the last write, which would otherwise move the modification time.
    // The content is flushed before the rename, so the target's name does not come to stand for
    // data that is not yet on disk. The chain stops at the first failure, whose errno is kept
    // below before close can change it.
    ok = ok && fchmod(out, sourceInfo.st_mode & 07777) == 0 && futimens(out, times) == 0 && fdatasync(out) == 0;
    const int savedErrno = errno;
    close(out);
    if (ok) {
        // RENAME_NOREPLACE joins the existence check and the rename in one step, so a target made
        // since the caller looked gives EEXIST and is not overwritten.
        const int renamed = failIfExists ? renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE)
                                         : rename(temporary.c_str(), target.c_str());
        if (renamed == 0)
            return TRUE;
    }
    // With ok still true it was the rename that failed, so errno is current; it is read before
    // unlink can change it.
    const int error = ok ? errno : savedErrno;
    unlink(temporary.c_str());
    return Fail(error == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorForPath(error, target.c_str()));
}

// Handles regular files; folders and symbolic links are refused with ERROR_NOT_SAME_DEVICE. The
// source is unlinked after the copy is complete, so a failed copy loses nothing, while a failed
// unlink returns FALSE with both files present.
BOOL MoveAcrossFileSystems(LPCSTR source, LPCSTR target, bool replace)
{
    struct stat info {};
    if (lstat(source, &info) != 0 || !S_ISREG(info.st_mode))
        return Fail(ERROR_NOT_SAME_DEVICE);
    if (!CopyFileA(source, target, !replace))
        return FALSE;
    if (unlink(source) != 0)
        return FailWithErrno();
    return TRUE;
}

}  // namespace

// FILE_ATTRIBUTE_NORMAL stands alone, for a file with no other attribute. A leading dot means
// hidden, except for "." and "..": ".profile" with mode 0444 is both hidden and read-only.
DWORD FileAttributesFromStat(const struct stat& info, const std::string& name)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(info))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    struct stat info {};
    if (!fileName || stat(fileName, &info) != 0) {
        FailWithErrnoForPath(fileName);
        return INVALID_FILE_ATTRIBUTES;
    }
    return FileAttributesFromStat(info, BaseName(fileName));
}

BOOL GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    if (!fileName || level != GetFileExInfoStandard || !information)
        return Fail(ERROR_INVALID_PARAMETER);
    // statx is used because struct stat has no creation time. The mask tells whether the file
    // system supplied one; without it the modification time stands in.
    struct statx info {};
    if (statx(AT_FDCWD, fileName, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return FailWithErrnoForPath(fileName);
    // FileAttributesFromStat reads nothing but st_mode, so the other fields can stay zero.
    struct stat basic {};
    basic.st_mode = info.stx_mode;
    auto convert = [](const statx_timestamp& t) { return FileTimeFromTimespec(timespec{t.tv_sec, t.tv_nsec}); };
    auto* data = static_cast<LPWIN32_FILE_ATTRIBUTE_DATA>(information);
    data->dwFileAttributes = FileAttributesFromStat(basic, BaseName(fileName));
    data->ftCreationTime = convert((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
    data->ftLastAccessTime = convert(info.stx_atime);
    data->ftLastWriteTime = convert(info.stx_mtime);
    const uint64_t size = S_ISDIR(info.stx_mode) ? 0 : info.stx_size;
    // The size is split into two 32-bit halves: 5 GiB (0x140000000) gives high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

// FILE_ATTRIBUTE_READONLY is the one attribute acted on; others are ignored, and anything but a
// regular file succeeds unchanged. Setting it clears all three write bits, clearing it restores
// just the owner's: 0664 becomes 0444, then 0644.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes)
{
    struct stat info {};
    if (!fileName || stat(fileName, &info) != 0)
        return FailWithErrnoForPath(fileName);
    if (!S_ISREG(info.st_mode))
        return TRUE;
    const mode_t mode = (fileAttributes & FILE_ATTRIBUTE_READONLY) ? (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                                   : (info.st_mode | S_IWUSR);
    return chmod(fileName, mode & 07777) == 0 || FailWithErrno();
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES)
{
    if (!pathName || !*pathName)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (mkdir(pathName, 0777) == 0)
        return TRUE;
    // ENOENT from mkdir means that a parent folder is missing, hence the path error and not a file
    // one.
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
}

BOOL RemoveDirectoryA(LPCSTR pathName)
{
    if (!pathName || !*pathName)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (rmdir(pathName) == 0)
        return TRUE;
    // POSIX lets rmdir report a folder with entries by either errno.
    if (errno == ENOTEMPTY || errno == EEXIST)
        return Fail(ERROR_DIR_NOT_EMPTY);
    // ENOTDIR has two causes. If stat succeeds, the path itself names something that is not a
    // folder; if it fails, a component before the last is not one.
    if (errno == ENOTDIR) {
        struct stat info {};
        return Fail(stat(pathName, &info) == 0 ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
    }
    return FailWithErrnoForPath(pathName);
}

// lstat judges a symbolic link itself, so a dangling link can be deleted and its target is left
// alone. The read-only test is needed because unlink asks for permission on the folder, not on the
// file.
BOOL DeleteFileA(LPCSTR fileName)
{
    struct stat info {};
    if (!fileName || lstat(fileName, &info) != 0)
        return FailWithErrnoForPath(fileName);
    if (S_ISDIR(info.st_mode) || IsReadOnly(info))
        return Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(info.st_mode) && FileShare::IsDeleteDenied(fileName))
        return Fail(ERROR_SHARING_VIOLATION);
    return unlink(fileName) == 0 || FailWithErrnoForPath(fileName);
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

// Refusals come first, then the rename, then the fallbacks, which are picked by the errno of the
// last attempt. Both names are examined with lstat, so a symbolic link is moved as a link.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    struct stat source {};
    if (!existingFileName || !newFileName || lstat(existingFileName, &source) != 0)
        return FailWithErrnoForPath(existingFileName);
    if (S_ISREG(source.st_mode) && FileShare::IsDeleteDenied(existingFileName))
        return Fail(ERROR_SHARING_VIOLATION);
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    struct stat target {};
    // With replacement allowed, rename would silently take the place of a read-only or
    // share-protected file, so those are turned away here.
    if (lstat(newFileName, &target) == 0) {
        if (!replace)
            return Fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(target.st_mode) || IsReadOnly(target))
            return Fail(ERROR_ACCESS_DENIED);
        if (FileShare::IsDeleteDenied(newFileName))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    // The lstat above can be out of date by now; RENAME_NOREPLACE still refuses a target that has
    // appeared since, and the EEXIST it gives is mapped below.
    int result = replace ? rename(existingFileName, newFileName)
                         : renameat2(AT_FDCWD, existingFileName, AT_FDCWD, newFileName, RENAME_NOREPLACE);
    if (result != 0 && !replace && errno == EINVAL && S_ISREG(source.st_mode)) {
        // A file system without RENAME_NOREPLACE: a hard link never replaces.
        result = link(existingFileName, newFileName);
        if (result == 0)
            unlink(existingFileName);
    }
    if (result == 0) {
        if (flags & MOVEFILE_WRITE_THROUGH)
            FlushFolderOf(newFileName);
        return TRUE;
    }
    if (errno == EEXIST)
        return Fail(ERROR_ALREADY_EXISTS);
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED))
        return MoveAcrossFileSystems(existingFileName, newFileName, replace);
    // The source was found by lstat a moment ago, so ENOENT is put down to the new name, such as a
    // missing target folder.
    return FailWithErrnoForPath(errno == ENOENT ? newFileName : existingFileName);
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    if (!existingFileName || !newFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    // Only a regular file is copied, and opening it never waits (a FIFO).
    uint64_t size = 0;
    const int source = OpenRegularFile(existingFileName, &size);
    if (source < 0)
        return errno == EINVAL ? Fail(ERROR_ACCESS_DENIED) : FailWithErrnoForPath(existingFileName);
    // This handle is opened just to have the share modes of other handles checked: it asks to read
    // and does not share writing, so a file open for writing elsewhere is refused. The copy itself
    // reads through source.
    HANDLE probe = CreateFileA(existingFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                               OPEN_EXISTING, 0, NULL);
    if (probe == INVALID_HANDLE_VALUE) {
        close(source);
        return FALSE;
    }
    CloseHandle(probe);
    struct stat target {};
    // The refusal is noted and not returned at once, so that both outcomes pass the single close
    // of source below. An existing target is reported before its attributes are looked at.
    DWORD refused = ERROR_SUCCESS;
    if (stat(newFileName, &target) == 0) {
        if (failIfExists)
            refused = ERROR_FILE_EXISTS;
        else if (S_ISDIR(target.st_mode) || IsReadOnly(target))
            refused = ERROR_ACCESS_DENIED;
        else if (FileShare::IsDeleteDenied(newFileName))
            refused = ERROR_SHARING_VIOLATION;
    }
    struct stat sourceInfo {};
    fstat(source, &sourceInfo);
    const BOOL copied = refused == ERROR_SUCCESS ? CopyInto(source, sourceInfo, newFileName, failIfExists != FALSE)
                                                 : Fail(refused);
    close(source);
    return copied;
}

// TMPDIR counts only when it is an absolute path; unset, empty or relative values give "/tmp". The
// result ends in a slash, as Win32 callers append a file name directly.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder == '/' ? folder : "/tmp";
    if (path.back() != '/')
        path += '/';
    return CopyStringOut(path, buffer, bufferLength);
}

// Names are the folder, up to three characters of the prefix, a 16-bit number in hex and ".tmp". A
// nonzero unique just composes the name and creates no file; zero searches for a free name and
// leaves an empty file there to claim it. tempFileName must have room for MAX_PATH characters.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName)
{
    struct stat info {};
    if (!pathName || !tempFileName || stat(pathName, &info) != 0 || !S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string base = pathName;
    if (base.empty() || base.back() != '/')
        base += '/';
    base += std::string(prefixString ? prefixString : "").substr(0, 3);
    auto nameFor = [&](UINT number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%X.tmp", number & 0xFFFF);
        return base + suffix;
    };
    // Tested with the longest number, so every name composed below fits in MAX_PATH with its
    // terminator.
    if (nameFor(0xFFFF).size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (unique != 0) {
        const std::string name = nameFor(unique);
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        // The low 16 bits are returned, matching the name: 0x12345 gives "2345.tmp" and 0x2345.
        return unique & 0xFFFF;
    }
    // Start where another process is unlikely to, and walk all 65535 names.
    const UINT start = static_cast<UINT>(getpid() ^ static_cast<UINT>(time(nullptr)));
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // The remainder plus one lies in 1 to 65535, which leaves 0 free to mean failure.
        const UINT number = (start + i) % 0xFFFF + 1;
        const std::string name = nameFor(number);
        // O_EXCL makes the test and the creation one step, so two processes cannot claim the same
        // name. EEXIST moves on to the next number; any other error ends the search.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            std::memcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            FailWithErrno();
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path = fileName;
    if (path[0] != '/') {
        char current[4096];
        if (!getcwd(current, sizeof current)) {
            FailWithErrno();
            return 0;
        }
        path = std::string(current) + "/" + path;
    }
    path = CanonicalPath(path);
    const DWORD result = CopyStringOut(path, buffer, bufferLength);
    // A result below bufferLength means that the path fitted; otherwise *filePart is left
    // untouched. For "/tmp/x" the last slash is at 4, so it points at buffer + 5; a path that ends
    // in a slash has no file part and gives NULL.
    if (filePart && result < bufferLength) {
        const auto slash = path.find_last_of('/');
        *filePart = slash + 1 < path.size() ? buffer + slash + 1 : NULL;
    }
    return result;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    // A current folder whose path does not fit in this buffer makes getcwd fail, and the call
    // returns 0.
    char current[4096];
    if (!getcwd(current, sizeof current)) {
        FailWithErrno();
        return 0;
    }
    return CopyStringOut(current, buffer, bufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR pathName)
{
    // chdir acts on the whole process, so relative names used by other threads, and by
    // GetFullPathNameA, resolve from the new folder at once.
    if (!pathName || chdir(pathName) != 0)
        return FailWithErrnoForPath(pathName);
    return TRUE;
}
