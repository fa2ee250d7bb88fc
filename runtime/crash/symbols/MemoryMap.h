#pragma once
// The process's memory mappings, read at crash time from /proc/self/maps
// into a fixed table, and reads of memory that may not be there.

#include "runtime/crash/symbols/PageBlock.h"

#include <cstddef>
#include <cstdint>

class MemoryMap {
public:
    struct Range {
        uintptr_t start;
        uintptr_t end;
        bool readable;
        bool executable;
    };

    bool Load();

    const Range* Find(uintptr_t address) const;
    bool IsExecutable(uintptr_t address) const;

    // Copies memory that may be unmapped or unreadable; false when any of
    // it could not be read.
    static bool Read(uintptr_t address, void* out, size_t size);

private:
    PageBlock m_block;
    Range* m_ranges = nullptr;
    size_t m_capacity = 0;
    size_t m_count = 0;
};
