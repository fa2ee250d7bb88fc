/*
 * Owns the channels and sums them into one stereo stream that the output pulls. Opening an output
 * hands it a callback into Mix, which runs each channel over the requested frames, passes fired
 * syncs to the sync thread and reports whether something plays and how long the output may stay
 * calm. Add refuses sources until Init has succeeded. Free takes down the output first, then the
 * channels, the helper threads and the sync thread.
 */
#include "platform/audiolib/engine/Engine.h"

#include "platform/audiolib/output/Clock.h"
#include "platform/audiolib/LastError.h"
#include "platform/audiolib/output/NoSoundOutput.h"
#include "platform/audiolib/output/SdlOutput.h"

#include <algorithm>
#include <chrono>

namespace audiolib {

namespace {

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Engine& Engine::Get()
{
    static Engine engine;
    return engine;
}

Engine::Engine()
{
    // The output thread reads the clock until the engine is destroyed: made
    // first, the clock is destroyed after it.
    Clock::Rate();
}

Engine::~Engine()
{
    if (m_initialized)
        Free();
}

// Works in three steps: settings under m_lock, the card opened with m_lock let go, the result
// stored under m_lock again. m_opening is held throughout, so no second Init or Free can slip into
// the gap. Device 0 means no sound; -1 and 1 both lead to the card.
bool Engine::Init(int device, DWORD freq, bool later)
{
    std::lock_guard<std::mutex> opening(m_opening);
    bool openCard = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_initialized)
            return Fail(BASS_ERROR_ALREADY, false);
        if (device < -1 || device > 1)
            return Fail(BASS_ERROR_DEVICE, false);
        // Zero is replaced before the range check, which would otherwise reject it.
        if (freq == 0)
            freq = 44100;
        if (freq < 8000 || freq > 192000)
            return Fail(BASS_ERROR_FREQ, false);
        m_mixRate = freq;
        // A negative start makes the first mix open a new measuring window.
        m_windowStart = -1;
        m_busySeconds = 0;
        m_mixed = 0;
        m_noSound = device == 0;
        m_outputWaits = !m_noSound && later;
        openCard = !m_noSound && !m_outputWaits;
    }
    std::shared_ptr<Output> card;
    bool noDevice = false;
    // m_initialized is still false here, so after a busy card Init can simply be called again.
    if (openCard && !OpenCard(card, noDevice))
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (openCard) {
        m_output = std::move(card);
        m_noSound = noDevice;
    }
    m_syncThread = std::make_unique<SyncThread>([this](DWORD handle) { return Alive(handle); });
    m_helpers.Reopen();
    m_initialized = true;
    // Only device 0 gets here without an output: the fallback in OpenCard has already filled
    // m_output, and a postponed card leaves m_noSound false.
    if (m_noSound && !m_output)
        m_output = std::make_unique<NoSoundOutput>(freq, Mixer());
    return true;
}

bool Engine::OpenOutput()
{
    std::lock_guard<std::mutex> opening(m_opening);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_initialized)
            return Fail(BASS_ERROR_INIT, false);
        if (!m_outputWaits)
            return true;
    }
    // A busy card keeps the output waiting, so that the caller can try again.
    std::shared_ptr<Output> card;
    bool noDevice = false;
    if (!OpenCard(card, noDevice))
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_output = std::move(card);
    m_noSound = noDevice;
    m_outputWaits = false;
    return true;
}

bool Engine::OpenCard(std::shared_ptr<Output>& output, bool& noDevice)
{
    SdlOutput::Result result;
    output = SdlOutput::Open(m_mixRate, Mixer(), result);
    if (result == SdlOutput::Result::Busy)
        return Fail(BASS_ERROR_INIT, false);
    // Without any sound device the player still runs, silently.
    noDevice = result == SdlOutput::Result::NoDevice;
    if (noDevice)
        output = std::make_unique<NoSoundOutput>(m_mixRate, Mixer());
    return true;
}

bool Engine::Free()
{
    std::lock_guard<std::mutex> opening(m_opening);
    std::shared_ptr<Output> output;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_initialized)
            return Fail(BASS_ERROR_INIT, false);
        // Cleared first, so that Add takes no new channel while the rest is torn down with the
        // lock released.
        m_initialized = false;
        output = std::move(m_output);
    }
    output.reset();
    std::unique_ptr<SyncThread> syncThread;
    std::map<DWORD, std::shared_ptr<Channel>> channels;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        channels.swap(m_channels);
        m_spectra.clear();
        syncThread = std::move(m_syncThread);
    }
    // Closed streams make their helper threads end.
    channels.clear();
    m_helpers.JoinAll();
    // Ended outside the lock, because Alive, which this thread calls, takes it.
    syncThread.reset();
    m_cpu = 0.0f;
    return true;
}

