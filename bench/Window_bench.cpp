// Speed goals of the window layer: message throughput, timers beside many
// others (the same cost with 2 as with 2,000) and repainting a window tree.
#include "bench/PainterClass.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>

namespace {

// Posting and dispatching share one timed iteration: 1,000 messages go into the queue, then the
// inner loop runs until it is empty, so no backlog reaches the next iteration.
void PostAndDispatch(benchmark::State& state)
{
    RegisterPainter();
    HWND hwnd = CreateWindowEx(0, kPainterClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            PostMessage(hwnd, WM_USER, 0, i);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    // Counts messages rather than iterations, so the reported rate is messages posted and
    // dispatched per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    DestroyWindow(hwnd);
}
BENCHMARK(PostAndDispatch);

// One timer armed, taken from the queue and killed, and a look at a queue with
// nothing due, while the thread holds other timers that are due much later.
void TimerBesideOthers(benchmark::State& state)
{
    RegisterPainter();
    HWND hwnd = CreateWindowEx(0, kPainterClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    const auto others = static_cast<UINT_PTR>(state.range(0));
    // Ids start at 1001 (1001 to 3000 for 2,000 timers) because setting a timer with an id the
    // window already has replaces it, and id 1 belongs to the measured timer.
    for (UINT_PTR id = 1; id <= others; ++id)
        SetTimer(hwnd, 1000 + id, 60000, nullptr);
    MSG m;
    for (auto _ : state) {
        SetTimer(hwnd, 1, 0, nullptr);
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) || m.message != WM_TIMER || m.wParam != 1) {
            state.SkipWithError("the due timer did not come out");
            break;
        }
        // Killed before the second peek, so that this peek searches a queue with nothing due.
        KillTimer(hwnd, 1);
        benchmark::DoNotOptimize(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    }
    state.SetItemsProcessed(state.iterations());
    DestroyWindow(hwnd);
}
BENCHMARK(TimerBesideOthers)->Arg(2)->Arg(2000)->Unit(benchmark::kMicrosecond);

void RepaintWindowWithTwentyChildren(benchmark::State& state)
{
    RegisterPainter();
    HWND top = CreateWindowEx(0, kPainterClass, "", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
    // Five columns by four rows of 80 x 75 cells fill the 400 x 300 window: child 7 lands at
    // column 2, row 1, so x 160, y 75. At 70 x 60 the children never overlap, and the gaps leave
    // the parent an area of its own to paint.
    for (int i = 0; i < 20; ++i)
        CreateWindowEx(0, kPainterClass, "", WS_CHILD | WS_VISIBLE, (i % 5) * 80, (i / 5) * 75, 70, 60, top,
                       nullptr, nullptr, nullptr);
    MSG m;
    for (auto _ : state) {
        // This only marks the tree invalid; the painting happens in the loop below, which ends
        // only once each window has validated its area.
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    DestroyWindow(top);
}
BENCHMARK(RepaintWindowWithTwentyChildren)->Unit(benchmark::kMicrosecond);

// The same with the display showing the window (off-screen): painting and presenting.
void RepaintAndPresentWithTwentyChildren(benchmark::State& state)
{
    // Built once, since the library may call this function several times while it settles the
    // iteration count. The argument variables are static because Qt keeps referring to them.
    static quorix::qt::QtDisplay* display = [] {
        // Must precede the display, as Qt picks its platform plugin when the application object is
        // created.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        return new quorix::qt::QtDisplay(argc, argv);
    }();
    (void)display;
    RegisterPainter();
    HWND top = CreateWindowEx(0, kPainterClass, "", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 20; ++i)
        CreateWindowEx(0, kPainterClass, "", WS_CHILD | WS_VISIBLE, (i % 5) * 80, (i / 5) * 75, 70, 60, top,
                       nullptr, nullptr, nullptr);
    MSG m;
    for (auto _ : state) {
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        // Handles the pending Qt events inside the timed iteration, after the paints that may have
        // caused them.
        QCoreApplication::processEvents();
    }
    DestroyWindow(top);
}
BENCHMARK(RepaintAndPresentWithTwentyChildren)->Unit(benchmark::kMicrosecond);

}  // namespace
