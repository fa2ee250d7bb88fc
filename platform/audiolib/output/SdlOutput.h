#pragma once
// The sound card through SDL2 audio (PipeWire, PulseAudio or ALSA, whichever
// the desktop runs); SDL converts the stereo float mix to the device's rate.
//
// An SDL device runs its thread, a wake-up a block, even paused: once nothing
// has played for a quiet spell the device is closed, and it opens again at
// the next change (a channel played). Nothing is mixed while it is closed, so
// a song played meanwhile starts whole once the device is back.

#include "platform/audiolib/output/Output.h"
#include "platform/audiolib/output/SdlLibrary.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace audiolib {

class SdlOutput : public Output {
public:
    enum class Result { Opened, NoDevice, Busy };
    static constexpr std::chrono::milliseconds kQuietSpell {3000};

    static std::unique_ptr<SdlOutput> Open(unsigned rate, MixFunction mix, Result& result,
                                           std::chrono::milliseconds quietSpell = kQuietSpell);
    ~SdlOutput() override;
    void Wake() override;
    // The device plays each block from the moment it was mixed on.
    uint64_t Unplayed() const override;
    // True while the device is closed after a quiet spell.
    bool Asleep() const;

private:
    SdlOutput() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);
    // 0 when the device cannot be opened.
    unsigned OpenDevice();
    // Closes the device after a quiet spell and opens it again when woken.
    void Keep();

    SdlLibrary m_sdl;
    MixFunction m_mix;
    unsigned m_rate = 0;
    std::chrono::milliseconds m_quietSpell {};
    // The last block's frames and when it was mixed (steady clock, ns).
    std::atomic<uint32_t> m_blockFrames {0};
    std::atomic<int64_t> m_mixedAt {0};

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    unsigned m_device = 0;  // changed by the keeper only, once it runs
    bool m_quiet = false;   // the last mix played nothing
    uint64_t m_turns = 0;   // changes between playing and quiet
    bool m_woken = false;
    bool m_quit = false;
    std::thread m_keeper;
};

}  // namespace audiolib
