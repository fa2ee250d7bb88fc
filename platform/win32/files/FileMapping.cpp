#include "platform/win32/files/FileMapping.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/kernel/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MappingObject : public KernelObject {
public:
    MappingObject(int fd, std::unique_ptr<NamedLock> lock) : fd(fd), m_lock(std::move(lock)) {}
    ~MappingObject() override { close(fd); }

    const int fd;

private:
    std::unique_ptr<NamedLock> m_lock;  // the last holder anywhere takes the memory away with it
};

struct View {
    size_t length;
    std::shared_ptr<MappingObject> mapping;
};

std::mutex g_lock;
std::map<std::string, std::weak_ptr<MappingObject>> g_byName;
std::map<const void*, View> g_views;

std::string SharedMemoryName(const NamedLock& lock)
{
    return "/quorix-" + std::to_string(geteuid()) + "-" + lock.Key();
}

bool IsOurs(int fd)
{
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
        const std::string shared = SharedMemoryName(*lock);
        existed = !lock->Created();
        int fd = -1;
        if (existed) {
            fd = shm_open(shared.c_str(), O_RDWR | O_CLOEXEC, 0600);
            if (fd < 0 && errno == ENOENT)
                continue;
        } else {
            if (size == 0) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            shm_unlink(shared.c_str());  // left by a process that died
            fd = shm_open(shared.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
                FailWithErrno();
                close(fd);
                shm_unlink(shared.c_str());
                return nullptr;
            }
        }
        if (fd < 0) {
            FailWithErrno();
            return nullptr;
        }
        if (!IsOurs(fd)) {
            close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        lock->SetCleanup([shared] { shm_unlink(shared.c_str()); });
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
    const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (file != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return NULL;
    }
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
    g_views[view] = View{length, std::move(mapping)};
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    View view;
    {
        std::lock_guard guard(g_lock);
        auto it = g_views.find(baseAddress);
        if (it == g_views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        view = std::move(it->second);
        g_views.erase(it);
    }
    munmap(const_cast<void*>(baseAddress), view.length);
    return TRUE;
}
