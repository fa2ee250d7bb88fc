// URL streams from a server on the loopback: the time from the request to
// the first sample heard (net buffer scaled down to 500 ms), and the CPU of
// playing a 128 kbit/s radio stream in real time.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/platform/audiolib/Media.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

std::string Body()
{
    static const std::string bytes = [] {
        return quorix::test::ReadBytes(
            media::Mp3Of(media::Wav("radio.wav", "20.0 pinknoise vol 0.5"), "radio.mp3"));
    }();
    return bytes;
}

void Init()
{
    static const bool initialised = [] {
        audiolib::Clock::SetRate(1.0);
        return BASS_Init(0, 44100, 0, 0, nullptr) != FALSE;
    }();
    if (!initialised)
        std::abort();
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 500);
}

void BM_Url_FirstSample(benchmark::State& state)
{
    Init();
    media::IcyServer::Options options;
    options.body = Body();
    options.metaInterval = 16000;
    options.titles = {"Artist - Title"};
    for (auto _ : state) {
        media::IcyServer server(options);
        const auto start = std::chrono::steady_clock::now();
        const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr);
        if (!stream) {
            state.SkipWithError("cannot connect");
            return;
        }
        BASS_ChannelPlay(stream, FALSE);
        while (BASS_ChannelGetPosition(stream) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        BASS_StreamFree(stream);
    }
}
BENCHMARK(BM_Url_FirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Five seconds of a stream the server sends at its own pace after a burst of
// two seconds; the counter is the share of one core the whole process used
// (transfer, decoder, mix, and the server's thread).
void BM_Url_RealTimeCpu(benchmark::State& state)
{
    Init();
    media::IcyServer::Options options;
    options.body = Body();
    options.metaInterval = 4000;
    options.titles = {"Artist - Title"};
    options.bytesPerSecond = 16000;
    options.burst = 32000;
    for (auto _ : state) {
        media::IcyServer server(options);
        const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr);
        BASS_ChannelPlay(stream, FALSE);
        const double cpu = ProcessCpuSeconds();
        const auto wall = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu) / seconds;
        state.counters["stalled"] = BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED;
        BASS_StreamFree(stream);
    }
}
BENCHMARK(BM_Url_RealTimeCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
