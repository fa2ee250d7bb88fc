#include "platform/win32/window/TimerStore.h"

#include <gtest/gtest.h>

namespace {

using quorix::win::Clock;
using quorix::win::Timer;
using quorix::win::TimerStore;
using std::chrono::milliseconds;

const HWND kWindow = reinterpret_cast<HWND>(0x1000);
const HWND kOther = reinterpret_cast<HWND>(0x2000);
const auto kAll = [](const Timer&) { return true; };

UINT_PTR DueId(TimerStore& timers, Clock::time_point now, bool take = true)
{
    const auto due = timers.Due(now, kAll, take);
    return due ? due->id : 0;
}

// Among timers due at one time the one armed first comes first; a re-armed
// timer keeps its place, a killed one armed again goes last.
TEST(TimerStoreTest, TheEarliestDueComesFirstAndTiesGoByTheOrderArmed)
{
    TimerStore timers;
    const Clock::time_point now = Clock::now();
    timers.Set(kWindow, 3, 50, nullptr, now);
    timers.Set(kWindow, 2, 50, nullptr, now);
    timers.Set(kWindow, 1, 80, nullptr, now);
    EXPECT_EQ(DueId(timers, now + milliseconds(49)), 0u) << "never early";
    EXPECT_EQ(DueId(timers, now + milliseconds(50), false), 3u);
    EXPECT_EQ(DueId(timers, now + milliseconds(50), false), 3u) << "a look leaves it due";

    timers.Set(kWindow, 3, 50, nullptr, now);
    EXPECT_EQ(DueId(timers, now + milliseconds(60), false), 3u);
    timers.Kill(kWindow, 3);
    timers.Set(kWindow, 3, 50, nullptr, now);
    EXPECT_EQ(DueId(timers, now + milliseconds(90)), 2u);
    EXPECT_EQ(DueId(timers, now + milliseconds(90)), 3u);
    EXPECT_EQ(DueId(timers, now + milliseconds(90)), 1u);
    EXPECT_EQ(DueId(timers, now + milliseconds(90)), 0u);

    const auto only = [](const Timer& t) { return t.id == 1; };
    ASSERT_TRUE(timers.Due(now + milliseconds(200), only, false));
    EXPECT_EQ(timers.Due(now + milliseconds(200), only, false)->id, 1u) << "one not accepted is passed over";
}

// A taken timer keeps its cadence; far behind, it starts afresh from now
// rather than coming out again and again; no period is below 10 ms.
TEST(TimerStoreTest, ATakenTimerKeepsItsCadenceAndStartsAfreshFarBehind)
{
    TimerStore timers;
    const Clock::time_point now = Clock::now();
    timers.Set(nullptr, 0, 100, nullptr, now);
    ASSERT_TRUE(timers.Due(now + milliseconds(130), kAll, true));
    EXPECT_EQ(timers.Of(nullptr).front().due, now + milliseconds(200));
    ASSERT_TRUE(timers.Due(now + milliseconds(550), kAll, true));
    EXPECT_EQ(timers.Of(nullptr).front().due, now + milliseconds(650));

    timers.Set(kWindow, 1, 0, nullptr, now);
    ASSERT_TRUE(timers.Due(now, kAll, true));
    EXPECT_EQ(timers.Of(kWindow).front().due, now + milliseconds(10));
}

// Timers due close together come out on one wake-up, at the last of them that
// the others' slack (a quarter of their period) allows.
TEST(TimerStoreTest, TheWakeUpComesAtTheLastTimerTheOthersSlackAllows)
{
    TimerStore timers;
    const Clock::time_point now = Clock::now();
    EXPECT_FALSE(timers.NextWake());
    timers.Set(kWindow, 1, 1000, nullptr, now);
    EXPECT_EQ(timers.NextWake(), now + milliseconds(1000)) << "alone, on time";
    timers.Set(kWindow, 2, 100, nullptr, now);
    timers.Set(kWindow, 3, 120, nullptr, now);
    EXPECT_EQ(timers.NextWake(), now + milliseconds(120));
    timers.Set(kWindow, 4, 124, nullptr, now);
    timers.Set(kWindow, 5, 126, nullptr, now);
    EXPECT_EQ(timers.NextWake(), now + milliseconds(124)) << "past 125 the first would be late";
    timers.Set(kOther, 1, 10, nullptr, now);
    EXPECT_EQ(timers.NextWake(), now + milliseconds(10));
}

// Thread timers get ids of their own, unique among them; window timers go by
// their window and id, and a window's end takes only its own.
TEST(TimerStoreTest, TimersAreFoundByWindowAndIdAndThreadTimersGetUniqueIds)
{
    TimerStore timers;
    const Clock::time_point now = Clock::now();
    const UINT_PTR first = timers.Set(nullptr, 0, 10, nullptr, now);
    const UINT_PTR second = timers.Set(nullptr, 0, 10, nullptr, now);
    EXPECT_NE(first, second);
    EXPECT_EQ(timers.Set(nullptr, second, 20, nullptr, now), second) << "an id of one re-arms it";
    EXPECT_EQ(timers.Set(nullptr, 77, 20, nullptr, now), second + 1) << "an unknown id is not taken";
    timers.Set(kWindow, first, 10, nullptr, now);
    timers.Set(kWindow, 9, 10, nullptr, now);
    timers.Set(kOther, 9, 10, nullptr, now);
    EXPECT_EQ(timers.Count(), 6u);
    EXPECT_EQ(timers.Of(nullptr).size(), 3u);

    timers.KillAll(kWindow);
    EXPECT_TRUE(timers.Of(kWindow).empty());
    EXPECT_EQ(timers.Count(), 4u);
    EXPECT_FALSE(timers.Kill(kWindow, 9));
    EXPECT_TRUE(timers.Kill(kOther, 9));
    EXPECT_TRUE(timers.Kill(nullptr, first));
    EXPECT_EQ(timers.Set(nullptr, 0, 10, nullptr, now), second + 2);
    EXPECT_EQ(timers.Count(), 3u);
}

}  // namespace
