#include "app/window/ClockChangeWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Setting the clock needs a privilege no test has: what is tested here is
// that the watch sleeps and wakes as asked and reports no setting then.
TEST(ClockChangeWatch, AWaitEndsOnItsWakeAndReportsNoSetting)
{
    ClockChangeWatch watch;
    watch.Wake();
    EXPECT_FALSE(watch.Wait()) << "a wake before the wait ends it";

    std::atomic<bool> ended{false};
    bool set = true;
    std::thread waiter([&] {
        set = watch.Wait();
        ended = true;
    });
    // The wake is taken by the first wait, so this one sleeps until woken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ended) << "the watch slept through with nothing to report";
    watch.Wake();
    waiter.join();
    EXPECT_FALSE(set);
}

}  // namespace
