#pragma once
// The "no sound" device: pulls the mix in 10 ms steps paced by the Clock and
// throws it away, so that playback runs exactly as it would on a sound card.
// Unpaced (Clock rate 0) it pulls larger steps, one after the other, and
// waits only while nothing plays.

#include "platform/audiolib/Output.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace audiolib {

class NoSoundOutput : public Output {
public:
    NoSoundOutput(unsigned rate, MixFunction mix);
    ~NoSoundOutput() override;
    void Wake() override;

private:
    void Run();
    // Unpaced and idle: wait for a channel to start (or a short while).
    void Idle();

    unsigned m_rate;
    MixFunction m_mix;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_woken = false;
    std::vector<float> m_buffer;
    std::thread m_thread;
};

}  // namespace audiolib
