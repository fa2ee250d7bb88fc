// Speed goals of the toolpool: shown for the first time, its first composed
// frame (the window and every control of its page painted) within 30 ms; a
// preset chosen, its curve in force in the channel the player plays within 5 ms.
#include "app/AppComponentWindows.h"
#include "app/PlaylistServicesImpl.h"
#include "app/SettingsRegistry.h"
#include "audio/AudioCore.h"
#include "components/toolpool/SkinMgr_Toolpool.h"
#include "config/ConfigStores.h"
#include "audio/AudioChannel.h"
#include "platform/audiolib/Bass.h"
#include "platform/audiolib/engine/BassFx.h"
#include "platform/audiolib/output/Clock.h"
#include "playlist/player/Player.h"
#include "runtime/Heap.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/audiolib/Media.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A program folder of the run's own, the heap as the program sets it up, and
// the settings registered with their defaults.
void SetUpProgram()
{
    static const bool configured = (ConfigureHeap(), true);
    (void)configured;
    static const quorix::test::TemporaryFolder home("quorix-bench-toolpool");
    setenv("QUORIX_HOME", home.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "quorix-bench-none", 1);
    static const bool registered = (RegisterSettings(g_ConfigSettings), true);
    (void)registered;
}

// The built-in skin in force and a plain skinned window as the main window.
struct MainWindow {
    MainWindow()
    {
        GSkinMgr = &manager;
        manager.LoadDefaultConfig();
        window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&window, false, true, "QuorixWnd");
    }
    ~MainWindow()
    {
        manager.ExitSystem();
        GSkinMgr = nullptr;
    }

    CSkinMgr manager;
    CSkinWnd window;
};

// Everything waiting to be painted in the window and its controls, now.
void PaintNow(CWnd& window)
{
    ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Made when the main skin is attached, shown later: showing to the first frame.
void BM_ToolpoolFirstShowToFirstFrame(benchmark::State& state)
{
    SetUpProgram();
    MainWindow main;
    for (auto _ : state) {
        state.PauseTiming();
        auto toolpool = std::make_unique<CSkinMgr_Toolpool>();
        const bool made = toolpool->Create(&main.window) != nullptr;
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("the toolpool was not made");
            return;
        }
        toolpool->Show(true);
        PaintNow(*toolpool);
        state.PauseTiming();
        toolpool.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolpoolFirstShowToFirstFrame)->Unit(benchmark::kMillisecond);

// The same with the window made on the way, as after a change of skin.
void BM_ToolpoolMadeAndShownToFirstFrame(benchmark::State& state)
{
    SetUpProgram();
    MainWindow main;
    for (auto _ : state) {
        auto toolpool = std::make_unique<CSkinMgr_Toolpool>();
        if (!toolpool->Create(&main.window)) {
            state.SkipWithError("the toolpool was not made");
            return;
        }
        toolpool->Show(true);
        PaintNow(*toolpool);
        state.PauseTiming();
        toolpool.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolpoolMadeAndShownToFirstFrame)->Unit(benchmark::kMillisecond);

void CALLBACK Ended(HSYNC, DWORD, DWORD, void*) {}

// From choosing a preset until the channel that plays filters with its gains.
void BM_PresetToCurveInThePlayedChannel(benchmark::State& state)
{
    SetUpProgram();
    audiolib::Clock::SetRate(1.0);
    const std::string tone = media::Wav("bench_tone.wav", "30 sine 1000 vol 0.2");
    g_ConfigSettings.GetValue("quorix_cfg/playback:equalizer").SetFirstBool(true);
    GAudioCore core;
    CString error;
    if (!core.InitSystem(error)) {
        state.SkipWithError(error.GetString());
        return;
    }
    g_pAudioCore = &core;
    CPlayer player;
    GPlayer = &player;
    // The player reads the curve from the toolpool through the program's own services.
    PlaylistServicesImpl services;
    SetPlaylistServices(&services);
    AppComponentWindows windows;
    SetComponentWindows(&windows);
    {
        MainWindow main;
        windows.Toolpool_Create(main.manager, &main.window);
        if (!GToolpool || !core.OpenFile(tone.c_str(), AUDIOFORMAT_WAV, Ended, nullptr)) {
            state.SkipWithError("no toolpool or nothing plays");
        } else {
            CSkinMgr_Toolpool& toolpool = *GToolpool;
            // Two presets far apart in band 0, taken in turn.
            DWORD preset = 4;
            for (auto _ : state) {
                preset = preset == 4 ? 6 : 4;
                toolpool.Presets().SelectByValue(preset);
                BASS_FX_DSPPEAKEQ band{};
                BASS_FX_DSP_GetParameters(core.GetChannelHandle(), BASS_FX_DSPFX_PEAKEQ, &band);
                benchmark::DoNotOptimize(band.fGain);
            }
            BASS_FX_DSPPEAKEQ band{};
            BASS_FX_DSP_GetParameters(core.GetChannelHandle(), BASS_FX_DSPFX_PEAKEQ, &band);
            state.counters["band0_db"] = band.fGain;
            core.Close();
        }
        windows.Toolpool_Destroy(main.manager);
    }
    SetComponentWindows(nullptr);
    SetPlaylistServices(nullptr);
    GPlayer = nullptr;
    core.ExitSystem();
    g_pAudioCore = nullptr;
}
BENCHMARK(BM_PresetToCurveInThePlayedChannel)->Unit(benchmark::kMicrosecond);

}  // namespace
