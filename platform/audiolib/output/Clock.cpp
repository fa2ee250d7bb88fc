/*
 * Keeps one device time for the whole process, running at a settable multiple of the steady clock.
 * The time is the device time at an anchor plus the real seconds since then multiplied by the
 * rate. At rate 0 only WaitUntil moves it on.
 */
#include "platform/audiolib/output/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace audiolib {

namespace {

using Steady = std::chrono::steady_clock;

struct State {
    std::mutex lock;
    double rate = 1.0;
    Steady::time_point anchor = Steady::now();
    double anchorDevice = 0.0;  // device time at the anchor
};

State& Get()
{
    static State state;
    return state;
}

double SinceAnchor(const State& state)
{
    // Reads the anchor, so the caller must hold the state's lock.
    return std::chrono::duration<double>(Steady::now() - state.anchor).count();
}

}  // namespace

void Clock::SetRate(double rate)
{
    State& state = Get();
    std::lock_guard<std::mutex> guard(state.lock);
    // Re-anchor so that device time never jumps when the rate changes.
    if (state.rate > 0)
        state.anchorDevice += SinceAnchor(state) * state.rate;
    // Three seconds at rate 20 have just added 60 to anchorDevice; moving the anchor keeps them
    // from counting twice.
    state.anchor = Steady::now();
    state.rate = rate;
}

double Clock::Rate()
{
    State& state = Get();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.rate;
}

double Clock::Now()
{
    State& state = Get();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.rate <= 0)
        return state.anchorDevice;
    return state.anchorDevice + SinceAnchor(state) * state.rate;
}

void Clock::WaitUntil(double deviceTime)
{
    double rate;
    double ahead;
    {
        State& state = Get();
        std::lock_guard<std::mutex> guard(state.lock);
        rate = state.rate;
        if (rate <= 0) {
            // Unpaced: device time simply moves on to whatever is asked for.
            if (deviceTime > state.anchorDevice)
                state.anchorDevice = deviceTime;
            return;
        }
        // Ten device seconds ahead at rate 20 become a sleep of half a second, taken after the
        // lock is released.
        ahead = deviceTime - (state.anchorDevice + SinceAnchor(state) * rate);
    }
    if (ahead > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(ahead / rate));
}

}  // namespace audiolib
