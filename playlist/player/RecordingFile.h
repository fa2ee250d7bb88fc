#pragma once
// The file a recording writes into. It is opened only once there is data for
// it, only as a regular file, never through a symbolic link and never waiting
// (a FIFO at its path is refused). Appending writes at the end of the file
// (made when missing). Replacing writes a new file beside the old one, which
// takes the old one's place only once the first data is on it: a recording
// that fails before that never costs the old recording.

#include <cstddef>
#include <memory>
#include <string>

class RecordingFile {
public:
    // The file with the first data written; null (and the path as it was) on
    // any failure, with the system's error (an errno) in error, 0 where there
    // is none (a name that holds no regular file).
    static std::unique_ptr<RecordingFile> Start(const std::string& path, bool replace, const void* data, size_t size,
                                                int& error);
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    bool Write(const void* data, size_t size);
    // False when the file could not be completed.
    bool Close();
    // The system's error of the first write or close that failed; 0 while none did.
    int Error() const { return m_error; }

private:
    explicit RecordingFile(int fd) : m_fd(fd) {}
    bool Failed();

    int m_fd;
    int m_error = 0;
};
