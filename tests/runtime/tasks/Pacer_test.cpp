#include "runtime/tasks/Pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How often the calling thread has given up the processor of its own accord (a sleep, a wait).
long OwnWaits()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

}  // namespace

// Steps shorter than a batch cost a sleep per batch, and the loop still goes
// no faster than the pace on average, also after it fell behind.
TEST(Pacer, ShortStepsSleepOncePerBatchAndKeepThePace)
{
    constexpr auto step = 5ms;
    // Enough for a few batches, so that the pace shows beyond the batch saved up.
    constexpr int pauses = static_cast<int>(3 * Pacer::kBatch / step);
    Pacer pacer;
    const long waits = OwnWaits();
    auto start = Clock::now();
    for (int i = 0; i < pauses; ++i)
        pacer.Pause(step);
    EXPECT_GE(Clock::now() - start, (pauses - 1) * step - Pacer::kBatch);
    EXPECT_LE(OwnWaits() - waits, pauses * step / Pacer::kBatch + 2);

    // Behind after a long step: on at once, then at the pace again, not in a burst.
    std::this_thread::sleep_for(3 * Pacer::kBatch);
    start = Clock::now();
    for (int i = 0; i < pauses; ++i)
        pacer.Pause(step);
    EXPECT_GE(Clock::now() - start, (pauses - 1) * step - Pacer::kBatch);
}

// A long step is slept after every step, the first excepted.
TEST(Pacer, LongStepsSleepEachStep)
{
    constexpr auto step = Pacer::kLongStep;
    Pacer pacer;
    const auto start = Clock::now();
    pacer.Pause(step);
    for (int i = 1; i < 4; ++i) {
        pacer.Pause(step);
        EXPECT_GE(Clock::now() - start, i * step) << "pause " << i;
    }
}

// A loop's own sleep is handed the end of the pause, and the pause ends with
// it: a loop told to stop is not held by the batch it saved up.
TEST(Pacer, ALoopsOwnSleepIsHandedTheEndOfThePauseAndEndsIt)
{
    Pacer pacer;
    std::vector<Clock::time_point> untils;
    const auto told = [&](Clock::time_point until) { untils.push_back(until); };
    const auto start = Clock::now();
    pacer.Pause(Pacer::kLongStep * 20, told);
    pacer.Pause(Pacer::kLongStep, told);
    EXPECT_LT(Clock::now() - start, Pacer::kLongStep * 10);
    ASSERT_EQ(untils.size(), 1u);
    EXPECT_GE(untils[0] - start, Pacer::kLongStep * 20);
}
