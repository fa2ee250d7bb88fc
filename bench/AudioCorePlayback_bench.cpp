// What playing costs while nothing else happens: an MP3 played for 30 s
// through the audio core on the "no sound" device at real-time pace. The
// goal: at most 25 wake-ups per second (voluntary context switches of the
// whole process) and at most 0.5 % of one core in process CPU time.

#include "audio/AudioCore.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

struct Usage {
    double cpuSeconds;
    long wakeUps;
};

Usage ProcessUsage()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

void Setting(const char* path, int kind, int value)
{
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(value != 0);
    else
        setting.SetFirstInt(value);
}

void CALLBACK Ended(HSYNC, DWORD, DWORD, void*) {}

void BM_AudioCore_PlayMp3ThirtySeconds(benchmark::State& state)
{
    const std::string mp3 = media::Mp3Of(media::Wav("music.wav", "40 pinknoise vol 0.5"), "music.mp3");
    // No sound card: the library plays on its "no sound" device.
    setenv("SDL_AUDIODRIVER", "quorix-bench-none", 1);
    audiolib::Clock::SetRate(1.0);
    Setting("quorix_cfg/playback:internal_volume", ConfigKind_Int, 100);
    Setting("quorix_cfg/playback:equalizer", ConfigKind_Bool, 0);
    Setting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, 0);
    Setting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 1);
    Setting("quorix_cfg/playback/crossfade:duration", ConfigKind_Int, 750);
    GAudioCore core;
    CString error;
    if (!core.InitSystem(error)) {
        state.SkipWithError(error.GetString());
        return;
    }
    for (auto _ : state) {
        if (!core.OpenFile(mp3.c_str(), AUDIOFORMAT_MPEG, Ended, nullptr)) {
            state.SkipWithError("cannot play");
            return;
        }
        // The first moments (opening, the first blocks) are no part of the steady cost.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const Usage before = ProcessUsage();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const Usage after = ProcessUsage();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["wakeups_per_s"] = (after.wakeUps - before.wakeUps) / seconds;
        state.counters["cpu_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds;
        state.counters["playing"] = core.IsPlaying() ? 1 : 0;
        core.Close();
    }
}
BENCHMARK(BM_AudioCore_PlayMp3ThirtySeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
