/*
 * Serves memory blocks whose handle is simply the address of their bytes. Two maps under one mutex
 * describe the blocks, one owning the bytes and the other keeping the requested sizes, and
 * allocating and freeing change both together. Locking looks the handle up and gives back that
 * same address.
 */
#include "platform/win32/kernel/GlobalMemory.h"

#include "platform/win32/kernel/Error.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Blocks {
    std::mutex mutex;
    std::map<HGLOBAL, std::unique_ptr<BYTE[]>> data;
    std::map<HGLOBAL, SIZE_T> sizes;
};

Blocks& All()
{
    static Blocks* blocks = new Blocks;
    return *blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    // Always zeroed: a block handed to another reader never shows stale bytes.
    (void)uFlags;
    // A request for 0 bytes still allocates one, so the block has an address to serve as its
    // handle, while GlobalSize reports 0.
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[dwBytes ? dwBytes : 1]());
    if (!bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const auto handle = reinterpret_cast<HGLOBAL>(bytes.get());
    std::lock_guard lock(All().mutex);
    All().data[handle] = std::move(bytes);
    All().sizes[handle] = dwBytes;
    return handle;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    std::lock_guard lock(All().mutex);
    const auto it = All().data.find(hMem);
    if (it == All().data.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard lock(All().mutex);
    // The result is FALSE either way, so only the last error tells a known block from an unknown
    // handle.
    SetLastError(All().data.count(hMem) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
    return FALSE;  // no lock count is kept: the block is never moved
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    std::lock_guard lock(All().mutex);
    const auto it = All().sizes.find(hMem);
    return it == All().sizes.end() ? 0 : it->second;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    std::lock_guard lock(All().mutex);
    if (!All().data.erase(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    All().sizes.erase(hMem);
    return nullptr;
}
