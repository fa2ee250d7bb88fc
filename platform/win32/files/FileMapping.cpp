/*
 * Makes, joins, maps and unmaps blocks of memory, unnamed ones through memfd_create and named ones
 * through shm_open. For a named block a NamedLock decides who is first: the first holder creates
 * the memory under a random name and writes that name into the lock's note, and later holders read
 * the note and open the same memory. Handles and views in this process share ownership of one
 * MappingObject, so the descriptor and the lock last until the final one goes. g_lock guards the
 * two maps that tie names and view addresses to those objects.
 */
#include "platform/win32/files/FileMapping.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/kernel/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the descriptor and, for a named mapping, the lock. The destructor body closes fd before
// m_lock is destroyed; an unnamed mapping has a null lock.
class MappingObject : public KernelObject {
public:
    MappingObject(int fd, std::unique_ptr<NamedLock> lock) : fd(fd), m_lock(std::move(lock)) {}
    ~MappingObject() override { close(fd); }

    const int fd;

private:
    std::unique_ptr<NamedLock> m_lock;  // the last holder anywhere takes the memory away with it
};

// Kept for each mapped address: munmap needs the length, GetViewBackedSize the offset, and the
// shared pointer holds the descriptor and lock after the handle is closed.
struct View {
    size_t length;
    uint64_t offset;
    std::shared_ptr<MappingObject> mapping;
};

// Held through the whole of JoinNamed, so two threads cannot both miss a name in g_byName and make
// two objects for it. It is not recursive: code that runs under it must not call the public
// functions here.
std::mutex g_lock;
// Weak, so that this map does not keep a mapping alive. An expired entry stays until the next join
// of its name replaces it.
std::map<std::string, std::weak_ptr<MappingObject>> g_byName;
std::map<const void*, View> g_views;

// A name nobody can guess: another user could otherwise make an object of
// it first and so decide whether this program starts.
std::string FreshSharedMemoryName()
{
    uint64_t random[2] = {};
    // A short or failed read gives an empty name, which CreateShared takes as the end of its
    // attempts.
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return {};
    // The longest name fits: 8 characters of prefix, 10 digits of user id, a dash, 32 hex digits
    // and the terminator make 52.
    char name[64];
    std::snprintf(name, sizeof name, "/quorix-%u-%016llx%016llx", static_cast<unsigned>(geteuid()),
                  static_cast<unsigned long long>(random[0]), static_cast<unsigned long long>(random[1]));
    return name;
}

bool IsOurName(const std::string& name)
{
    // The dash after the id matters: without it user 100 would accept a name of user 1000. An
    // empty note fails the prefix test too.
    return name.rfind("/quorix-" + std::to_string(geteuid()) + "-", 0) == 0 && name.find('/', 1) == std::string::npos;
}

// Creates the memory under a fresh name, which goes into the lock's note for
// the other holders; a name taken meanwhile is passed over.
int CreateShared(NamedLock& lock, uint64_t size, std::string& shared)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        shared = FreshSharedMemoryName();
        if (shared.empty())
            break;
        // O_EXCL makes a taken name fail with EEXIST instead of opening someone else's object.
        const int fd = shm_open(shared.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            FailWithErrno();
            return -1;
        }
        // The room is taken now: memory that a full folder only promised
        // would fault at its first touch, in every holder.
        const int error = posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (error == 0 && lock.WriteNote(shared))
            return fd;
        // posix_fallocate returns its error and leaves errno alone, so it is copied there.
        // FailWithErrno runs before close and shm_unlink, which may change errno.
        if (error != 0)
            errno = error;
        FailWithErrno();
        close(fd);
        shm_unlink(shared.c_str());
        return -1;
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
}

// Left by a holder that died: its lock file still names it.
void RemoveLeftMemory(const NamedLock& lock)
{
    // Callers must have seen Created() on this lock first; otherwise the note may name memory that
    // a living holder still uses.
    if (const std::string stale = lock.ReadNote(); IsOurName(stale))
        shm_unlink(stale.c_str());
}

bool IsOurs(int fd)
{
    // Asked of the descriptor, not the name, so the answer is about the very object that will be
    // mapped.
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_uid == geteuid();
}

