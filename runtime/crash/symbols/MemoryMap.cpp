/*
 * Parses the process's map listing into a table of ranges, and copies memory through system calls
 * that return an error where a direct access would fault. Find and IsExecutable answer from the
 * snapshot Load took, so later mappings are not in it. Read is static and does not consult the
 * table.
 */
#include "runtime/crash/symbols/MemoryMap.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

bool MemoryMap::Load()
{
    m_count = 0;
    if (!m_block.Reserve(256 * 1024))
        return false;
    m_ranges = reinterpret_cast<Range*>(m_block.GetData());
    m_capacity = m_block.GetSize() / sizeof(Range);
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Lines are "start-end perms offset dev inode path"; read them in
    // chunks without the heap.
    char buffer[8192];
    char line[512];
    // Kept across reads, as a line may be split between two chunks.
    size_t lineLength = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                // Characters past 511 are dropped; the addresses and permissions stand at the
                // front, so a long path does not disturb them.
                if (lineLength + 1 < sizeof line)
                    line[lineLength++] = buffer[i];
                continue;
            }
            line[lineLength] = 0;
            lineLength = 0;
            char* end = nullptr;
            const uintptr_t start = std::strtoull(line, &end, 16);
            if (*end != '-' || m_count == m_capacity)
                continue;
            const uintptr_t stop = std::strtoull(end + 1, &end, 16);
            // Permissions follow the blank, as in "r-xp": end[1] is the read flag, end[3] the
            // execute flag. Testing them in order stops at the terminator of a short line.
            if (*end != ' ' || !end[1] || !end[2] || !end[3])
                continue;
            m_ranges[m_count++] = {start, stop, end[1] == 'r', end[3] == 'x'};
        }
    }
    close(fd);
    return m_count > 0;
}

const MemoryMap::Range* MemoryMap::Find(uintptr_t address) const
{
    for (size_t i = 0; i < m_count; ++i)
        if (address >= m_ranges[i].start && address < m_ranges[i].end)
            return &m_ranges[i];
    return nullptr;
}

bool MemoryMap::IsExecutable(uintptr_t address) const
{
    const Range* range = Find(address);
    return range && range->executable;
}

namespace {

// Where process_vm_readv is not allowed (some sandboxes), a pipe does the
// same: writing from an unreadable address fails instead of faulting.
bool ReadThroughPipe(uintptr_t address, void* out, size_t size)
{
    // Opened once and kept for later calls; non-blocking, so a full or empty pipe fails instead of
    // hanging the crash handler.
    static int ends[2] = {-1, -1};
    if (ends[0] < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    const ssize_t written = write(ends[1], reinterpret_cast<const void*>(address), size);
    if (written <= 0)
        return false;
    // A partial write is drained before it counts as failure, so no stale bytes wait for the next
    // call.
    const ssize_t got = read(ends[0], out, static_cast<size_t>(written));
    return written == static_cast<ssize_t>(size) && got == written;
}

}  // namespace

bool MemoryMap::Read(uintptr_t address, void* out, size_t size)
{
    if (size == 0)
        return true;
    // The kernel copies for us and reports a hole instead of faulting.
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (got < 0 && (errno == ENOSYS || errno == EPERM))
        return size <= 4096 && ReadThroughPipe(address, out, size);
    return got == static_cast<ssize_t>(size);
}
