#pragma once
// The bytes a stream is decoded from: a file, or a block of the caller's
// memory, optionally narrowed to a window of it (positions are relative to
// the window), or a network stream read front to back.

#include "platform/win32/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace audiolib {

class Reader {
public:
    // mem FALSE: file is a path; TRUE: file points to length bytes. A length
    // of 0 reaches to the end of the file. Sets error to a BASS error code.
    static std::unique_ptr<Reader> Open(BOOL mem, const void* file, QWORD offset, QWORD length, int& error);
    // A file open as fd, size bytes long, whose first bytes head holds and
    // whose last bytes tail holds already: they are taken from there, not
    // read again. The fd, head and tail stay the caller's, and must outlive
    // the reader (a probe's, made and dropped within one call).
    static std::unique_ptr<Reader> OpenRead(int fd, uint64_t size, std::span<const uint8_t> head,
                                            std::span<const uint8_t> tail, int& error);
    // Bytes that arrive in order: read blocks until some are there and
    // returns 0 at the end. size is -1 when unknown. Nothing can be sought.
    static std::unique_ptr<Reader> Stream(std::function<size_t(void*, size_t)> read, int64_t size);

    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    size_t Read(void* buffer, size_t bytes);
    // whence as for lseek; false (position unchanged) outside the window.
    bool Seek(int64_t offset, int whence);
    int64_t Tell() const { return m_position; }
    int64_t Size() const { return m_size; }
    bool Seekable() const { return !m_stream; }
    // Reads at an absolute position without moving the current one (not on streams).
    size_t ReadAt(int64_t position, void* buffer, size_t bytes) const;
    // Narrows the window to begin bytes further on, where the current position
    // goes (not on streams): a decoder then starts where its format's data does.
    void StartAt(int64_t begin);

private:
    Reader() = default;

    // From the file or memory itself, past the read-ahead.
    size_t ReadSource(int64_t position, void* buffer, size_t bytes) const;
    // Copies bytes from position on when the caller's head or tail holds them all.
    bool CopyKnown(int64_t position, void* buffer, size_t bytes) const;

    // Decoders read a file in small pieces: sequential reads go through a
    // read-ahead buffer rather than one system call each. The read-ahead
    // starts small after each jump and doubles while reading goes on in
    // order, so that opening a file for its format and length reads little
    // more than its headers, and playing it reads in large pieces. A file's
    // head is read ahead at the open: the format is told from it and the
    // decoders start there, so sniffing and opening share one read; a jump
    // to the file's last bytes (a trailing tag) reads them alone and keeps
    // the read-ahead for where decoding goes on.
    size_t Buffered(void* buffer, size_t bytes);

    std::function<size_t(void*, size_t)> m_stream;
    std::vector<uint8_t> m_ahead;
    int64_t m_aheadStart = 0;  // window position of m_ahead[0]
    size_t m_aheadSize = 0;    // bytes the last refill asked for
    int m_fd = -1;
    bool m_ownsFd = true;
    // The caller's copies of the file's first and last bytes (OpenRead).
    std::span<const uint8_t> m_head;
    std::span<const uint8_t> m_tail;
    int64_t m_tailAt = 0;  // file position of m_tail[0]
    const uint8_t* m_memory = nullptr;
    int64_t m_base = 0;
    int64_t m_size = 0;
    int64_t m_position = 0;
};

}  // namespace audiolib
