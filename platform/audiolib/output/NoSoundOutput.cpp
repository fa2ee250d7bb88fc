#include "platform/audiolib/output/NoSoundOutput.h"

#include "platform/audiolib/output/Clock.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

namespace audiolib {

namespace {
// After a longer stall of this thread the device does not catch up in a burst.
constexpr double kLongestStall = 1.0;
// Frames mixed per wake-up while paced (0.37 s at 44.1 kHz). Nothing is
// heard, so a period longer than a sound card's block adds no latency: what
// the clock decides does not wait for it, and a read of visual data has the
// mix catch up first (Engine::CatchUpHeard). A wake-up costs about as much
// as decoding a block, so fewer of them cost less.
constexpr uint64_t kPeriodFrames = 16384;
// While visual data is read the period is the lag the data may have, so the
// reads seldom wait for a catch-up; for this long after the last read.
constexpr uint64_t kWatchedPeriodFrames = Output::kHeardLagFrames;
constexpr double kWatchedSeconds = 1.0;
}  // namespace

NoSoundOutput::NoSoundOutput(unsigned rate, MixFunction mix)
    : m_rate(rate)
    , m_mix(std::move(mix))
    , m_origin(Clock::Now())
    , m_buffer(kBlockFrames * 2)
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
    m_caughtUp.notify_all();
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

void NoSoundOutput::CatchUp()
{
    // The mix itself (a stream procedure) or an unpaced device need no waiting.
    if (std::this_thread::get_id() == m_thread.get_id() || Clock::Rate() <= 0)
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    const uint64_t round = m_rounds;
    m_woken = true;
    m_wake.notify_one();
    m_caughtUp.wait(guard, [&] { return m_quit || m_rounds != round; });
}

uint64_t NoSoundOutput::Due() const
{
    const double seconds = Clock::Now() - m_origin.load();
    return seconds > 0 ? static_cast<uint64_t>(seconds * m_rate) : 0;
}

uint64_t NoSoundOutput::Behind(uint64_t mixed) const
{
    if (Clock::Rate() <= 0)
        return 0;
    const uint64_t due = Due();
    return due > mixed ? due - mixed : 0;
}

void NoSoundOutput::Watched()
{
    m_watchedUntil = Clock::Now() + kWatchedSeconds;
}

Output::Mixed NoSoundOutput::Pull(uint64_t frames)
{
    Mixed mixed {false, 0};
    do {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(frames, kBlockFrames));
        mixed = m_mix(m_buffer.data(), piece);
        m_mixed += piece;
        frames -= piece;
    } while (frames > 0);
    return mixed;
}

void NoSoundOutput::SleepUntil(std::optional<uint64_t> frame)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const auto woken = [this] { return m_quit || m_woken; };
    const double rate = Clock::Rate();
    if (rate <= 0) {
        m_wake.wait_for(guard, std::chrono::milliseconds(10), woken);
    } else if (!frame) {
        m_wake.wait(guard, woken);
    } else {
        const double ahead = m_origin.load() + static_cast<double>(*frame) / m_rate - Clock::Now();
        if (ahead > 0)
            m_wake.wait_for(guard, std::chrono::duration<double>(ahead / rate), woken);
    }
    m_woken = false;
}

void NoSoundOutput::Run()
{
    pthread_setname_np(pthread_self(), "NoSoundOutput");
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_quit)
                return;
        }
        if (Clock::Rate() <= 0) {
            // Unpaced: the device's time simply follows what was mixed.
            Clock::WaitUntil(m_origin.load() + static_cast<double>(m_mixed) / m_rate);
            if (!Pull(kBlockFrames).playing)
                SleepUntil(std::nullopt);
            continue;
        }
        uint64_t due = Due();
        if (due > m_mixed + static_cast<uint64_t>(kLongestStall * m_rate)) {
            m_origin = m_origin.load() + static_cast<double>(due - m_mixed) / m_rate;
            due = m_mixed;
        }
        const uint64_t period = Clock::Now() < m_watchedUntil.load() ? kWatchedPeriodFrames : kPeriodFrames;
        // Woken with nothing to mix yet (a change came right after a mix): look again a period later.
        Mixed mixed {true, period};
        if (due > m_mixed)
            mixed = Pull(due - m_mixed);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_rounds;
        }
        m_caughtUp.notify_all();
        // With nothing playing there is nothing to keep pace with until a channel starts.
        if (mixed.playing)
            SleepUntil(m_mixed + std::clamp<uint64_t>(mixed.calm, 1, period));
        else
            SleepUntil(std::nullopt);
    }
}

}  // namespace audiolib
