#pragma once
// The bytes a stream is decoded from: a file, or a block of the caller's
// memory, optionally narrowed to a window of it. Positions are relative to
// the window.

#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

namespace audiolib {

class Reader {
public:
    // mem FALSE: file is a path; TRUE: file points to length bytes. A length
    // of 0 reaches to the end of the file. Sets error to a BASS error code.
    static std::unique_ptr<Reader> Open(BOOL mem, const void* file, QWORD offset, QWORD length, int& error);

    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    size_t Read(void* buffer, size_t bytes);
    // whence as for lseek; false (position unchanged) outside the window.
    bool Seek(int64_t offset, int whence);
    int64_t Tell() const { return m_position; }
    int64_t Size() const { return m_size; }
    // Reads at an absolute position without moving the current one.
    size_t ReadAt(int64_t position, void* buffer, size_t bytes) const;

private:
    Reader() = default;

    int m_fd = -1;
    const uint8_t* m_memory = nullptr;
    int64_t m_base = 0;
    int64_t m_size = 0;
    int64_t m_position = 0;
};

}  // namespace audiolib
