// The main thread's share of a large append, in one process: the loading
// thread appends the 50,000 entries of the player benchmark's M3U at full
// speed (load_timeout 0) through the program's own playlist services, which
// hand the info box's updates and the player's calls to the main thread; the
// main thread runs its message loop until the list is in, and one second
// after. Reported per 1,000 entries appended: the main thread's CPU (ms) and
// the SetTimer and KillTimer calls of the process; and both over the second
// after the load, when the main thread should rest. No skin is loaded, so the
// CPU is that of the calls, the pacing and the message loop, not drawing.

#include <benchmark/benchmark.h>

#include <time.h>

#include "app/PlaylistServicesImpl.h"
#include "bench/LargeCollection.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/TimerOperations.h"
#include "playlist/MainThreadCalls.h"

namespace {

using namespace quorix::bench;
using Clock = std::chrono::steady_clock;

double MainThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The program's services, on this thread as the main thread, for as long as
// the program lives.
struct MainThread {
    MainThread() { SetPlaylistServices(&services); }
    ~MainThread() { SetPlaylistServices(nullptr); }
    MainThreadCalls calls;
    PlaylistServicesImpl services;
};

// The message loop until the condition holds or the time is over. The
// condition is set by another thread: a slow timer of the benchmark's own,
// armed outside what is counted, lets the loop look at it.
template <typename Condition>
void RunLoop(Condition condition, Clock::duration limit)
{
    const auto end = Clock::now() + limit;
    MSG message{};
    while (!condition() && Clock::now() < end && GetMessageA(&message, nullptr, 0, 0))
        DispatchMessageA(&message);
}

void BM_AppendMainThreadCost(benchmark::State& state)
{
    const std::string& list = Collection();
    MainThread main;
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    const UINT_PTR look = SetTimer(nullptr, 0, 100, nullptr);
    double loadCpu = 0, loadTimers = 0, restCpu = 0, restTimers = 0;
    for (auto _ : state) {
        const double cpu = MainThreadCpuMs();
        const auto timers = static_cast<double>(quorix::win::TimerOperations());
        g_listDone = false;
        program.loading->HandleFileInput_Append(list.c_str(), "", ListDone);
        RunLoop([&] { return g_listDone && program.playlist->GetSongCount() == M3U_ENTRIES; },
                std::chrono::minutes(5));
        if (program.playlist->GetSongCount() != M3U_ENTRIES) {
            KillTimer(nullptr, look);
            state.SkipWithError("not every song was loaded");
            return;
        }
        loadCpu += MainThreadCpuMs() - cpu;
        loadTimers += static_cast<double>(quorix::win::TimerOperations()) - timers;

        state.PauseTiming();
        const double restFrom = MainThreadCpuMs();
        const auto restTimersFrom = static_cast<double>(quorix::win::TimerOperations());
        RunLoop([] { return false; }, std::chrono::seconds(1));
        restCpu += MainThreadCpuMs() - restFrom;
        restTimers += static_cast<double>(quorix::win::TimerOperations()) - restTimersFrom;
        program.playlist->RemoveAllSongs();
        quorix::test::PumpWaiting();
        state.ResumeTiming();
    }
    KillTimer(nullptr, look);
    const double thousands = static_cast<double>(state.iterations()) * M3U_ENTRIES / 1000.0;
    const double runs = static_cast<double>(state.iterations());
    state.counters["main_cpu_ms_per_1000"] = loadCpu / thousands;
    state.counters["timer_ops_per_1000"] = loadTimers / thousands;
    state.counters["rest_main_cpu_ms_per_s"] = restCpu / runs;
    state.counters["rest_timer_ops_per_s"] = restTimers / runs;
}
BENCHMARK(BM_AppendMainThreadCost)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
