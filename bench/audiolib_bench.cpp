// The audio library against the bare decoder libraries, in one run:
// decoding to the "no sound" device as fast as it can go, for MP3, Ogg
// Vorbis, FLAC (through a stream procedure) and a 32-channel module; the CPU
// cost of playing an MP3 in real time; the memory of an open stream; and the
// reads the analyzer makes at every frame: the spectrum of each channel, and
// the levels.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/engine/Spectrum.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"

#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A minute of stereo pink noise in each format, so that starting and ending
// a run weigh little beside the decoding.
const std::string& Wav()
{
    static const std::string path = media::Wav("noise.wav", "60.0 pinknoise vol 0.5");
    return path;
}
const std::string& Mp3()
{
    static const std::string path = media::Mp3Of(Wav(), "noise.mp3");
    return path;
}
const std::string& Ogg()
{
    static const std::string path = media::OggOf(Wav(), "noise.ogg");
    return path;
}
const std::string& Flac()
{
    static const std::string path = media::Make("noise.flac", "flac -s -o noise.flac '" + Wav() + "'");
    return path;
}
const std::string& Module()
{
    static const std::string path = media::Mod("32ch.mod", 32, 40);
    return path;
}

void InitEngine()
{
    static const bool initialised = [] {
        audiolib::Clock::SetRate(0);
        return BASS_Init(0, 44100, 0, 0, nullptr) != FALSE;
    }();
    if (!initialised)
        std::abort();
}

// Plays a channel on the unpaced "no sound" device until its end sync.
void PlayToEnd(DWORD channel, benchmark::State& state)
{
    struct Ended {
        std::mutex lock;
        std::condition_variable wake;
        bool done = false;
    } ended;
    if (!channel) {
        state.SkipWithError("cannot open");
        return;
    }
    BASS_ChannelSetSync(channel, BASS_SYNC_END | BASS_SYNC_ONETIME, 0,
                        [](HSYNC, DWORD, DWORD, void* user) {
                            Ended* e = static_cast<Ended*>(user);
                            std::lock_guard<std::mutex> guard(e->lock);
                            e->done = true;
                            e->wake.notify_one();
                        },
                        &ended);
    BASS_ChannelPlay(channel, FALSE);
    std::unique_lock<std::mutex> guard(ended.lock);
    ended.wake.wait(guard, [&] { return ended.done; });
}

