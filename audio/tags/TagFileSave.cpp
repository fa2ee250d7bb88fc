#include "audio/tags/TagFileSave.h"

#include "platform/win32/files/FileSystem.h"
#include "runtime/PathUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

bool CopyContent(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

// The song's permission bits, and for a copy its content and times.
bool PrepareTemporary(const CString& path, const CString& temp, TempStart start)
{
    const int from = open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat info {};
    bool ok = fstat(from, &info) == 0;
    const int to = ok ? open(temp, O_WRONLY | O_TRUNC | O_CLOEXEC) : -1;
    ok = to >= 0 && fchmod(to, info.st_mode & 07777) == 0;
    if (ok && start == TempStart::CopyOfSong) {
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ok = CopyContent(from, to) && futimens(to, times) == 0;
    }
    if (to >= 0 && close(to) != 0)
        ok = false;
    close(from);
    return ok;
}

}  // namespace

bool SaveThroughTemporaryFile(const CString& path, TempStart start, const std::function<bool(const CString& temp)>& edit)
{
    char buffer[MAX_PATH];
    CString folder = GetPathFolder(path);
    if (folder.IsEmpty())
        folder = ".";
    if (GetTempFileNameA(folder, "qx_", 0, buffer) == 0)
        return false;
    const CString temp = buffer;
    if (PrepareTemporary(path, temp, start) && edit(temp) && std::rename(temp, path) == 0)
        return true;
    std::remove(temp);
    return false;
}
