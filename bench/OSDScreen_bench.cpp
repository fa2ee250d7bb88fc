// What the on-screen display asks of the X server: the copy of the screen
// beneath its band each time it shows (the band is 70 % of the screen's width
// at its bottom, 896 x 35 on 1280 x 1024), and the desktop's active window at
// each test for a full-screen program (every 750 ms while it shows), here
// another program's window. Runs on the X server of DISPLAY:
// xvfb-run -a -s "-screen 0 1280x1024x24" bench/OSDScreen_bench
#include "components/osd/AlphaSplashLayout.h"
#include "components/osd/AlphaSplashScreenCopy.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/window/WindowSystem.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

quorix::qt::QtDisplay* ScreenDisplay()
{
    static quorix::qt::QtDisplay* display = []() -> quorix::qt::QtDisplay* {
        if (!std::getenv("DISPLAY"))
            return nullptr;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        return new quorix::qt::QtDisplay(argc, argv);
    }();
    return display;
}

void BM_OSDScreen_CopyBeneathTheBand(benchmark::State& state)
{
    if (!ScreenDisplay()) {
        state.SkipWithError("needs an X server (run under xvfb-run)");
        return;
    }
    const RECT band = ComputeAlphaSplashLayout(AlphaSplashPreviewSettings{}, GetSystemMetrics(SM_CXSCREEN),
                                               GetSystemMetrics(SM_CYSCREEN))
                          .window;
    AlphaSplashScreenCopy copy;
    for (auto _ : state)
        copy.Take(band);
    state.counters["width"] = band.right - band.left;
    state.counters["height"] = band.bottom - band.top;
}
BENCHMARK(BM_OSDScreen_CopyBeneathTheBand)->Unit(benchmark::kMicrosecond);

// Another client's window, named active on the root as a window manager does.
class ForeignActive {
public:
    ForeignActive() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t normal = Atom("_NET_WM_WINDOW_TYPE_NORMAL");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                            32, 1, &normal);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, screen->root, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~ForeignActive() { xcb_disconnect(m_connection); }
    ForeignActive(const ForeignActive&) = delete;
    ForeignActive& operator=(const ForeignActive&) = delete;

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
};

void BM_OSDScreen_ForeignActiveWindow(benchmark::State& state)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display) {
        state.SkipWithError("needs an X server (run under xvfb-run)");
        return;
    }
    const ForeignActive other;
    RECT frame{};
    bool desktop = false;
    if (!display->ForeignActiveWindow(frame, desktop)) {
        state.SkipWithError("the other window is not seen as active");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(display->ForeignActiveWindow(frame, desktop));
}
BENCHMARK(BM_OSDScreen_ForeignActiveWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
