// What a turn of the display costs when windows changed since the last: two
// shown windows (an effect's and a scrolling title's, in their sizes) are
// painted anew and the display is given its turn, as between two frames of
// an effect. Counted: the time of a turn and the writes to the X server in it
// (the process's write calls, from /proc/self/io; each costs the server
// connection a poll too).
// Runs on the X server of DISPLAY (xvfb-run); skipped without one.

#include "platform/qt/QtDisplay.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

LRESULT CALLBACK Painter(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        // A colour of its own at every paint: every pixel changes, as a frame's do.
        static COLORREF colour = 0;
        colour = (colour + 0x010203) & 0xFFFFFF;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (m == WM_ERASEBKGND)
        return 1;
    return DefWindowProc(hwnd, m, w, l);
}

long long Writes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscw:")
            return value;
    return 0;
}

void BM_TurnWithTwoWindowsChanged(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X server (xvfb-run)");
        return;
    }
    static quorix::qt::QtDisplay* display = [] {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        return new quorix::qt::QtDisplay(argc, argv);
    }();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Painter;
    wc.lpszClassName = "Quorix_FramePut_WndClass";
    RegisterClass(&wc);
    const HWND effect = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 384, 58, nullptr,
                                       nullptr, nullptr, nullptr);
    const HWND title = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 100, 896, 35, nullptr,
                                      nullptr, nullptr, nullptr);
    MSG m;
    // Until both are on the screen.
    for (int i = 0; i < 200 && !(display->PictureShown(effect) && display->PictureShown(title)); ++i) {
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        display->Wait(5);
    }
    const long long before = Writes();
    for (auto _ : state) {
        InvalidateRect(effect, nullptr, FALSE);
        InvalidateRect(title, nullptr, FALSE);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        // A frame's wait: what was painted goes out first.
        display->Wait(1);
    }
    state.counters["writes/turn"] =
        benchmark::Counter(static_cast<double>(Writes() - before) / static_cast<double>(state.iterations()));
    DestroyWindow(effect);
    DestroyWindow(title);
}
BENCHMARK(BM_TurnWithTwoWindowsChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