void BM_Mp3_Bare(benchmark::State& state)
{
    mpg123_init();
    std::vector<float> buffer(4096);
    for (auto _ : state) {
        mpg123_handle* mh = mpg123_new(nullptr, nullptr);
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        mpg123_format_none(mh);
        mpg123_format(mh, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        mpg123_open(mh, Mp3().c_str());
        size_t done = 0;
        int result = MPG123_OK;
        while (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            result = mpg123_read(mh, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size() * 4, &done);
            benchmark::DoNotOptimize(buffer.data());
        }
        mpg123_close(mh);
        mpg123_delete(mh);
    }
}
BENCHMARK(BM_Mp3_Bare)->Unit(benchmark::kMillisecond);

void BM_Mp3_Engine(benchmark::State& state)
{
    InitEngine();
    for (auto _ : state) {
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, Mp3().c_str(), 0, 0, 0);
        PlayToEnd(stream, state);
        BASS_StreamFree(stream);
    }
}
BENCHMARK(BM_Mp3_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ogg_Bare(benchmark::State& state)
{
    for (auto _ : state) {
        OggVorbis_File vf;
        ov_fopen(Ogg().c_str(), &vf);
        float** pcm = nullptr;
        int section = 0;
        while (ov_read_float(&vf, &pcm, 4096, &section) > 0)
            benchmark::DoNotOptimize(pcm);
        ov_clear(&vf);
    }
}
BENCHMARK(BM_Ogg_Bare)->Unit(benchmark::kMillisecond);

void BM_Ogg_Engine(benchmark::State& state)
{
    InitEngine();
    for (auto _ : state) {
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, Ogg().c_str(), 0, 0, 0);
        PlayToEnd(stream, state);
        BASS_StreamFree(stream);
    }
}
BENCHMARK(BM_Ogg_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

// A FLAC file decoded block by block into interleaved 16-bit samples, as a
// stream procedure feeds the engine.
class FlacFeed {
public:
    explicit FlacFeed(const std::string& path)
        : m_decoder(FLAC__stream_decoder_new())
    {
        FLAC__stream_decoder_init_file(m_decoder, path.c_str(), Write, nullptr, Error, this);
        FLAC__stream_decoder_process_until_end_of_metadata(m_decoder);
    }
    ~FlacFeed() { FLAC__stream_decoder_delete(m_decoder); }

    // Decodes every block, as the bare measure.
    void DecodeAll() { FLAC__stream_decoder_process_until_end_of_stream(m_decoder); }

    static DWORD CALLBACK Proc(HSTREAM, void* buffer, DWORD length, void* user)
    {
        FlacFeed* feed = static_cast<FlacFeed*>(user);
        const size_t want = length / 2;
        while (feed->m_samples.size() - feed->m_used < want
               && FLAC__stream_decoder_get_state(feed->m_decoder) != FLAC__STREAM_DECODER_END_OF_STREAM
               && FLAC__stream_decoder_process_single(feed->m_decoder)) {
        }
        const size_t take = std::min(want, feed->m_samples.size() - feed->m_used);
        std::memcpy(buffer, feed->m_samples.data() + feed->m_used, take * 2);
        feed->m_used += take;
        if (feed->m_used == feed->m_samples.size()) {
            feed->m_samples.clear();
            feed->m_used = 0;
        }
        const bool ended = take < want;
        return static_cast<DWORD>(take * 2) | (ended ? BASS_STREAMPROC_END : 0);
    }

private:
    static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const channels[], void* self)
    {
        FlacFeed* feed = static_cast<FlacFeed*>(self);
        if (feed->m_used > 0) {
            feed->m_samples.erase(feed->m_samples.begin(), feed->m_samples.begin() + feed->m_used);
            feed->m_used = 0;
        }
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (unsigned c = 0; c < frame->header.channels; ++c)
                feed->m_samples.push_back(static_cast<int16_t>(channels[c][i]));
        if (feed->m_discard)
            feed->m_samples.clear();
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    FLAC__StreamDecoder* m_decoder;
    std::vector<int16_t> m_samples;
    size_t m_used = 0;

public:
    bool m_discard = false;
};

void BM_Flac_Bare(benchmark::State& state)
{
    for (auto _ : state) {
        FlacFeed feed(Flac());
        feed.m_discard = true;
        feed.DecodeAll();
    }
}
BENCHMARK(BM_Flac_Bare)->Unit(benchmark::kMillisecond);

void BM_Flac_Engine(benchmark::State& state)
{
    InitEngine();
    for (auto _ : state) {
        FlacFeed feed(Flac());
        const HSTREAM stream = BASS_StreamCreate(44100, 2, 0, FlacFeed::Proc, &feed);
        PlayToEnd(stream, state);
        BASS_StreamFree(stream);
    }
}
BENCHMARK(BM_Flac_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Module32_Bare(benchmark::State& state)
{
    const std::string bytes = quorix::test::ReadBytes(Module());
    std::vector<float> buffer(2 * 1024);
    for (auto _ : state) {
        openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                 nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                                 nullptr, nullptr);
        while (openmpt_module_read_interleaved_float_stereo(mod, 44100, 1024, buffer.data()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        openmpt_module_destroy(mod);
    }
}
BENCHMARK(BM_Module32_Bare)->Unit(benchmark::kMillisecond);

void BM_Module32_Engine(benchmark::State& state)
{
    InitEngine();
    for (auto _ : state) {
        const HMUSIC music = BASS_MusicLoad(FALSE, Module().c_str(), 0, 0, 0xAA400, 0);
        PlayToEnd(music, state);
        BASS_MusicFree(music);
    }
}
BENCHMARK(BM_Module32_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Three seconds of an MP3 at real-time pace; the counter is the share of one
// core the whole process used meanwhile (decoding, mixing and the device thread).
void BM_Mp3_RealTimeCpu(benchmark::State& state)
{
    InitEngine();
    for (auto _ : state) {
        audiolib::Clock::SetRate(1.0);
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, Mp3().c_str(), 0, 0, 0);
        BASS_ChannelPlay(stream, FALSE);
        const double cpu = ProcessCpuSeconds();
        const auto wall = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu) / seconds;
        state.counters["bass_cpu"] = BASS_GetCPU();
        BASS_StreamFree(stream);
        audiolib::Clock::SetRate(0);
    }
}
BENCHMARK(BM_Mp3_RealTimeCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Memory of 32 open MP3 streams, each played for a moment so that every
// buffer it needs exists, divided by 32.
void BM_Mp3_MemoryPerStream(benchmark::State& state)
{
    InitEngine();
    for (auto _ : state) {
        const long before = ResidentBytes();
        std::vector<HSTREAM> streams;
        for (int i = 0; i < 32; ++i) {
            streams.push_back(BASS_StreamCreateFile(FALSE, Mp3().c_str(), 0, 0, 0));
            BASS_ChannelPlay(streams.back(), FALSE);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.counters["bytes_per_stream"] = static_cast<double>(ResidentBytes() - before) / streams.size();
        for (const HSTREAM stream : streams)
            BASS_StreamFree(stream);
    }
}
BENCHMARK(BM_Mp3_MemoryPerStream)->Iterations(1)->Unit(benchmark::kMillisecond);

// Interleaved stereo samples, and one frame of the stereo analyzer's work
// on them: each channel through the real transform, or both as a pair.
struct StereoFrame {
    explicit StereoFrame(size_t size)
        : samples(size * 2)
        , magnitudes(size)
        , spectrum(size)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
    }
    void Compute(bool pair)
    {
        const size_t size = spectrum.Size();
        if (pair) {
            std::copy(samples.begin(), samples.end(), spectrum.PairInput());
            spectrum.ComputePair(magnitudes.data());
        } else {
            for (size_t c = 0; c < 2; ++c) {
                float* input = spectrum.Input();
                for (size_t i = 0; i < size; ++i)
                    input[i] = samples[i * 2 + c];
                spectrum.Compute(magnitudes.data() + c, 2);
            }
        }
        benchmark::DoNotOptimize(magnitudes.data());
    }

    std::vector<float> samples;
    std::vector<float> magnitudes;
    audiolib::Spectrum spectrum;
};

// Args: the size; 0 each channel alone, 1 both as a pair.
void BM_Spectrum_Stereo(benchmark::State& state)
{
    StereoFrame frame(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        frame.Compute(state.range(1) != 0);
}
BENCHMARK(BM_Spectrum_Stereo)->ArgsProduct({{512, 1024, 2048, 4096}, {0, 1}});

// The same frame of the analyzer's size with its data out of the caches, as
// after the 25 ms between two frames; the median frame.
void BM_Spectrum_StereoCold(benchmark::State& state)
{
    StereoFrame frame(1024);
    std::vector<char> other(size_t {32} << 20);
    std::vector<double> frames;
    for (auto _ : state) {
        for (size_t i = 0; i < other.size(); i += 64)
            ++other[i];
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        frame.Compute(state.range(0) != 0);
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(frames.back());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2] * 1e6;
}
BENCHMARK(BM_Spectrum_StereoCold)->Arg(0)->Arg(1)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Endless float noise, the same at every run.
DWORD CALLBACK Noise(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* seed = static_cast<uint32_t*>(user);
    float* samples = static_cast<float*>(buffer);
    for (DWORD i = 0; i < length / sizeof(float); ++i) {
        *seed = *seed * 1664525u + 1013904223u;
        samples[i] = static_cast<float>(static_cast<int32_t>(*seed)) / 2147483648.0f;
    }
    return length;
}

// A stream of noise paused after a second, so that what was heard stays put
// while the reads are measured.
class PausedNoise {
public:
    explicit PausedNoise(DWORD channels)
    {
        InitEngine();
        m_stream = BASS_StreamCreate(44100, channels, BASS_SAMPLE_FLOAT, Noise, &m_seed);
        BASS_ChannelPlay(m_stream, FALSE);
        while (BASS_ChannelGetPosition(m_stream) < QWORD {44100} * channels * sizeof(float))
            std::this_thread::yield();
        BASS_ChannelPause(m_stream);
    }
    ~PausedNoise() { BASS_StreamFree(m_stream); }
    PausedNoise(const PausedNoise&) = delete;
    PausedNoise& operator=(const PausedNoise&) = delete;

    HSTREAM Stream() const { return m_stream; }

private:
    uint32_t m_seed = 1;
    HSTREAM m_stream = 0;
};

// The level meter's read, by the number of channels.
void BM_ChannelGetLevel(benchmark::State& state)
{
    const PausedNoise noise(static_cast<DWORD>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BASS_ChannelGetLevel(noise.Stream()));
}
BENCHMARK(BM_ChannelGetLevel)->Arg(1)->Arg(2)->Arg(3);

// The stereo analyzer's read of both channels' spectra, by size (512 << kind).
void BM_ChannelGetData_Individual(benchmark::State& state)
{
    const PausedNoise noise(2);
    const DWORD kind = static_cast<DWORD>(state.range(0));
    std::vector<float> bins((size_t {512} << kind) / 2 * 2);
    for (auto _ : state) {
        BASS_ChannelGetData(noise.Stream(), bins.data(), (BASS_DATA_FFT512 + kind) | BASS_DATA_FFT_INDIVIDUAL);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_ChannelGetData_Individual)->DenseRange(0, 3);

// The same spectra of the two channels mixed to one.
void BM_ChannelGetData_Mixed(benchmark::State& state)
{
    const PausedNoise noise(2);
    const DWORD kind = static_cast<DWORD>(state.range(0));
    std::vector<float> bins((size_t {512} << kind) / 2);
    for (auto _ : state) {
        BASS_ChannelGetData(noise.Stream(), bins.data(), BASS_DATA_FFT512 + kind);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_ChannelGetData_Mixed)->DenseRange(0, 3);

}  // namespace
