// Speed goals of the on-screen display on a 1920 x 1080 screen: building the
// display (background, the text's grown outline, the border fades), one fade
// step (recombining the two ready bitmaps at a new level and showing them) and,
// without a compositor, the whole tick: the step and the paint over the copy
// of the screen beneath, alone and with one of our windows beneath the band,
// whose picture each paint shows as it is; and the copy of the screen beneath
// taken at each show, here without a display: our windows over black.
#include "app/SettingsRegistry.h"
#include "bench/PainterClass.h"
#include "components/osd/AlphaSplashMgr.h"
#include "components/osd/AlphaSplashScreenCopy.h"
#include "components/osd/AlphaSplashWnd_Pro7.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "skin/controls/images/FontMgr.h"
#include "tests/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

namespace {

// A 1920 x 1080 off-screen screen and a program folder of the run's own.
void UseFullHdScreen()
{
    static const quorix::test::TemporaryFolder home("quorix-bench-osd");
    static const bool done = [] {
        setenv("QUORIX_HOME", home.Path().c_str(), 1);
        const std::string config = (home.Path() / "screen.json").string();
        std::ofstream(config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        return true;
    }();
    (void)done;
}

struct Display {
    Display()
    {
        UseFullHdScreen();
        LoadOptionalEntryPoints();
        GFontMgr = &fonts;
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
        manager.InitSystem();
        manager.CreateDisplay();
        window = static_cast<CAlphaSplashWnd_Pro7*>(manager.GetWindow());
    }
    ~Display() { GFontMgr = nullptr; }

    CFontMgr fonts;
    AlphaSplashMgr manager;
    CAlphaSplashWnd_Pro7* window = nullptr;
};

bool OnFullHd(benchmark::State& state)
{
    if (GetSystemMetrics(SM_CXSCREEN) == 1920)
        return true;
    state.SkipWithError("the screen is not 1920 pixels wide");
    return false;
}

void BM_OSD_BuildDisplay(benchmark::State& state)
{
    Display display;
    if (!OnFullHd(state))
        return;
    display.window->Show();
    for (auto _ : state)
        display.window->UpdateBuffer();
    state.counters["width"] = display.window->GetCombined().GetWidth();
}
BENCHMARK(BM_OSD_BuildDisplay)->Unit(benchmark::kMillisecond);

void BM_OSD_FadeStep(benchmark::State& state)
{
    Display display;
    if (!OnFullHd(state))
        return;
    display.window->Show();
    for (auto _ : state) {
        display.window->SendMessage(WM_TIMER, 2);
        if (display.window->IsIdle()) {
            state.PauseTiming();
            display.window->Show();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_OSD_FadeStep)->Unit(benchmark::kMillisecond);

// A window of ours, the size of a player's, over the left half of the band.
struct WindowBeneath {
    explicit WindowBeneath(const RECT& band)
    {
        RegisterPainter();
        handle = CreateWindowExA(0, kPainterClass, "", WS_POPUP | WS_VISIBLE, band.left + 100, band.top - 80, 550,
                                 240, nullptr, nullptr, nullptr, nullptr);
        UpdateWindow(handle);
    }
    ~WindowBeneath() { DestroyWindow(handle); }
    WindowBeneath(const WindowBeneath&) = delete;
    WindowBeneath& operator=(const WindowBeneath&) = delete;

    HWND handle = nullptr;
};

// Argument 1: with a window of ours beneath the band.
void BM_OSD_PaintedFadeTick(benchmark::State& state)
{
    Display display;
    if (!OnFullHd(state))
        return;
    if (display.window->IsLayered()) {
        state.SkipWithError("a compositor blends the display");
        return;
    }
    std::optional<WindowBeneath> beneath;
    if (state.range(0) == 1)
        beneath.emplace(display.window->GetWindowRectangle());
    display.window->Show();
    UpdateWindow(display.window->m_hWnd);
    int paints = 0;
    for (auto _ : state) {
        display.window->SendMessage(WM_TIMER, 2);
        paints += GetUpdateRect(display.window->m_hWnd, nullptr, FALSE) ? 1 : 0;
        UpdateWindow(display.window->m_hWnd);
        if (display.window->IsIdle()) {
            state.PauseTiming();
            display.window->Show();
            UpdateWindow(display.window->m_hWnd);
            state.ResumeTiming();
        }
    }
    state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OSD_PaintedFadeTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OSD_ScreenCopyWithoutADisplay(benchmark::State& state)
{
    Display display;
    if (!OnFullHd(state))
        return;
    const RECT band = display.window->GetWindowRectangle();
    const WindowBeneath beneath(band);
    AlphaSplashScreenCopy copy;
    for (auto _ : state)
        copy.Take(band);
}
BENCHMARK(BM_OSD_ScreenCopyWithoutADisplay)->Unit(benchmark::kMicrosecond);

}  // namespace
