#pragma once
// The modules loaded into the process (the program and its shared
// objects), listed at crash time into a 64 KB block.

#include "runtime/crash/symbols/PageBlock.h"

#include <cstddef>
#include <cstdint>

class ModuleList {
public:
    struct Module {
        char name[64];   // the file name without its extension
        uintptr_t base;
        size_t size;
    };

    bool Build();
    const Module* Find(uintptr_t address) const;
    size_t GetCount() const { return m_count; }
    const Module& Get(size_t index) const { return Modules()[index]; }

    // The program's own load base, which the symbol file's addresses are
    // relative to.
    static uintptr_t ProgramLoadBase();

private:
    Module* Modules() const { return reinterpret_cast<Module*>(m_block.GetData()); }

    PageBlock m_block;
    size_t m_count = 0;
    size_t m_capacity = 0;

    friend struct ModuleListBuilder;
};
