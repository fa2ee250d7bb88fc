#pragma once
// A song file opened once for reading its tags: the loader reads the ID3v2
// head and the ID3v1 block of every song it adds, on several workers at once,
// through one descriptor and positioned reads (no stream buffers, no shared
// lock of the C library's streams). Only a regular file opens; opening never
// blocks, whatever the path names.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// The reason a song could not be read or saved, for the user: "the system
// could not <doing> it (<the system's error>)".
std::string SystemFailure(const char* doing, int error);
// The same as a clause to follow a refusal's own words: " because the system
// could not <doing> it (<the system's error>)"; empty when error is 0.
std::string BecauseSystemFailed(const char* doing, int error);
// Why a file could not be opened or read, for the user: SystemFailure, or for
// error 0 "it is no regular file" (a folder, a FIFO, a device: refused unread).
std::string FileFailure(const char* doing, int error);

class TagFile {
public:
    explicit TagFile(const char* path);
    // The file open as fd, through a duplicate of it (fd stays the caller's).
    explicit TagFile(int fd);
    ~TagFile();
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Why the file did not open, in words: it is no regular file (a FIFO, a
    // device), or the system's error (for a folder, that it is one).
    std::string OpenFailure() const;
    int Descriptor() const { return m_fd; }
    uint64_t Size() const { return m_size; }
    // When the file was last written, as the open found it (opened by path).
    const timespec& Written() const { return m_written; }
    // Up to bytes from position on; fewer at the end of the file or on a failure.
    size_t ReadAt(uint64_t position, void* buffer, size_t bytes) const;

private:
    uint64_t m_size = 0;
    timespec m_written{};
    int m_fd = -1;
    int m_error = 0;  // errno of a failed open, 0 for a name that holds no regular file nor folder
};
