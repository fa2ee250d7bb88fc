#include "audio/tags/TagFileSave.h"

#include "audio/tags/TagFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Rounds of opening and locking the song before a save gives up on a name
// that other saves keep putting new files under.
constexpr int kLockAttempts = 3;

void Tell(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
}

}  // namespace

bool SaveThroughTemporaryFile(const CString& path, const std::function<bool(int song, FileSave& temp)>& edit,
                              std::string* why)
{
    char target[PATH_MAX];
    if (!realpath(path, target)) {
        Tell(why, SystemFailure("open", errno));
        return false;
    }
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Whatever the name holds by now, opening it never blocks, and only a regular file is saved.
        const TagFile song(target);
        if (!song.IsOpen()) {
            Tell(why, song.OpenFailure());
            return false;
        }
        // A file system without flock (some network ones) saves unlocked; the check before the replace still holds.
        if (::flock(song.Descriptor(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            Tell(why, "another save is writing it");
            return false;
        }
        struct stat read {}, named {};
        if (::fstat(song.Descriptor(), &read) != 0 || ::lstat(target, &named) != 0) {
            Tell(why, SystemFailure("open", errno));
            return false;
        }
        // The save that held the lock has put a new file in the song's place: that one is saved.
        if (read.st_dev != named.st_dev || read.st_ino != named.st_ino)
            continue;
        FileSave save(target);
        save.ExpectTarget(read);
        if (save.Open(read.st_mode) && edit(song.Descriptor(), save) && save.Commit())
            return true;
        if (save.TargetChanged())
            Tell(why, "another program changed it while it was being saved");
        else if (save.Error() != 0)
            Tell(why, SystemFailure("write", save.Error()));
        return false;
    }
    Tell(why, "another program changed it while it was being saved");
    return false;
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
