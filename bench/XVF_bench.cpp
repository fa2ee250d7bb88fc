// The visual-effects window while a song plays on the "no sound" device,
// with the built-in skin's colours and layers: one frame of each built-in
// effect in the built-in skin's area (the feeds of the task "XVF_FFTFlush"
// and the paint that "XVF_DoFrame" asks for), goal at most 0.5 ms each; and
// the two tasks while the window is hidden or the player stopped, goal no
// run of either at all (both suspended).

#include "audio/AudioCore.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/SkinMgr_XVF_Modes.h"
#include "components/xvf/SkinMgr_XVF_SpecAnalyzer.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/audiolib/output/Clock.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/tasks/WindowTaskTimerHost.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/manager/SkinMgr.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/runtime/MessagePump.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

void Setting(const char* path, int kind, int value)
{
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(value != 0);
    else
        setting.SetFirstInt(value);
}

void CALLBACK Ended(HSYNC, DWORD, DWORD, void*) {}

std::atomic<int> g_taskRuns{0};
void CALLBACK CountRun(HWND, UINT, UINT_PTR, DWORD) { ++g_taskRuns; }

// The audio core playing a long song, a top-level window holding the
// visual-effects window where the built-in skin puts it, and the two tasks
// at their intervals.
struct Stage {
    explicit Stage(int mode = 0)
    {
        setenv("SDL_AUDIODRIVER", "quorix-bench-none", 1);
        audiolib::Clock::SetRate(1.0);
        Setting("quorix_cfg/playback:internal_volume", ConfigKind_Int, 100);
        Setting("quorix_cfg/playback:equalizer", ConfigKind_Bool, 0);
        Setting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, 0);
        Setting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 0);
        Setting("quorix_cfg/xvf:enabled", ConfigKind_Bool, 1);
        Setting("quorix_cfg/xvf:mode", ConfigKind_Int, mode);
        Setting("quorix_cfg/xvf/spectrum_analyzer:segment_width", ConfigKind_Int, 3);
        Setting("quorix_cfg/xvf/spectrum_analyzer:halt_frames", ConfigKind_Int, 10);
        Setting("quorix_cfg/xvf/spectrum_analyzer:dynamic_line", ConfigKind_Bool, 1);
        Setting("quorix_cfg/xvf/spectrum_analyzer:show_stereo", ConfigKind_Bool, 1);
        Setting("quorix_cfg/xvf/oscilloscope:resolution", ConfigKind_Int, 2);
        Setting("quorix_cfg/xvf/vu_meter:segment_width", ConfigKind_Int, 2);
        Setting("quorix_cfg/xvf/vu_meter:color_mode", ConfigKind_Int, 2);
        g_ConfigSettings.GetOrAddValue("quorix_cfg/xvf/voice_print:scale", ConfigKind_Float, 1, 1).SetFirstFloat(25.0f);
        const std::string skinText = quorix::test::ResourceBytes(802, "Config");
        skin.GetSkinConfig().Parse(skinText.c_str(), ConfigParse_Full, false);
        skin.LoadColorTable();
        GSkinMgr = &skin;
        Setting("quorix_cfg/xvf:frame_rate", ConfigKind_Int, 40);
        Setting("quorix_cfg/xvf:level_meter", ConfigKind_Bool, 1);
        Setting("quorix_cfg/skin_mgr/xvf:enabled", ConfigKind_Bool, 1);
        g_pAudioCore = &core;
        CString error;
        ready = core.InitSystem(error);
        const std::string mp3 = media::Mp3Of(media::Wav("xvf.wav", "60 pinknoise vol 0.5"), "xvf.mp3");
        ready = ready && core.OpenFile(mp3.c_str(), AUDIOFORMAT_MPEG, Ended, nullptr);
        RegisterWndClass("Quorix_BenchOwner_WndClass", 0, nullptr, nullptr, nullptr);
        owner.CreateEx(0, "Quorix_BenchOwner_WndClass", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 180, nullptr,
                       nullptr);
        timers = std::make_unique<WindowTaskTimerHost>(owner.m_hWnd);
        SetTaskTimerHost(timers.get());
        tasks.AddTask("XVF_DoFrame", CountRun, 25, true, TASK_KIND_TIMER);
        tasks.AddTask("XVF_FFTFlush", CountRun, 25, true, TASK_KIND_TIMER);
        GTaskMgr = &tasks;
        window.m_Rect = RECT{8, 114, 392, 172};
        window.m_bAvailable = true;
        window.m_nMode = CSkinEmbedding::Mode_Dynamic;
        ready = ready && window.Create(&owner);
        // Placed and shown, as the skin manager does once it exists.
        window.LoadConfig();
        quorix::test::PumpWaiting();
    }
    ~Stage()
    {
        tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
        SetTaskTimerHost(nullptr);
        core.Close();
        g_pAudioCore = nullptr;
        GSkinMgr = nullptr;
    }

    CSkinMgr skin;
    GAudioCore core;
    CWnd owner;
    std::unique_ptr<WindowTaskTimerHost> timers;
    TaskMgr tasks;
    CSkinMgr_XVF window{nullptr, MakeBuiltinXVFModes};
    bool ready = false;
};

