// The main thread's loop on one frame of the analyzer, as the program has it:
// the tasks' timers fall due together (each on a hidden window of its own
// below the main window, as the task manager keeps them), the first one
// invalidates the analyzer, a child among the skin's twenty, and the loop
// takes and dispatches the timers and the paint as the main window's modal
// loop does, until it finds nothing more to do. The 25 ms between two frames
// leave the caches as cold as in the program; only the turn is timed.
// Arg: the number of timers due.
#include "bench/PainterClass.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/windows/Wnd.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

HWND g_analyzer = nullptr;
int g_fired = 0;

void CALLBACK FrameTask(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_fired;
    InvalidateRect(g_analyzer, nullptr, FALSE);
}

void CALLBACK OtherTask(HWND, UINT, UINT_PTR, DWORD) { ++g_fired; }

void BM_LoopFrame(benchmark::State& state)
{
    RegisterPainter();
    CWnd main;
    main.CreateEx(0, kPainterClass, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr, nullptr);
    std::vector<std::unique_ptr<CWnd>> controls;
    for (int i = 0; i < 20; ++i) {
        controls.push_back(std::make_unique<CWnd>());
        controls.back()->CreateEx(0, kPainterClass, "", WS_CHILD | WS_VISIBLE, (i % 5) * 80, (i / 5) * 75, 70, 60,
                                  main.m_hWnd, nullptr);
    }
    g_analyzer = controls[7]->m_hWnd;
    const auto timers = static_cast<int>(state.range(0));
    std::vector<HWND> carriers;
    for (int i = 0; i < timers; ++i) {
        carriers.push_back(CreateWindowExA(0, kPainterClass, "", WS_CHILD, 0, 0, 0, 0, main.m_hWnd, nullptr, nullptr, nullptr));
        SetTimer(carriers.back(), 1, 10, i == 0 ? FrameTask : OtherTask);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    g_fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        state.ResumeTiming();
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    state.counters["fired"] = benchmark::Counter(g_fired, benchmark::Counter::kAvgIterations);
    for (HWND carrier : carriers)
        DestroyWindow(carrier);
}
BENCHMARK(BM_LoopFrame)->Arg(8)->Arg(64)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
