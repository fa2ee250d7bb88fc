// The log call sits on hot paths: with logging off it must cost next to
// nothing, and with logging on many threads must queue lines without loss.
#include "runtime/log/DumpContext.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace {

// A console window that is always there, so that pending lines are kept unbounded.
class OpenConsole : public DumpConsoleSurface {
public:
    bool Exists() const override { return true; }
    void AddString(int, const CString&) override {}
    int GetCount(int) const override { return 0; }
    void SetTopIndex(int, int) override {}
    void ResetContent(int) override {}
    void SetRedraw(int, bool) override {}
    void SetStatusText(const CString&) override {}
    void ShowConsole(int) override {}
    void SetAutoFollowText(const CString&) override {}
};

std::unique_ptr<DumpConsoleSurface> MakeOpenConsole(DumpContext&)
{
    return std::make_unique<OpenConsole>();
}

void BM_LogCallWithLoggingOff(benchmark::State& state)
{
    DumpContext console;
    DumpContext::SetLoggingOff(true);
    int value = 0;
    for (auto _ : state) {
        DumpContext::Log(&console, "TaskMgr: value %d", value++);
        benchmark::ClobberMemory();
    }
    DumpContext::SetLoggingOff(false);
}
BENCHMARK(BM_LogCallWithLoggingOff);

void BM_MillionLinesFromFourThreads(benchmark::State& state)
{
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 250000;
    SetDumpConsoleFactory(&MakeOpenConsole);
    for (auto _ : state) {
        DumpContext console;
        console.Create();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&console, t] {
                for (int i = 0; i < kLinesPerThread; ++i)
                    DumpContext::Log(&console, "LoadingMgr: thread %d line %d", t, i);
            });
        for (auto& thread : threads)
            thread.join();
        const size_t queued = console.GetPendingCount(0);
        state.counters["queued"] = static_cast<double>(queued);
        if (queued != static_cast<size_t>(kThreads) * kLinesPerThread)
            state.SkipWithError("lines were lost");
    }
    SetDumpConsoleFactory(nullptr);
}
BENCHMARK(BM_MillionLinesFromFourThreads)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
