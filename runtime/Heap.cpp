#include "runtime/Heap.h"

#include "platform/win32/window/Message.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr UINT kQuietMs = 1000;

std::mutex g_burstLock;
int g_bursts = 0;

UINT_PTR g_trimTimer = 0;
std::atomic<bool> g_trimming{false};
std::jthread g_trimmer;

void CALLBACK TrimNow(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_trimTimer = 0;
    // The trim takes each heap's lock in turn and walks its free blocks: while
    // a loader's workers were busy it held the main thread for 15-35 ms, more
    // than a frame. It runs beside the main thread; a trim still running
    // stands for this one.
    if (g_trimming.exchange(true))
        return;
    if (g_trimmer.joinable())
        g_trimmer.join();
    g_trimmer = std::jthread([] {
        malloc_trim(0);
        g_trimming = false;
    });
}

}  // namespace

void ConfigureHeap()
{
    // Blocks below 16 MB (a 2000 x 2000 picture of 32 bits) come from the heap.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    // The loader's probe workers each open a song every few tenths of a
    // millisecond, allocating and freeing a few hundred kB per song: sharing
    // a heap, they queued for its lock; and each free above the trim
    // threshold gave the pages back, so the next song faulted them in again.
    // Each busy thread has a heap of its own, which keeps a few MB freed at
    // its top while the loader works (HeapBurst) and gives them back after.
    mallopt(M_ARENA_MAX, kHeapArenas);
    mallopt(M_TRIM_THRESHOLD, kHeapKeptAtTopIdle);
}

HeapBurst::HeapBurst()
{
    std::lock_guard<std::mutex> guard(g_burstLock);
    if (g_bursts++ == 0)
        mallopt(M_TRIM_THRESHOLD, kHeapKeptAtTop);
}

HeapBurst::~HeapBurst()
{
    std::lock_guard<std::mutex> guard(g_burstLock);
    if (--g_bursts == 0)
        mallopt(M_TRIM_THRESHOLD, kHeapKeptAtTopIdle);
}

void ReturnThreadHeapTop()
{
    // A heap looks at its top when a free leaves a free block of 64 kB or
    // more; the block comes from the calling thread's heap. Held where the
    // compiler must assume it changes, so that the pair is not left out.
    void* volatile block = std::malloc(kHeapKeptAtTopIdle);
    std::free(block);
}

void ReturnFreedMemoryWhenQuiet()
{
    // Re-arming moves the trim past the next call.
    g_trimTimer = SetTimer(nullptr, g_trimTimer, kQuietMs, TrimNow);
    if (!g_trimTimer)
        malloc_trim(0);
}

HeapPrefault::HeapPrefault(size_t bytes) : m_block(static_cast<char*>(std::malloc(bytes))), m_bytes(bytes)
{
    if (!m_block)
        return;
    m_worker = std::jthread([this] {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // One write a page faults it in; nothing reads it before the heap takes it back.
        volatile char* block = m_block;
        for (size_t at = 0; at < m_bytes && !m_stop.load(std::memory_order_relaxed); at += page)
            block[at] = 0;
    });
}

HeapPrefault::~HeapPrefault()
{
    Use();
}

void HeapPrefault::Use()
{
    if (!m_block)
        return;
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    std::free(m_block);
    m_block = nullptr;
}