// Joins or creates the named mapping, under g_lock. size 0: open only.
std::shared_ptr<MappingObject> JoinNamed(const char* name, uint64_t size, bool& existed)
{
    if (auto live = g_byName[name].lock()) {
        existed = true;
        return live;
    }
    // A holder elsewhere that was about to leave may remove the memory
    // between our joining and opening it; the name is then free: try again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto lock = NamedLock::Open("map", name);
        if (!lock)
            return nullptr;
        existed = !lock->Created();
        std::string shared;
        int fd = -1;
        if (existed) {
            shared = lock->ReadNote();
            if (!IsOurName(shared)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            fd = shm_open(shared.c_str(), O_RDWR | O_CLOEXEC, 0600);
            // Leaving the loop body drops this lock before the next attempt opens it afresh.
            if (fd < 0 && errno == ENOENT)
                continue;
            if (fd < 0) {
                FailWithErrno();
                return nullptr;
            }
        } else {
            // Also when only opening: the lock file that names it goes with this lock.
            RemoveLeftMemory(*lock);
            if (size == 0) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            fd = CreateShared(*lock, size, shared);
            if (fd < 0)
                return nullptr;
        }
        if (!IsOurs(fd)) {
            close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // Set by joiners as well as by the creator, since either may turn out to be the last
        // holder. The name is captured by value because the local string ends with this attempt.
        lock->SetCleanup([shared] { shm_unlink(shared.c_str()); });
        // Comes after the room is taken and the note written, as a joiner relies on both.
        if (!existed)
            lock->Share();
        auto mapping = std::make_shared<MappingObject>(fd, std::move(lock));
        g_byName[name] = mapping;
        return mapping;
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    // High 1 and low 0x1000 give 0x100001000, which is 4 GiB and 4096 bytes.
    const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (file != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return NULL;
    }
    // A size of 0 must stop here, because JoinNamed reads it as open only.
    if (size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!name || !*name) {
        const int fd = memfd_create("quorix-mapping", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
            FailWithErrno();
            if (fd >= 0)
                close(fd);
            return NULL;
        }
        SetLastError(ERROR_SUCCESS);
        return HandleTable::Insert(std::make_shared<MappingObject>(fd, nullptr));
    }
    std::lock_guard guard(g_lock);
    bool existed = false;
    auto mapping = JoinNamed(name, size, existed);
    if (!mapping)
        return NULL;
    HANDLE handle = HandleTable::Insert(std::move(mapping));
    // Set after the insert, so that the caller sees this value whatever the insert left.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::lock_guard guard(g_lock);
    bool existed = false;
    auto mapping = JoinNamed(name, 0, existed);
    if (!mapping)
        return NULL;
    SetLastError(ERROR_SUCCESS);
    return HandleTable::Insert(std::move(mapping));
}

void RemoveAbandonedFileMapping(LPCSTR name)
{
    if (!name || !*name)
        return;
    std::lock_guard guard(g_lock);
    // Uses find, not the index operator, so that a mere look adds no entry.
    if (const auto live = g_byName.find(name); live != g_byName.end() && !live->second.expired())
        return;
    // The lock file, made for the look when there is none, goes again with the lock.
    if (const auto lock = NamedLock::Open("map", name); lock && lock->Created())
        RemoveLeftMemory(*lock);
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap)
{
    auto mapping = HandleTable::Get<MappingObject>(handle);
    if (!mapping)
        return NULL;
    const uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
    struct stat info {};
    fstat(mapping->fd, &info);
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    const uint64_t pageSize = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // The offset is compared with the size before the subtraction, which therefore cannot wrap.
    // With 10000 bytes and 4096-byte pages, offset 8192 allows at most 1808. If fstat failed, the
    // size is 0 and each offset is refused.
    if (offset % pageSize != 0 || offset >= size || numberOfBytesToMap > size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    const size_t length = numberOfBytesToMap ? numberOfBytesToMap : static_cast<size_t>(size - offset);
    const int protection = (desiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY)) ? PROT_READ | PROT_WRITE : PROT_READ;
    const int flags = (desiredAccess & FILE_MAP_COPY) ? MAP_PRIVATE : MAP_SHARED;
    void* view = mmap(nullptr, length, protection, flags, mapping->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        FailWithErrno();
        return NULL;
    }
    std::lock_guard guard(g_lock);
    g_views[view] = View{length, offset, std::move(mapping)};
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    // Declared outside the locked block, so that its share of the mapping is released after munmap
    // and without g_lock held.
    View view;
    {
        std::lock_guard guard(g_lock);
        // Only the exact address that MapViewOfFile returned is found, not one inside the view.
        auto it = g_views.find(baseAddress);
        if (it == g_views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        view = std::move(it->second);
        // Erased before munmap: once unmapped, the address may be given to another thread's new
        // view, whose entry must not be the one removed.
        g_views.erase(it);
    }
    munmap(const_cast<void*>(baseAddress), view.length);
    return TRUE;
}

const char* GetSharedMemoryFolder()
{
    return "/dev/shm";
}

SIZE_T GetViewBackedSize(LPCVOID baseAddress)
{
    std::lock_guard guard(g_lock);
    const auto it = g_views.find(baseAddress);
    if (it == g_views.end())
        return 0;
    struct stat info {};
    // The size is asked anew on each call, as it may have shrunk since the view was made.
    if (fstat(it->second.mapping->fd, &info) != 0)
        return 0;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size <= it->second.offset)
        return 0;
    // A view of 8192 bytes at offset 4096, with the memory cut to 6096, has 2000 bytes left.
    return static_cast<SIZE_T>(std::min<uint64_t>(size - it->second.offset, it->second.length));
}
