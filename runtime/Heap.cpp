#include "runtime/Heap.h"

#include "platform/win32/window/Message.h"

#include <malloc.h>

namespace {

constexpr UINT kQuietMs = 1000;

UINT_PTR g_trimTimer = 0;

void CALLBACK TrimNow(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_trimTimer = 0;
    malloc_trim(0);
}

}  // namespace

void ConfigureHeap()
{
    // Blocks below 16 MB (a 2000 x 2000 picture of 32 bits) come from the heap.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_ARENA_MAX, 2);
}

void ReturnFreedMemoryWhenQuiet()
{
    // Re-arming moves the trim past the next call.
    g_trimTimer = SetTimer(nullptr, g_trimTimer, kQuietMs, TrimNow);
    if (!g_trimTimer)
        malloc_trim(0);
}
