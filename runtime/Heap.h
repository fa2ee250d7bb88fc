#pragma once
// How the program uses the C heap.

// Called first thing in main. Large blocks (decoded images, buffers) come
// from the heap instead of fresh mappings of their own, so that a block freed
// in a burst (a skin build decodes and drops several MB of images) is reused
// by the next one without the page faults of new pages; threads share a few
// heaps instead of one each.
void ConfigureHeap();
// The heaps the threads share at most, and the freed bytes a heap keeps at
// its top for the next allocation before it gives pages back.
inline constexpr int kHeapArenas = 8;
inline constexpr int kHeapKeptAtTop = 4 << 20;

// After a burst: once the calling thread's message loop has seen no further
// call for a second, the pages of freed heap memory go back to the system.
// The allocator keeps them otherwise, and the resident size would stay at the
// burst's peak for the rest of the run; builds that follow one another still
// reuse them. Main thread only.
void ReturnFreedMemoryWhenQuiet();