DWORD Engine::Add(std::unique_ptr<Source> source)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_initialized)
        return Fail(BASS_ERROR_INIT, 0u);
    // Counting starts at 1, which keeps 0 free as the failure result, and goes on across Free and
    // Init, so an old handle does not name a new channel.
    const DWORD handle = ++m_lastHandle;
    m_channels[handle] = std::make_shared<Channel>(handle, std::move(source), m_mixRate);
    SetError(BASS_OK);
    return handle;
}

Channel* Engine::Find(DWORD handle)
{
    const auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return Fail<Channel*>(BASS_ERROR_HANDLE, nullptr);
    return it->second.get();
}

// Unlike Find, an unknown handle sets no error here.
std::shared_ptr<Channel> Engine::Remove(DWORD handle)
{
    const auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return nullptr;
    std::shared_ptr<Channel> channel = std::move(it->second);
    m_channels.erase(it);
    return channel;
}

void Engine::StopAll()
{
    for (auto& [handle, channel] : m_channels)
        channel->Stop();
}

void Engine::CatchUp()
{
    std::shared_ptr<Output> output;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        output = m_output;
    }
    if (output)
        output->CatchUp();
}

void Engine::CatchUpHeard()
{
    std::shared_ptr<Output> output;
    uint64_t mixed = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        output = m_output;
        // Read together with the output under one lock, so that the count belongs to that output.
        mixed = m_mixed;
    }
    if (!output)
        return;
    output->Watched();
    if (output->Behind(mixed) > Output::kHeardLagFrames)
        output->CatchUp();
}

void Engine::Changed()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_output)
        m_output->Wake();
}

Spectrum& Engine::SpectrumOf(size_t size)
{
    // The first request for a size inserts a null entry, filled just below; later ones reuse it
    // until Free clears the map.
    std::unique_ptr<Spectrum>& spectrum = m_spectra[size];
    if (!spectrum)
        spectrum = std::make_unique<Spectrum>(size);
    return *spectrum;
}

bool Engine::Alive(DWORD handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_channels.count(handle) != 0;
}

Output::MixFunction Engine::Mixer()
{
    return [this](float* out, size_t frames) { return Mix(out, frames); };
}

Output::Mixed Engine::Mix(float* out, size_t frames)
{
    const double start = Seconds();
    Output::Mixed mixed {false, UINT64_MAX};
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // A stream procedure may free channels while the mix runs: mix a copy.
        m_mixing.clear();
        for (auto& [handle, channel] : m_channels)
            m_mixing.push_back(channel);
        // The first channel that plays writes out; the rest add to it.
        bool written = false;
        for (auto& channel : m_mixing) {
            // Mix must stand left of the ||, or channels after the first playing one would be
            // skipped. With a stopped channel and two playing, the calls get overwrite true, true,
            // false: the second writes, the third adds.
            written = channel->Mix(out, frames, !written, m_fired) || written;
            // Asked after the mix, so a channel that stopped within this block no longer counts as
            // playing.
            const DWORD state = channel->State();
            if (state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED) {
                mixed.playing = true;
                // The soonest event wins: calms of 4410 and 1000 frames give 1000.
                mixed.calm = std::min(mixed.calm, channel->Calm());
            }
        }
        // Silent frames count too, since Behind compares this total with the output's clock.
        m_mixed += frames;
        if (!written)
            std::fill(out, out + 2 * frames, 0.0f);
        // Null while Init has opened the card but not yet made the thread. The lock keeps Free
        // from moving it away between test and call.
        if (m_syncThread)
            m_syncThread->Post(m_fired);
    }
    // A channel freed meanwhile is let go of here, outside the lock.
    m_mixing.clear();
    const double end = Seconds();
    if (m_windowStart < 0)
        m_windowStart = start;
    m_busySeconds += end - start;
    if (end - m_windowStart >= 1.0) {
        // Busy time includes waiting for the lock, as start is taken before it. For example, 0.05
        // s busy in a window of 1.25 s gives 4 percent.
        m_cpu = static_cast<float>(100.0 * m_busySeconds / (end - m_windowStart));
        m_busySeconds = 0;
        m_windowStart = end;
    }
    return mixed;
}

}  // namespace audiolib
