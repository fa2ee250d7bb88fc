// The costs our Win32 layer adds over the plain system calls: file reads
// (each checks the other handles' locked ranges), and the lock and event
// paths that the loading and audio threads take all the time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/files/File.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Sync.h"
#include "tests/TemporaryFolder.h"

namespace {

// A whole number of blocks: 1 MiB is 256 times 4096. Both read loops therefore need a 257th read,
// which returns nothing, to notice the end.
constexpr size_t kFileSize = 1 << 20;
constexpr DWORD kBlock = 4096;  // the archive buffer size

// A 1 MiB file for the whole run, removed at exit.
class BenchFile {
public:
    BenchFile() : path((quorix::test::RunFolder() / "file").string())
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::vector<char> data(kFileSize, 'x');
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    const std::string path;
};

const std::string& TestFile()
{
    // Made on the first call and kept until exit, so the benchmarks share one file and the
    // returned reference stays valid throughout the run.
    static const BenchFile file;
    return file.path;
}

void BM_ReadFileBlocks(benchmark::State& state)
{
    HANDLE file = CreateFile(TestFile().c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    std::vector<char> buffer(kBlock);
    for (auto _ : state) {
        // The last pass ended at the end of the file; without the rewind later passes would read
        // nothing.
        SetFilePointer(file, 0, NULL, FILE_BEGIN);
        DWORD got = 0;
        do
            ReadFile(file, buffer.data(), kBlock, &got, NULL);
        while (got == kBlock);
        benchmark::DoNotOptimize(buffer.data());
    }
    CloseHandle(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_ReadFileBlocks);

// The baseline for BM_ReadFileBlocks: same file, block size and rewind through the plain system
// calls, so the difference between the two is the layer's cost.
void BM_PosixReadBlocks(benchmark::State& state)
{
    const int fd = open(TestFile().c_str(), O_RDONLY);
    std::vector<char> buffer(kBlock);
    for (auto _ : state) {
        lseek(fd, 0, SEEK_SET);
        // A short read, the 0 at the end of the file and the -1 of an error all end the loop.
        while (read(fd, buffer.data(), kBlock) == static_cast<ssize_t>(kBlock)) {
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_PosixReadBlocks);

void BM_OpenCloseFile(benchmark::State& state)
{
    for (auto _ : state) {
        HANDLE file = CreateFile(TestFile().c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        CloseHandle(file);
    }
}
BENCHMARK(BM_OpenCloseFile);

// One thread takes and leaves the section, so this measures the path without contention or
// waiting.
void BM_CriticalSection(benchmark::State& state)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    for (auto _ : state) {
        EnterCriticalSection(&cs);
        LeaveCriticalSection(&cs);
    }
    DeleteCriticalSection(&cs);
}
BENCHMARK(BM_CriticalSection);

// The baseline for BM_CriticalSection. It is the recursive mutex because a critical section, too,
// may be entered again by the thread that holds it.
void BM_StdRecursiveMutex(benchmark::State& state)
{
    std::recursive_mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdRecursiveMutex);

void BM_EventSetAndWait(benchmark::State& state)
{
    // Auto-reset and initially not signalled. Each wait consumes the signal set just before it, so
    // it returns at once and the next pass starts from an unsignalled event; a manual-reset event
    // would stay set after the first pass.
    HANDLE event = CreateEvent(NULL, FALSE, FALSE, NULL);
    for (auto _ : state) {
        SetEvent(event);
        benchmark::DoNotOptimize(WaitForSingleObject(event, INFINITE));
    }
    CloseHandle(event);
}
BENCHMARK(BM_EventSetAndWait);

}  // namespace
