/*
 * Lists the loaded objects by having dl_iterate_phdr call Add for them, and finds the module that
 * holds an address. Build reserves the block and sets the capacity before iterating, because Add
 * checks it before it stores an entry. Find and Get then work on that snapshot.
 */
#include "runtime/crash/symbols/ModuleList.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <link.h>
#include <unistd.h>

namespace {

constexpr char kDescriptorFolder[] = "/proc/self/fd/";

// Where the link leads, in the buffer; empty when it cannot be read.
const char* ReadLink(const char* link, char* out, size_t size)
{
    const ssize_t length = readlink(link, out, size - 1);
    // readlink adds no terminator, which is why one byte was held back; a failure gives -1 and
    // thus an empty string.
    out[length > 0 ? length : 0] = 0;
    return out;
}

}  // namespace

struct ModuleListBuilder {
    static int Add(dl_phdr_info* info, size_t, void* data)
    {
        auto* list = static_cast<ModuleList*>(data);
        if (list->m_count == list->m_capacity)
            return 1;
        // These start values leave low >= high for an object without loadable segments, which is
        // then skipped. Segments at 0 (size 0x1000) and 0x3000 (size 0x500) give size 0x3500, the
        // gap included.
        uintptr_t low = UINTPTR_MAX, high = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD)
                continue;
            low = header.p_vaddr < low ? header.p_vaddr : low;
            high = header.p_vaddr + header.p_memsz > high ? header.p_vaddr + header.p_memsz : high;
        }
        if (low >= high)
            return 0;
        ModuleList::Module& module = list->Modules()[list->m_count++];
        module.base = info->dlpi_addr + low;
        module.size = high - low;

        // The program itself has no name here: take the executable's. A
        // library loaded through a descriptor (a plug-in) is known by the
        // descriptor's name: take its file's.
        char path[PATH_MAX] = "";
        const char* name = info->dlpi_name;
        if (!name || !*name)
            name = ReadLink("/proc/self/exe", path, sizeof path);
        else if (std::strncmp(name, kDescriptorFolder, sizeof kDescriptorFolder - 1) == 0 &&
                 ReadLink(name, path, sizeof path)[0] == '/')
            name = path;
        const char* file = std::strrchr(name, '/');
        file = file ? file + 1 : name;
        std::snprintf(module.name, sizeof module.name, "%.63s", file);
        // Cuts at the first dot, so "libm.so.6" becomes "libm"; a name that begins with a dot
        // stays whole.
        if (char* dot = std::strchr(module.name, '.'); dot && dot != module.name)
            *dot = 0;
        return 0;
    }
};

bool ModuleList::Build()
{
    m_count = 0;
    if (!m_block.Reserve(64 * 1024))
        return false;
    m_capacity = m_block.GetSize() / sizeof(Module);
    dl_iterate_phdr(&ModuleListBuilder::Add, this);
    return m_count > 0;
}

const ModuleList::Module* ModuleList::Find(uintptr_t address) const
{
    for (size_t i = 0; i < m_count; ++i) {
        const Module& module = Modules()[i];
        if (address >= module.base && address - module.base < module.size)
            return &module;
    }
    return nullptr;
}

uintptr_t ModuleList::ProgramLoadBase()
{
    uintptr_t base = 0;
    // The program is the first object the loader lists.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            *static_cast<uintptr_t*>(data) = info->dlpi_addr;
            // A nonzero result ends the iteration after the first object. Its address is the load
            // bias, 0 for a program linked at a fixed address.
            return 1;
        },
        &base);
    return base;
}
