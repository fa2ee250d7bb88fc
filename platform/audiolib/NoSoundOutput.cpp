#include "platform/audiolib/NoSoundOutput.h"

#include "platform/audiolib/Clock.h"

#include <algorithm>
#include <chrono>

namespace audiolib {

namespace {
constexpr double kStep = 0.010;
}

NoSoundOutput::NoSoundOutput(unsigned rate, MixFunction mix)
    : m_rate(rate)
    , m_mix(std::move(mix))
    , m_buffer(static_cast<size_t>(rate * kStep) * 2)
    , m_thread([this] { Run(); })
{
}

NoSoundOutput::~NoSoundOutput()
{
    m_quit = true;
    m_thread.join();
}

void NoSoundOutput::Run()
{
    const size_t frames = m_buffer.size() / 2;
    double next = Clock::Now();
    while (!m_quit) {
        Clock::WaitUntil(next);
        // After a long stall of this thread the device does not catch up in a burst.
        const double now = Clock::Now();
        if (Clock::Rate() > 0 && now - next > 0.5)
            next = now;
        std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
        const bool playing = m_mix(m_buffer.data(), frames);
        next += kStep;
        // Unpaced and idle: nothing to hurry for, so do not spin.
        if (!playing && Clock::Rate() <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace audiolib
