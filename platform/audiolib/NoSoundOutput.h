#pragma once
// The "no sound" device: pulls the mix in 10 ms steps paced by the Clock and
// throws it away, so that playback runs exactly as it would on a sound card.

#include "platform/audiolib/Output.h"

#include <atomic>
#include <thread>
#include <vector>

namespace audiolib {

class NoSoundOutput : public Output {
public:
    NoSoundOutput(unsigned rate, MixFunction mix);
    ~NoSoundOutput() override;

private:
    void Run();

    unsigned m_rate;
    MixFunction m_mix;
    std::atomic<bool> m_quit {false};
    std::vector<float> m_buffer;
    std::thread m_thread;
};

}  // namespace audiolib
