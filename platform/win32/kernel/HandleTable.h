#pragma once
// The process-wide table behind every kernel HANDLE (events, mutexes,
// threads, files, file mappings, find searches).

#include "platform/win32/kernel/KernelObject.h"

#include <memory>

class HandleTable {
public:
    static HANDLE Insert(std::shared_ptr<KernelObject> object);
    static std::shared_ptr<KernelObject> Find(HANDLE handle);
    // Removes the handle; the object dies with its last handle.
    static std::shared_ptr<KernelObject> Remove(HANDLE handle);

    // The object of the right kind, or null with ERROR_INVALID_HANDLE set.
    template <class T>
    static std::shared_ptr<T> Get(HANDLE handle)
    {
        auto object = std::dynamic_pointer_cast<T>(Find(handle));
        if (!object)
            SetInvalidHandle();
        return object;
    }

private:
    static void SetInvalidHandle();
};
