#include "audio/tags/TagFileSave.h"

#include "platform/win32/files/WholeFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

bool SaveThroughTemporaryFile(const CString& path, const std::function<bool(int song, FileSave& temp)>& edit)
{
    char target[PATH_MAX];
    if (!realpath(path, target))
        return false;
    // Whatever the name holds by now, opening it never blocks, and only a regular file is saved.
    uint64_t size = 0;
    const int song = OpenRegularFile(target, &size);
    if (song < 0)
        return false;
    struct stat info {};
    FileSave save(target);
    const bool saved = fstat(song, &info) == 0 && save.Open(info.st_mode) && edit(song, save) && save.Commit();
    close(song);
    return saved;
}

bool CopyFileRange(int from, off_t begin, off_t end, FileSave& to)
{
    std::vector<char> buffer(1 << 16);
    for (off_t at = begin; end < 0 || at < end;) {
        const size_t want = end < 0 ? buffer.size() : static_cast<size_t>(std::min<off_t>(end - at, buffer.size()));
        const ssize_t got = pread(from, buffer.data(), want, at);
        if (got < 0)
            return false;
        if (got == 0)
            return end < 0;
        if (!to.Write(buffer.data(), static_cast<size_t>(got)))
            return false;
        at += got;
    }
    return true;
}

FilePtr StreamOf(int fd, const char* mode)
{
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    FILE* stream = copy < 0 ? nullptr : fdopen(copy, mode);
    if (!stream && copy >= 0)
        close(copy);
    return FilePtr(stream, std::fclose);
}

FilePtr OpenRegularStream(const char* path)
{
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0)
        return FilePtr(nullptr, std::fclose);
    FilePtr stream = StreamOf(fd, "rb");
    close(fd);
    return stream;
}
