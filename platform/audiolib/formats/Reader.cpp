/*
 * Serves byte reads from a file, a memory block or a callback stream, at positions relative to a
 * window. Read tries the caller's head and tail copies first, then goes through the read-ahead for
 * a file or straight to memory; ReadSource clips a request to the window. ReadAt can use the
 * read-ahead as well, but after the open only Buffered refills it. Streams bypass all of this:
 * they move only forward, Seek fails on them and ReadAt returns 0.
 */
#include "platform/audiolib/formats/Reader.h"

#include "platform/audiolib/Bass.h"
#include "platform/win32/files/WholeFileRead.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace audiolib {

namespace {

// While reading goes on in order, m_aheadSize goes 2, 4, 8, 16, 32, 64 KiB and stays there until a
// jump.
constexpr size_t kFirstAhead = 2 * 1024;
constexpr size_t kMostAhead = 64 * 1024;

}  // namespace

std::unique_ptr<Reader> Reader::Open(BOOL mem, const void* file, QWORD offset, QWORD length, int& error)
{
    if (!file) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    std::unique_ptr<Reader> reader(new Reader);
    int64_t total = 0;
    if (mem) {
        reader->m_memory = static_cast<const uint8_t*>(file);
        // length counts from offset, so the subtraction below gives it back: offset 100 and length
        // 50 make total 150 and a window of 50 bytes.
        total = static_cast<int64_t>(offset + length);
        if (length == 0) {
            error = BASS_ERROR_ILLPARAM;
            return nullptr;
        }
    } else {
        uint64_t size = 0;
        reader->m_fd = OpenRegularFile(static_cast<const char*>(file), &size);
        if (reader->m_fd < 0) {
            error = BASS_ERROR_FILEOPEN;
            return nullptr;
        }
        total = static_cast<int64_t>(size);
    }
    if (offset > static_cast<QWORD>(total)) {
        error = BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    reader->m_base = static_cast<int64_t>(offset);
    reader->m_size = total - reader->m_base;
    if (length != 0 && static_cast<int64_t>(length) < reader->m_size)
        reader->m_size = static_cast<int64_t>(length);
    if (reader->m_fd >= 0) {
        reader->m_aheadSize = kFirstAhead;
        reader->m_ahead.resize(kFirstAhead);
        // The buffer is cut to the bytes really read, so a 500-byte file leaves 500 valid bytes
        // and no filler after them.
        reader->m_ahead.resize(reader->ReadSource(0, reader->m_ahead.data(), kFirstAhead));
    }
    return reader;
}

std::unique_ptr<Reader> Reader::OpenRead(int fd, uint64_t size, std::span<const uint8_t> head,
                                         std::span<const uint8_t> tail, int& error)
{
    if (fd < 0) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    std::unique_ptr<Reader> reader(new Reader);
    reader->m_fd = fd;
    reader->m_ownsFd = false;
    reader->m_size = static_cast<int64_t>(size);
    // Spans longer than the file are cut to it. With size 1000 and a tail of 128 bytes, m_tailAt
    // becomes 872.
    reader->m_head = head.first(static_cast<size_t>(std::min<uint64_t>(head.size(), size)));
    reader->m_tail = tail.last(static_cast<size_t>(std::min<uint64_t>(tail.size(), size)));
    reader->m_tailAt = reader->m_size - static_cast<int64_t>(reader->m_tail.size());
    reader->m_aheadSize = kFirstAhead;
    return reader;
}

std::unique_ptr<Reader> Reader::Stream(std::function<size_t(void*, size_t)> read, int64_t size)
{
    std::unique_ptr<Reader> reader(new Reader);
    reader->m_stream = std::move(read);
    reader->m_size = size;
    return reader;
}

Reader::~Reader()
{
    if (m_fd >= 0 && m_ownsFd)
        ::close(m_fd);
}

size_t Reader::ReadAt(int64_t position, void* buffer, size_t bytes) const
{
    // Only a request the read-ahead holds whole is copied from it; a partial overlap goes to the
    // source and leaves m_ahead as it is.
    if (!m_stream && !m_ahead.empty() && position >= m_aheadStart
        && position + static_cast<int64_t>(bytes) <= m_aheadStart + static_cast<int64_t>(m_ahead.size())) {
        std::memcpy(buffer, m_ahead.data() + (position - m_aheadStart), bytes);
        return bytes;
    }
    return ReadSource(position, buffer, bytes);
}

void Reader::StartAt(int64_t begin)
{
    begin = std::clamp<int64_t>(begin, 0, m_size);
    m_base += begin;
    m_size -= begin;
    // The buffered bytes stay valid under the new origin: after begin 100, a buffer that started
    // at 0 starts at -100, and position 0 finds its byte 100.
    m_aheadStart -= begin;
    m_position = 0;
}

size_t Reader::ReadSource(int64_t position, void* buffer, size_t bytes) const
{
    if (m_stream || position < 0 || position >= m_size)
        return 0;
    const int64_t left = m_size - position;
    if (static_cast<int64_t>(bytes) > left)
        bytes = static_cast<size_t>(left);
    if (m_memory) {
        std::memcpy(buffer, m_memory + m_base + position, bytes);
        return bytes;
    }
    if (CopyKnown(position, buffer, bytes))
        return bytes;
    return ReadFileAt(m_fd, static_cast<uint64_t>(m_base + position), buffer, bytes);
}

bool Reader::CopyKnown(int64_t position, void* buffer, size_t bytes) const
{
    if (bytes == 0)
        return true;
    // Head and tail are placed by file position, so m_base is added first and StartAt need not
    // touch them.
    const int64_t at = m_base + position;
    const int64_t end = at + static_cast<int64_t>(bytes);
    if (at >= 0 && end <= static_cast<int64_t>(m_head.size())) {
        std::memcpy(buffer, m_head.data() + at, bytes);
        return true;
    }
    if (!m_tail.empty() && at >= m_tailAt && end <= m_tailAt + static_cast<int64_t>(m_tail.size())) {
        std::memcpy(buffer, m_tail.data() + (at - m_tailAt), bytes);
        return true;
    }
    return false;
}

size_t Reader::Read(void* buffer, size_t bytes)
{
    if (m_stream) {
        const size_t got = m_stream(buffer, bytes);
        m_position += static_cast<int64_t>(got);
        return got;
    }
    // What the caller holds already needs no read-ahead of its own.
    const size_t known = std::min(bytes, m_position < m_size ? static_cast<size_t>(m_size - m_position) : 0);
    // At the end of the window known is 0, which CopyKnown accepts, so the read returns 0 here.
    if (CopyKnown(m_position, buffer, known)) {
        m_position += static_cast<int64_t>(known);
        return known;
    }
    const size_t got = m_fd >= 0 ? Buffered(buffer, bytes) : ReadAt(m_position, buffer, bytes);
    m_position += static_cast<int64_t>(got);
    return got;
}

size_t Reader::Buffered(void* buffer, size_t bytes)
{
    if (bytes >= kMostAhead)
        return ReadSource(m_position, buffer, bytes);
    const int64_t aheadEnd = m_aheadStart + static_cast<int64_t>(m_ahead.size());
    const bool inside = m_position >= m_aheadStart && m_position + static_cast<int64_t>(bytes) <= aheadEnd;
    if (!inside) {
        const bool onward = !m_ahead.empty() && m_position >= m_aheadStart && m_position <= aheadEnd;
        if (!onward && m_position + static_cast<int64_t>(bytes) >= m_size)
            return ReadSource(m_position, buffer, bytes);
        // With bytes 0 to 2047 buffered, a read of 1500 at 1000 is onward: the size doubles to
        // 4096 and the buffer restarts at 1000.
        m_aheadSize = onward ? std::min(2 * m_aheadSize, kMostAhead) : kFirstAhead;
        m_ahead.resize(std::max(m_aheadSize, bytes));
        m_aheadStart = m_position;
        m_ahead.resize(ReadSource(m_position, m_ahead.data(), m_ahead.size()));
    }
    const size_t offset = static_cast<size_t>(m_position - m_aheadStart);
    // Near the window's end a refill can come back short, and then fewer bytes are returned.
    const size_t got = std::min(bytes, m_ahead.size() - offset);
    std::memcpy(buffer, m_ahead.data() + offset, got);
    return got;
}

bool Reader::Seek(int64_t offset, int whence)
{
    if (m_stream)
        return false;
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target = m_position + offset;
    else if (whence == SEEK_END)
        target = m_size + offset;
    // The end itself is a valid target; reads there return 0.
    if (target < 0 || target > m_size)
        return false;
    m_position = target;
    return true;
}

}  // namespace audiolib
