/*
 * Tests files and folders, checks whether a folder can be written to, and cuts, joins and compares
 * paths. The functions that give a path's folder or file name first ask DirectoryExists, so their
 * result depends on what is on disk at the time of the call, while the extension and title
 * functions work on the text alone. The writable check runs in two stages, mount first and probe
 * file second, and both report a plain errno with 0 for success.
 */
#include "runtime/files/PathUtils.h"

#include "platform/win32/files/FileSystem.h"
#include "platform/win32/files/Path.h"
#include "runtime/SystemVersion.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The shell's path tests exist from version 4.71 on.
bool ShellPathTestsAvailable()
{
    return GetShlwapiVersion() >= 4.71f;
}

constexpr long kUdfSuperMagic = 0x15013346;

// 0 when files may be made on the folder's mount, else the system's error
// that says why not (a CD file system counts as mounted read-only).
int MountRefusal(const char* folder)
{
    // The first call that fails ends the condition, so errno is still the one that call set.
    struct statvfs volume {};
    struct statfs filesystem {};
    if (statvfs(folder, &volume) != 0 || statfs(folder, &filesystem) != 0)
        return errno;
    const long type = static_cast<long>(filesystem.f_type);
    return (volume.f_flag & ST_RDONLY) != 0 || type == ISOFS_SUPER_MAGIC || type == kUdfSuperMagic ? EROFS : 0;
}

// 0 when a probe file can be created and deleted in the folder, else the system's error.
int ProbeRefusal(const CString& folder)
{
    CString base = folder;
    // The format below adds its own "/": "/data/" gives "/data/qxTest0.file", and the root "/"
    // becomes empty and gives "/qxTest0.file".
    base.TrimRight('/');
    for (int n = 0; n < 1000; ++n) {
        CString probe;
        probe.Format("%s/qxTest%d.file", base.GetString(), n);
        // O_EXCL refuses a name that exists, so a file already there is neither opened nor
        // unlinked; the loop goes on to the next number.
        const int fd = ::open(probe.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        ::close(fd);
        ::unlink(probe.GetString());
        return 0;
    }
    return EEXIST;
}

CString WithoutTrailingBlanks(const CString& path)
{
    CString trimmed = path;
    trimmed.TrimRight();
    return trimmed;
}

}  // namespace

bool DirectoryExists(const CString& path)
{
    return ShellPathTestsAvailable() && PathIsDirectoryA(path.GetString());
}

bool FileExists(const CString& path)
{
    return ShellPathTestsAvailable() && PathFileExistsA(path.GetString());
}

bool FileHasAttributes(const CString& path, DWORD mask)
{
    const DWORD attributes = GetFileAttributesA(path.GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & mask) != 0;
}

bool IsWritableMedium(const CString& folder, int* error)
{
    // The probe runs only when the mount check found nothing, so nothing is created on a mount
    // known to be read-only.
    int refusal = folder.IsEmpty() ? ENOENT : MountRefusal(folder.GetString());
    if (refusal == 0)
        refusal = ProbeRefusal(folder);
    if (error)
        *error = refusal;
    return refusal == 0;
}

CString GetFileExtension(const CString& path)
{
    const CString trimmed = WithoutTrailingBlanks(path);
    const int dot = trimmed.ReverseFind('.');
    if (dot < 0)
        return CString();
    CString extension = trimmed.Mid(dot + 1);
    extension.MakeLower();
    return extension;
}

// The extension is given without its dot: "mp3" matches "a.MP3 ", ".mp3" does not. An empty one
// matches a path without a dot.
bool HasFileExtension(const CString& path, const CString& extension)
{
    return GetFileExtension(path).CompareNoCase(extension) == 0;
}

CString GetPathFolder(const CString& path)
{
    if (DirectoryExists(path))
        return path;
    // Without a "/" ReverseFind gives -1, so Left(0) returns an empty folder. "/music/a.mp3" gives
    // "/music/", but an existing folder comes back as passed, with or without its last "/".
    return path.Left(path.ReverseFind('/') + 1);
}

CString GetTargetFolder(const CString& path)
{
    char target[PATH_MAX];
    // realpath needs an existing file, so the path of a file not yet made is used as it stands.
    return GetPathFolder(realpath(path.GetString(), target) ? CString(target) : path);
}

CString GetFileNameFromPath(const CString& path)
{
    CString trimmed = path;
    trimmed.Trim();
    // The last "/" goes first, so "/music/album/" gives "album" when no such folder exists, not an
    // empty name.
    trimmed.TrimRight('/');
    if (DirectoryExists(trimmed))
        return CString();
    return GetLastPathPart(trimmed);
}

CString GetLastPathPart(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

CString GetFileTitleFromPath(const CString& path)
{
    // Cutting the folder off first keeps its dots out of the search: "/a.b/song" gives "song" and
    // "/x/track.01.mp3" gives "track.01".
    const CString name = path.Mid(path.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString MakeAbsolutePath(const CString& relative, const CString& base)
{
    // No fixed buffer: paths here run past the 260 bytes of old systems.
    const std::filesystem::path folder =
        DirectoryExists(base) ? std::filesystem::path(base.str()) : std::filesystem::path(base.str()).parent_path();
    CString file = relative;
    file.Replace('\\', '/');
    // An absolute second path replaces the folder altogether. Normalising works on the text only,
    // without following links: "..\rock\a.mp3" against the file "/music/list.m3u" gives
    // "/rock/a.mp3".
    return CString((folder / file.str()).lexically_normal().string().c_str());
}

bool IsPathAtOrBelow(const CString& path, const CString& folder)
{
    if (path.IsEmpty() || folder.IsEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(std::filesystem::absolute(path.GetString(), error), error);
    if (error)
        return false;
    const std::filesystem::path outer =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder.GetString(), error), error);
    if (error)
        return false;
    auto part = inner.begin();
    // Comparing whole names instead of text keeps "/music2" from counting as below "/music". With
    // the folder "/music", the path "/Music/Rock/a.mp3" matches "/" and "Music", then the folder's
    // names run out and the answer is true.
    for (const std::filesystem::path& name : outer) {
        if (name.empty())
            continue;  // the empty name after a trailing "/"
        while (part != inner.end() && part->empty())
            ++part;
        if (part == inner.end() || ::strcasecmp(part->c_str(), name.c_str()) != 0)
            return false;
        ++part;
    }
    return true;
}
