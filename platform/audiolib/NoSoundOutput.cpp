/*
 * Pulls blocks from the mix callback on its own thread until destruction. Run moves a deadline on
 * by each block's length and waits on the Clock for it. m_lock guards only the quit and wake
 * flags.
 */
#include "platform/audiolib/NoSoundOutput.h"

#include "platform/audiolib/Clock.h"

#include <algorithm>
#include <chrono>

namespace audiolib {

namespace {
constexpr double kStep = 0.010;
constexpr size_t kUnpacedFrames = 2048;
}  // namespace

NoSoundOutput::NoSoundOutput(unsigned rate, MixFunction mix)
    : m_rate(rate)
    , m_mix(std::move(mix))
    , m_buffer(std::max(static_cast<size_t>(rate * kStep), kUnpacedFrames) * 2)
    , m_thread([this] { Run(); })
{
}

NoSoundOutput::~NoSoundOutput()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void NoSoundOutput::Wake()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_woken = true;
    }
    m_wake.notify_one();
}

void NoSoundOutput::Idle()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The flag keeps a Wake that arrives before this wait from being lost.
    m_wake.wait_for(guard, std::chrono::milliseconds(10), [this] { return m_quit || m_woken; });
    m_woken = false;
}

void NoSoundOutput::Run()
{
    const size_t stepFrames = static_cast<size_t>(m_rate * kStep);
    double next = Clock::Now();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_quit)
                return;
        }
        const bool paced = Clock::Rate() > 0;
        const size_t frames = paced ? stepFrames : kUnpacedFrames;
        Clock::WaitUntil(next);
        // After a long stall of this thread the device does not catch up in a burst.
        const double now = Clock::Now();
        if (paced && now - next > 0.5)
            next = now;
        const bool playing = m_mix(m_buffer.data(), frames);
        // Counting from the deadline, not from now, keeps small delays from adding up.
        next += static_cast<double>(frames) / m_rate;
        if (!playing && !paced)
            Idle();
    }
}

}  // namespace audiolib
