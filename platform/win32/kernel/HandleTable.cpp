/*
 * Maps handle values to shared kernel objects under one lock. Find copies the shared pointer, so a
 * caller's object stays alive even if another thread closes the handle meanwhile, and Remove
 * passes the table's own reference to the caller.
 */
#include "platform/win32/kernel/HandleTable.h"

#include "platform/win32/kernel/Error.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Values are never reused, so a stale handle fails instead of reaching
    // an unrelated object.
    uintptr_t next = 0x1000;
};

Table& TheTable()
{
    static Table* table = new Table;  // outlives threads still closing handles at exit
    return *table;
}

}  // namespace

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    const uintptr_t value = table.next;
    // The first handles are 0x1000, 0x1004 and 0x1008.
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> HandleTable::Remove(HANDLE handle)
{
    Table& table = TheTable();
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard guard(table.lock);
        auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.objects.end())
            return nullptr;
        // Moving the reference out lets a last release, and with it the object's destructor, run
        // after the lock is dropped. A destructor that used the table under the lock would
        // deadlock.
        object = std::move(it->second);
        table.objects.erase(it);
    }
    return object;
}

void HandleTable::SetInvalidHandle()
{
    SetLastError(ERROR_INVALID_HANDLE);
}