// Arg: the effect (0 spectrum analyzer, 1 oscilloscope, 2 VU meter, 3 voice print).
void BM_XVF_Frame(benchmark::State& state)
{
    Stage stage(static_cast<int>(state.range(0)));
    if (!stage.ready) {
        state.SkipWithError("no stage");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        stage.window.SampleLevels();
        stage.window.AddColumn();
        stage.window.Invalidate(FALSE);
        stage.window.UpdateWindow();
    }
    state.counters["mode"] = stage.window.GetMode();
    state.counters["running"] = stage.window.IsRunning() ? 1 : 0;
    state.counters["visible"] = stage.window.IsVisible() ? 1 : 0;
}
BENCHMARK(BM_XVF_Frame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The analyzer's frame as the program has it: the window invalidated and
// its paint taken from the loop as the dialog's loop takes it, after the
// 25 ms between two frames in which the caches go cold. Only the frame is
// timed.
void BM_XVF_ColdFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready) {
        state.SkipWithError("no stage");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    quorix::test::PumpWaiting();
    MSG message{};
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        state.ResumeTiming();
        ::InvalidateRect(stage.window.m_hWnd, nullptr, FALSE);
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    state.counters["running"] = stage.window.IsRunning() ? 1 : 0;
}
BENCHMARK(BM_XVF_ColdFrame)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The same frame over the whole screen.
void BM_XVF_FullScreenFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready) {
        state.SkipWithError("no stage");
        return;
    }
    stage.window.SetFullscreen(true);
    quorix::test::PumpWaiting();
    for (auto _ : state) {
        stage.window.SampleLevels();
        stage.window.AddColumn();
        stage.window.Invalidate(FALSE);
        stage.window.UpdateWindow();
    }
    state.counters["full_screen"] = stage.window.IsFullscreen() ? 1 : 0;
}
BENCHMARK(BM_XVF_FullScreenFrame)->Unit(benchmark::kMicrosecond);

// The analyzer's paint alone, from scripted stereo spectra into a frame of
// the window's size: the bars rising, falling under their history bars and
// the level meter of the song. Args: 0 the main window's area, 1 full
// screen; 0 a ramp of every height and its mirror, 1 spectra of random
// heights as music gives them (no pattern a branch predictor could learn);
// 1 each frame with the caches cleared first, as after the wait between two
// frames of the program (the median frame then counts).
void BM_XVF_SpecAnalyzerPaint(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready) {
        state.SkipWithError("no stage");
        return;
    }
    if (state.range(0) == 1) {
        stage.window.SetFullscreen(true);
        quorix::test::PumpWaiting();
    }
    auto* analyzer = dynamic_cast<CSkinMgr_XVF_SpecAnalyzer*>(stage.window.GetModeObject(0));
    const RECT area = stage.window.m_Rect;
    CXVFFrameBuffer frame;
    const HDC dc = frame.Prepare(nullptr, area.right - area.left, area.bottom - area.top);
    if (!analyzer || !dc) {
        state.SkipWithError("no analyzer");
        return;
    }
    std::vector<std::vector<float>> spectra;
    if (state.range(1) == 0) {
        std::vector<float> up(1024), down(1024);
        for (size_t i = 0; i < up.size(); ++i) {
            up[i] = static_cast<float>(i % 97) / 96.0f;
            down[i] = 1.0f - up[i];
        }
        spectra.assign(8, up);
        spectra.insert(spectra.end(), 8, down);
    } else {
        uint32_t seed = 1;
        spectra.assign(64, std::vector<float>(1024));
        for (std::vector<float>& values : spectra) {
            for (float& value : values) {
                seed = seed * 1664525u + 1013904223u;
                const float u = static_cast<float>(seed >> 8) / 16777216.0f;
                value = u * u * u * u;
            }
        }
    }
    const bool cold = state.range(2) != 0;
    std::vector<char> other(cold ? size_t {32} << 20 : 0);
    std::vector<double> times;
    size_t frames = 0;
    for (auto _ : state) {
        const std::vector<float>& values = spectra[frames++ % spectra.size()];
        if (!cold) {
            analyzer->DrawFrom(dc, 2, 1, values.data(), static_cast<int>(values.size()));
            continue;
        }
        for (size_t i = 0; i < other.size(); i += 64)
            ++other[i];
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        analyzer->DrawFrom(dc, 2, 1, values.data(), static_cast<int>(values.size()));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(times.back());
    }
    if (cold) {
        std::sort(times.begin(), times.end());
        state.counters["median_us"] = times[times.size() / 2] * 1e6;
    }
    state.counters["bars"] = analyzer->GetGeometry().bars;
    state.counters["width"] = area.right - area.left;
    state.counters["height"] = area.bottom - area.top;
}
BENCHMARK(BM_XVF_SpecAnalyzerPaint)->Args({0, 0, 0})->Args({1, 0, 0})->Args({0, 1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XVF_SpecAnalyzerPaint)
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Task runs over two seconds of the message loop: hidden while playing, then
// shown while stopped.
void BM_XVF_TasksWhileNotSeen(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready) {
        state.SkipWithError("no stage");
        return;
    }
    const auto runsOver = [&](std::chrono::milliseconds span) {
        g_taskRuns = 0;
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            quorix::test::PumpWaiting();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return g_taskRuns.load();
    };
    for (auto _ : state) {
        stage.window.UpdateActiveState();
        state.counters["runs_seen_playing"] = runsOver(std::chrono::milliseconds(1000));
        stage.window.m_bEnabled = false;
        stage.window.ShowHide(false);
        state.counters["runs_hidden"] = runsOver(std::chrono::milliseconds(2000));
        stage.window.m_bEnabled = true;
        stage.window.ShowHide(true);
        stage.core.Close();
        stage.window.UpdateActiveState();
        state.counters["runs_stopped"] = runsOver(std::chrono::milliseconds(2000));
    }
}
BENCHMARK(BM_XVF_TasksWhileNotSeen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
