#pragma once
// How the program uses the C heap.

#include <atomic>
#include <cstddef>
#include <thread>

// Called first thing in main. Large blocks (decoded images, buffers) come
// from the heap instead of fresh mappings of their own, so that a block freed
// in a burst (a skin build decodes and drops several MB of images) is reused
// by the next one without the page faults of new pages; threads share a few
// heaps instead of one each.
void ConfigureHeap();
// The heaps the threads share at most; the freed bytes at its top that a heap
// keeps for the next allocation before it gives pages back, during a burst and
// otherwise.
inline constexpr int kHeapArenas = 8;
inline constexpr int kHeapKeptAtTop = 4 << 20;
inline constexpr int kHeapKeptAtTopIdle = 128 << 10;

// While one lives (on any thread), every heap keeps kHeapKeptAtTop freed at
// its top: workers that allocate and free a few hundred kB per item (the
// loader's probes) reuse their pages instead of faulting them in anew for
// each item. Each heap would keep that much for the rest of the run, though,
// so a burst lasts only while the work does.
class HeapBurst {
public:
    HeapBurst();
    ~HeapBurst();
    HeapBurst(const HeapBurst&) = delete;
    HeapBurst& operator=(const HeapBurst&) = delete;
};

// Gives the pages freed at the top of the calling thread's heap back to the
// system, when no burst runs. Only a thread that uses a heap can shrink its
// top (malloc_trim leaves the tops of the threads' heaps alone): a worker
// calls it when its share of a burst is done.
void ReturnThreadHeapTop();

// After a burst: once the calling thread's message loop has seen no further
// call for a second, the pages of freed heap memory go back to the system.
// The allocator keeps them otherwise, and the resident size would stay at the
// burst's peak for the rest of the run; builds that follow one another still
// reuse them. Main thread only.
void ReturnFreedMemoryWhenQuiet();

// Fresh pages for the calling thread's heap, faulted in on a worker meanwhile:
// a fresh page costs 10-14 us to fault in, and the start touches a few
// thousand of them before its first frame. The block is taken from the heap
// at once (later blocks of the thread come after it) and handed back by Use,
// with the pages the worker reached by then; the blocks the thread takes next
// are carved from it. What is left unused goes back to the system with the
// next trim (ReturnFreedMemoryWhenQuiet).
class HeapPrefault {
public:
    explicit HeapPrefault(size_t bytes);
    ~HeapPrefault();
    HeapPrefault(const HeapPrefault&) = delete;
    HeapPrefault& operator=(const HeapPrefault&) = delete;

    // Stops the worker and hands the block back to the heap; once only.
    void Use();

private:
    char* m_block;
    size_t m_bytes;
    std::atomic<bool> m_stop{false};
    std::jthread m_worker;
};
