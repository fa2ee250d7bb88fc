#include "runtime/Heap.h"

#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The sanitizers bring an allocator of their own, which takes no settings.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlibcHeap = false;
#else
constexpr bool kGlibcHeap = true;
#endif

int HeapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    fclose(out);
    int heaps = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++heaps;
    std::free(text);
    return heaps;
}

size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// Songs are opened on four workers at once, each allocating and freeing a few
// hundred kB a song: during the load they must neither queue for one heap nor
// fault in the pages of each song's blocks anew.
TEST(Heap, BusyThreadsHaveHeapsOfTheirOwnThatKeepWhatTheyFreedDuringABurst)
{
    if (!kGlibcHeap)
        GTEST_SKIP() << "the sanitizer's allocator replaces the C heap";
    ConfigureHeap();
    const HeapBurst burst;
    constexpr int kWorkers = 4;
    constexpr size_t kBlock = 1 << 20;
    std::barrier allHold(kWorkers + 1);
    std::barrier done(kWorkers + 1);
    std::vector<size_t> dropped(kWorkers);
    // Kept where the test sees them, so that no allocation is optimised away.
    std::vector<char*> blocks(kWorkers);
    std::vector<std::jthread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&, i] {
            blocks[i] = static_cast<char*>(std::malloc(kBlock));
            std::memset(blocks[i], 1, kBlock);
            allHold.arrive_and_wait();
            const size_t before = mallinfo2().arena;
            std::free(blocks[i]);
            const size_t after = mallinfo2().arena;
            dropped[i] = before > after ? before - after : 0;
            done.arrive_and_wait();
        });
    allHold.arrive_and_wait();
    EXPECT_GE(HeapCount(), 1 + kWorkers);
    done.arrive_and_wait();
    for (const size_t bytes : dropped)
        EXPECT_LT(bytes, kBlock / 2);
}

// A burst's freed blocks under one still in use stay resident until the
// trim, which comes once the thread's loop has been quiet and runs beside it.
TEST(Heap, WhatABurstFreedGoesBackOnceTheLoopIsQuiet)
{
    if (!kGlibcHeap)
        GTEST_SKIP() << "the sanitizer's allocator replaces the C heap";
    ConfigureHeap();
    constexpr size_t kBlock = 1 << 20;
    constexpr size_t kBurst = 48;
    std::vector<char*> blocks;
    for (size_t i = 0; i <= kBurst; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        std::memset(blocks.back(), 1, kBlock);
    }
    // The last block stays: the freed ones are not at the heap's top.
    for (size_t i = 0; i < kBurst; ++i)
        std::free(blocks[i]);
    const size_t before = ResidentBytes();
    ReturnFreedMemoryWhenQuiet();
    EXPECT_TRUE(quorix::test::PumpUntil([&] { return ResidentBytes() + kBurst / 2 * kBlock < before; },
                                        std::chrono::seconds(30)));
    std::free(blocks[kBurst]);
}

// Idle, a heap gives freed pages at its top back; what a thread's heap kept
// during a burst goes back once the burst is over and the thread asks, even
// though the thread frees nothing more (the loader's probes idle after a load).
TEST(Heap, AThreadHeapGivesItsFreedTopBackUnlessABurstRuns)
{
    if (!kGlibcHeap)
        GTEST_SKIP() << "the sanitizer's allocator replaces the C heap";
    ConfigureHeap();
    constexpr size_t kBlock = 2 << 20;
    const auto heapBytes = [] { return mallinfo2().arena; };
    const auto freeBlock = [&] {
        // Held where the compiler must assume it changes, so that the pair is not left out.
        char* volatile block = static_cast<char*>(std::malloc(kBlock));
        std::memset(block, 1, kBlock);
        const size_t before = heapBytes();
        std::free(block);
        const size_t after = heapBytes();
        return before > after ? before - after : 0;
    };
    size_t idleDropped = 0, burstDropped = 0, returned = 0, returnedDuringBurst = 0;
    std::jthread([&] {
        idleDropped = freeBlock();
        {
            const HeapBurst burst;
            {
                const HeapBurst nested;
                burstDropped = freeBlock();
            }
            // The inner burst's end is not the burst's end.
            const size_t before = heapBytes();
            ReturnThreadHeapTop();
            const size_t after = heapBytes();
            returnedDuringBurst = before > after ? before - after : 0;
        }
        const size_t before = heapBytes();
        ReturnThreadHeapTop();
        const size_t after = heapBytes();
        returned = before > after ? before - after : 0;
    }).join();
    EXPECT_GE(idleDropped, kBlock / 2);
    EXPECT_LT(burstDropped, kBlock / 2);
    EXPECT_LT(returnedDuringBurst, kBlock / 2);
    EXPECT_GE(returned, kBlock / 2);
}

// The start's pages are faulted in on a worker: a block the thread takes
// after the hand-over is resident before the thread writes to it.
TEST(Heap, APrefaultHandsTheThreadPagesAlreadyFaultedIn)
{
    if (!kGlibcHeap)
        GTEST_SKIP() << "the sanitizer's allocator replaces the C heap";
    ConfigureHeap();
    constexpr size_t kBytes = 4 << 20;
    constexpr size_t kBlock = 1 << 20;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto residentPages = [page](const char* block, size_t bytes) {
        const auto start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
        const size_t length = reinterpret_cast<uintptr_t>(block) + bytes - start;
        std::vector<unsigned char> pages((length + page - 1) / page);
        mincore(reinterpret_cast<void*>(start), length, pages.data());
        size_t resident = 0;
        for (const unsigned char p : pages)
            resident += p & 1;
        return resident;
    };
    // Without one, a block new to the heap has no pages yet.
    malloc_trim(0);
    char* fresh = static_cast<char*>(std::malloc(kBlock));
    EXPECT_LT(residentPages(fresh, kBlock), kBlock / page / 2);

    const size_t before = ResidentBytes();
    HeapPrefault prefault(kBytes);
    // Taken meanwhile, as the start's blocks while Qt starts: after the prefault's.
    char* meanwhile = static_cast<char*>(std::malloc(kBlock));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ResidentBytes() < before + kBytes * 3 / 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    prefault.Use();
    char* taken = static_cast<char*>(std::malloc(kBlock));
    EXPECT_GT(residentPages(taken, kBlock), kBlock / page * 3 / 4);
    std::free(taken);
    std::free(meanwhile);
    std::free(fresh);
}
