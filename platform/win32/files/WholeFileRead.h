#pragma once
// Files read whole, or in parts at given positions: this program's own
// (settings, database, stores) and those from outside (playlists, skins,
// scripts, images, songs). Opening never blocks, whatever the path names
// (a FIFO, a device), and only a regular file opens.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <ctime>
#include <sys/types.h>

// Far above any settings file, database or store this program writes: a
// bigger file is refused unread rather than allocated.
constexpr uint64_t kWholeFileLimit = uint64_t(1) << 30;

// False for anything but a regular file, for a file over limit and for a failed read.
bool ReadWholeFile(const std::string& path, std::string& bytes, uint64_t limit = kWholeFileLimit);

// The regular file from its start in pieces of up to pieceBytes, each handed
// to take until it returns false or the file ends, so that a file from outside
// is read without holding it whole. False for anything but a regular file and
// for a failed read; then *error, when given, holds the system's error, or 0
// when the name holds no regular file (a folder, a FIFO, a device).
bool ReadFileInPieces(const std::string& path, size_t pieceBytes, const std::function<bool(std::string_view)>& take,
                      int* error = nullptr);

// A descriptor of the regular file, its size in *size and, when given, the
// time it was last written in *written; -1 for anything else.
int OpenRegularFile(const char* path, uint64_t* size, timespec* written = nullptr);
// The same for writing or creating: open(2)'s flags and mode, with no
// waiting (a FIFO) and only a regular file kept open; -1 for anything else.
int OpenRegularFileFor(const char* path, int flags, mode_t createMode = 0);
// Up to bytes from position on; fewer at the end of the file or on a failure.
size_t ReadFileAt(int fd, uint64_t position, void* buffer, size_t bytes);

// For a library that opens files only by name (and would wait on a FIFO):
// the regular file opened here without blocking, and a name under which the
// library opens that very file. Not open for anything but a regular file.
class RegularFileName {
public:
    explicit RegularFileName(const char* path);
    ~RegularFileName();
    RegularFileName(const RegularFileName&) = delete;
    RegularFileName& operator=(const RegularFileName&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // "/proc/self/fd/<n>" while open.
    const char* Name() const { return m_name.c_str(); }

private:
    int m_fd = -1;
    std::string m_name;
};
