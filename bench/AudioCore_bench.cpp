// The FLAC stream against bare libFLAC: a minute of 24-bit stereo decoded
// by libFLAC alone, and played through the FLAC stream (dithered to 16 bits)
// on the unpaced "no sound" device to its end. The goal: the stream keeps at
// least 90% of libFLAC's speed, which BM_Flac24_StreamSpeedOfBare measures
// with both in turns in one run. The stream procedure pulled without the
// engine, and the packing alone, show where the time goes.

#include "audio/FlacDecoder.h"
#include "audio/PackPcmWithDither.h"
#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"

#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

const std::string& Flac24()
{
    static const std::string path = media::Make(
        "noise24.flac", "sox -D -r 44100 -c 2 -n -b 24 noise24.wav synth 60 pinknoise vol 0.5 && flac -s -f "
                        "noise24.wav -o noise24.flac");
    return path;
}

// Interleaves every block, the least any player of the file does.
FLAC__StreamDecoderWriteStatus Interleave(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const channels[], void* user)
{
    std::vector<int32_t>& out = *static_cast<std::vector<int32_t>*>(user);
    const unsigned count = frame->header.channels;
    out.resize(static_cast<size_t>(frame->header.blocksize) * count);
    int32_t* p = out.data();
    for (unsigned s = 0; s < frame->header.blocksize; ++s)
        for (unsigned c = 0; c < count; ++c)
            *p++ = channels[c][s];
    benchmark::DoNotOptimize(out.data());
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void Ignore(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void DecodeBare(std::vector<int32_t>& block)
{
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    FLAC__stream_decoder_init_file(decoder, Flac24().c_str(), Interleave, nullptr, Ignore, &block);
    FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
}

void BM_Flac24_BareLibFlac(benchmark::State& state)
{
    Flac24();
    std::vector<int32_t> block;
    for (auto _ : state)
        DecodeBare(block);
}
BENCHMARK(BM_Flac24_BareLibFlac)->Unit(benchmark::kMillisecond);

struct Ended {
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    static void CALLBACK Proc(HSYNC, DWORD, DWORD, void* user)
    {
        Ended* e = static_cast<Ended*>(user);
        std::lock_guard<std::mutex> guard(e->lock);
        e->done = true;
        e->wake.notify_one();
    }
};

// Plays the file through the FLAC stream on the unpaced device to its end.
bool PlayStream()
{
    static const bool initialised = [] {
        audiolib::Clock::SetRate(0);
        return BASS_Init(0, 44100, 0, 0, nullptr) != FALSE;
    }();
    FlacDecoder decoder;
    if (!initialised || !decoder.Create(Flac24().c_str()))
        return false;
    decoder.Prime();
    const HSTREAM stream = BASS_StreamCreate(decoder.GetSampleRate(), decoder.GetChannels(), 0,
                                             FlacDecoder::Flac_BASS_StreamProc, &decoder);
    Ended ended;
    BASS_ChannelSetSync(stream, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, Ended::Proc, &ended);
    BASS_ChannelPlay(stream, FALSE);
    {
        std::unique_lock<std::mutex> guard(ended.lock);
        ended.wake.wait(guard, [&] { return ended.done; });
    }
    BASS_StreamFree(stream);
    return true;
}

void BM_Flac24_StreamToNoSoundDevice(benchmark::State& state)
{
    Flac24();
    for (auto _ : state)
        if (!PlayStream()) {
            state.SkipWithError("cannot play");
            return;
        }
}
BENCHMARK(BM_Flac24_StreamToNoSoundDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

// The goal itself: bare libFLAC and the stream in turns, so that both see
// the same machine; "of_bare" is the stream's speed as a share of libFLAC's,
// from the best run of each, the one least disturbed by the rest of the machine.
void BM_Flac24_StreamSpeedOfBare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Flac24();
    std::vector<int32_t> block;
    Clock::duration bare = Clock::duration::max(), stream = Clock::duration::max();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DecodeBare(block);
        const Clock::time_point middle = Clock::now();
        if (!PlayStream()) {
            state.SkipWithError("cannot play");
            return;
        }
        bare = std::min(bare, middle - start);
        stream = std::min(stream, Clock::now() - middle);
    }
    state.counters["of_bare"] = std::chrono::duration<double>(bare) / std::chrono::duration<double>(stream);
}
BENCHMARK(BM_Flac24_StreamSpeedOfBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The stream procedure alone, pulled as the engine pulls it, without the engine.
void BM_Flac24_StreamProcedure(benchmark::State& state)
{
    Flac24();
    std::vector<uint8_t> buffer(2048 * 4);
    for (auto _ : state) {
        FlacDecoder decoder;
        if (!decoder.Create(Flac24().c_str())) {
            state.SkipWithError("cannot open");
            return;
        }
        decoder.Prime();
        while (!(FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), static_cast<DWORD>(buffer.size()), &decoder)
                 & BASS_STREAMPROC_END))
            benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_Flac24_StreamProcedure)->Unit(benchmark::kMillisecond);

// The packing alone: a second of 24-bit stereo dithered to 16 bits, from
// interleaved samples and from one array per channel as the stream packs
// it. Noise at half scale, as music mostly is; Loud24 reaches full scale.
std::vector<int32_t> Noise24(size_t count)
{
    std::vector<int32_t> in(count);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<int32_t>((i * 2654435761u) & 0x7FFFFF) - 0x400000;
    return in;
}

void BM_PackPcmWithDither_24To16(benchmark::State& state)
{
    const std::vector<int32_t> in = Noise24(44100 * 2);
    std::vector<uint8_t> out(in.size() * 2);
    for (auto _ : state) {
        PackPcmWithDither(out.data(), in.data(), 44100, 2, 24, 16);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_PackPcmWithDither_24To16);

void BM_PackPcmWithDither_Planar24To16(benchmark::State& state)
{
    const std::vector<int32_t> left = Noise24(44100), right = Noise24(44101);
    const int32_t* const planes[] = {left.data(), right.data() + 1};
    std::vector<uint8_t> out(44100 * 4);
    for (auto _ : state) {
        PackPcmWithDither(out.data(), planes, 44100, 2, 24, 16);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_PackPcmWithDither_Planar24To16);

}  // namespace
