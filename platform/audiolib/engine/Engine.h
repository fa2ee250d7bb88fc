#pragma once
// The one engine behind the entry points: the output, the channels, the mix,
// the sync thread and the settings. Every entry point takes the engine's lock;
// the output thread takes it for each mix. The lock is recursive because a
// stream procedure, called while mixing, may call back into the library.

#include "platform/audiolib/engine/Channel.h"
#include "platform/audiolib/output/Output.h"
#include "platform/audiolib/engine/Spectrum.h"
#include "platform/audiolib/engine/SyncThread.h"
#include "platform/audiolib/engine/Workers.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace audiolib {

class Engine {
public:
    static Engine& Get();
    // A process may end without BASS_Free: the library is freed here, its
    // threads stopped and joined before anything they use is destroyed.
    ~Engine();

    std::recursive_mutex& Lock() { return m_lock; }

    // Init, OpenOutput and Free take the lock themselves, and make no call
    // into the sound card's library under it: that library's thread holds
    // its own device lock while the output's mix takes the engine's lock.
    // With `later` the sound card's output waits for OpenOutput.
    bool Init(int device, DWORD freq, bool later = false);
    // Opens the output put off at Init; true at once when none waits. A busy
    // device fails, and the no-sound device takes its place.
    bool OpenOutput();
    bool Free();

    // Under the lock from here on.
    bool Initialized() const { return m_initialized; }
    DWORD MixRate() const { return m_mixRate; }
    bool IsNoSound() const { return m_noSound; }

    // Makes a channel of the source; 0 with the error set when not initialised.
    DWORD Add(std::unique_ptr<Source> source);
    // The channel, or null with BASS_ERROR_HANDLE set.
    Channel* Find(DWORD handle);
    // Takes the channel out; the caller lets go of it after unlocking, since
    // a closing stream may wait for a callback that itself needs the lock.
    std::shared_ptr<Channel> Remove(DWORD handle);
    void StopAll();
    // Before a change to what plays: the output mixes up to its present
    // moment, so that the change takes effect then. Called without the lock.
    void CatchUp();
    // Before visual data is read: an output whose mix lags its clock by more
    // than Output::kHeardLagFrames mixes up to its present moment, so that
    // the data follows what is heard. Called without the lock.
    void CatchUpHeard();
    // After such a change (or a start): the output plans its next mix anew.
    void Changed();
    // Frames of the mixing rate the output's clock has gone past the last mix.
    uint64_t Behind() const { return m_output ? m_output->Behind(m_mixed) : 0; }
    // Frames of the mixing rate mixed but not played yet.
    uint64_t Unplayed() const { return m_output ? m_output->Unplayed() : 0; }
    HSYNC NextSync() { return ++m_lastSync; }
    Spectrum& SpectrumOf(size_t size);
    // Needs no lock.
    Workers& Helpers() { return m_helpers; }

    DWORD maxVolume = 100;
    DWORD updatePeriod = 100;
    DWORD netBuffer = 5000;
    DWORD netTimeout = 5000;

    // Percent of the last second spent mixing and decoding.
    float Cpu() const { return m_cpu.load(); }

private:
    Engine();
    Output::Mixed Mix(float* out, size_t frames);
    Output::MixFunction Mixer();
    bool Alive(DWORD handle);
    // Without the lock: the sound card's output, or the no-sound device with
    // `noDevice` set when there is none; false when the card is busy.
    bool OpenCard(std::shared_ptr<Output>& output, bool& noDevice);

    // Taken before m_lock by Init, OpenOutput and Free alone, so that one of
    // them at a time opens or closes the output while m_lock is let go.
    std::mutex m_opening;
    std::recursive_mutex m_lock;
    std::atomic<bool> m_initialized {false};
    bool m_noSound = false;
    bool m_outputWaits = false;  // the card's output waits for OpenOutput
    DWORD m_mixRate = 44100;
    // Shared with a caller waiting in CatchUp, so that Free may go on meanwhile.
    std::shared_ptr<Output> m_output;
    uint64_t m_mixed = 0;  // frames mixed since the output opened
    std::unique_ptr<SyncThread> m_syncThread;
    std::map<DWORD, std::shared_ptr<Channel>> m_channels;
    std::map<size_t, std::unique_ptr<Spectrum>> m_spectra;
    DWORD m_lastHandle = 0;
    HSYNC m_lastSync = 0;

    Workers m_helpers;

    std::vector<std::shared_ptr<Channel>> m_mixing;
    std::vector<SyncEvent> m_fired;
    std::atomic<float> m_cpu {0.0f};
    double m_busySeconds = 0;
    double m_windowStart = -1;
};

}  // namespace audiolib
