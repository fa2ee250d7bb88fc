#include "runtime/crash/ForeignCode.h"

#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/WholeFileRead.h"
#include "runtime/crash/CrashContext.h"
#include "runtime/crash/symbols/MemoryMap.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace ForeignCode {

namespace {

// Plug-ins the manager loads in a run, those that failed their start
// included, with room to spare; past that (a test that loads hundreds) the
// oldest record gives way.
constexpr size_t kMaxLibraries = 64;
constexpr size_t kMaxRanges = 2;

struct Range {
    uintptr_t start;
    uintptr_t end;
};

struct Library {
    Range code[kMaxRanges];
    size_t ranges;
    char notePath[4096];
    char noteLine[256];
};

// Entries are complete before the count of those ever added shows them to
// a crash.
Library g_libraries[kMaxLibraries];
std::atomic<size_t> g_added{0};

// The k-th newest record of those the count shows; null past them.
const Library* Newest(size_t added, size_t k)
{
    return k < std::min(added, kMaxLibraries) ? &g_libraries[(added - 1 - k) % kMaxLibraries] : nullptr;
}

struct Search {
    uintptr_t base;
    const char* name;
    Library* into;
};

// The loaded object of the library: its executable segments.
int CollectCode(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_addr != search->base || std::strcmp(info->dlpi_name, search->name) != 0)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        if (search->into->ranges == kMaxRanges)
            return -1;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        search->into->code[search->into->ranges++] = {start, start + segment.p_memsz};
    }
    return 1;
}

const Library* Owner(uintptr_t address)
{
    // The newest first: a library loaded again from elsewhere notes its new place.
    const size_t added = g_added.load(std::memory_order_acquire);
    for (size_t k = 0; const Library* library = Newest(added, k); ++k)
        for (size_t r = 0; r < library->ranges; ++r)
            if (address >= library->code[r].start && address < library->code[r].end)
                return library;
    return nullptr;
}

// The calling thread's control block, which the C library keeps at the top
// of a thread's own stack block: the scan ends there, short of whatever is
// mapped above it.
uintptr_t ThreadPointer()
{
    uintptr_t pointer = 0;
    asm("mov %%fs:0, %0" : "=r"(pointer));
    return pointer;
}

// The first return address on the stack, from its pointer up, that lies in
// recorded code.
const Library* OwnerOnStack(uintptr_t stackPointer)
{
    MemoryMap memory;
    if (!memory.Load())
        return nullptr;
    const MemoryMap::Range* stack = memory.Find(stackPointer);
    if (!stack)
        return nullptr;
    uintptr_t end = stack->end;
    const uintptr_t control = ThreadPointer();
    if (control > stackPointer)
        end = std::min(end, control);
    uintptr_t words[512];
    for (uintptr_t at = stackPointer & ~(sizeof(uintptr_t) - 1); at < end;) {
        const size_t count = std::min<size_t>(std::size(words), (end - at) / sizeof(uintptr_t));
        if (count == 0 || !MemoryMap::Read(at, words, count * sizeof(uintptr_t)))
            return nullptr;
        for (size_t i = 0; i < count; ++i)
            if (const Library* library = Owner(words[i]))
                return library;
        at += count * sizeof(uintptr_t);
    }
    return nullptr;
}

}  // namespace

bool WriteNote(const char* path, const char* line, size_t size)
{
    const int fd = OpenRegularFileFor(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAllTo(fd, line, size);
    close(fd);
    return written;
}

bool Add(void* handle, const char* notePath, const char* noteLine)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return false;
    Library found{};
    const int pathLength = std::snprintf(found.notePath, sizeof found.notePath, "%s", notePath);
    const int lineLength = std::snprintf(found.noteLine, sizeof found.noteLine, "%s", noteLine);
    if (pathLength < 0 || static_cast<size_t>(pathLength) >= sizeof found.notePath || lineLength < 0 ||
        static_cast<size_t>(lineLength) >= sizeof found.noteLine)
        return false;
    Search search{map->l_addr, map->l_name, &found};
    if (dl_iterate_phdr(CollectCode, &search) != 1 || found.ranges == 0)
        return false;
    const size_t added = g_added.load(std::memory_order_relaxed);
    // Loaded again from where it was (its code never left): recorded already.
    for (size_t k = 0; const Library* library = Newest(added, k); ++k)
        if (library->code[0].start == found.code[0].start && std::strcmp(library->notePath, found.notePath) == 0 &&
            std::strcmp(library->noteLine, found.noteLine) == 0)
            return true;
    g_libraries[added % kMaxLibraries] = found;
    g_added.store(added + 1, std::memory_order_release);
    return true;
}

bool LeaveNote(const CrashException& exception)
{
    const Library* library = Owner(exception.address);
    // The program's own threads call into a library only inside a scope
    // record that names it; only a thread of the library's own is searched.
    if (!library && !CrashContext_GetThreadName() && exception.context)
        library = OwnerOnStack(static_cast<uintptr_t>(exception.context->uc_mcontext.gregs[REG_RSP]));
    return library && WriteNote(library->notePath, library->noteLine, std::strlen(library->noteLine));
}

}  // namespace ForeignCode
