#pragma once
// The "no sound" device: throws the mix away at the pace of the Clock, so
// that playback runs exactly as it would on a sound card. Paced, it sleeps a
// period (eight blocks, two while visual data is watched) at a time and then
// mixes what the clock went past; what the clock decides (positions, the
// moment of a change, known ends and slides) does not wait for the period:
// positions count on from the clock, a change first has the mix catch up,
// and the device wakes early for a known end. Unpaced (Clock rate 0) it pulls blocks one after the other and
// waits only while nothing plays.

#include "platform/audiolib/output/Output.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace audiolib {

class NoSoundOutput : public Output {
public:
    NoSoundOutput(unsigned rate, MixFunction mix);
    ~NoSoundOutput() override;
    void Wake() override;
    void CatchUp() override;
    uint64_t Behind(uint64_t mixed) const override;
    void Watched() override;

private:
    void Run();
    // Mixes frames in pieces the buffer holds.
    Mixed Pull(uint64_t frames);
    // Device frames since the start, by the clock.
    uint64_t Due() const;
    // Sleeps until the device time of frame (none: for good), or until woken;
    // unpaced, a short while.
    void SleepUntil(std::optional<uint64_t> frame);

    unsigned m_rate;
    MixFunction m_mix;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_caughtUp;
    bool m_quit = false;
    bool m_woken = false;
    uint64_t m_rounds = 0;  // catch-ups done
    // Device time of frame 0; moves on when the device skips a long stall.
    std::atomic<double> m_origin;
    // Device time until which visual data counts as watched.
    std::atomic<double> m_watchedUntil{-1.0};
    uint64_t m_mixed = 0;
    std::vector<float> m_buffer;
    std::thread m_thread;
};

}  // namespace audiolib
