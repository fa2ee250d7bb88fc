/*
 * Checks, by counting the sleeps of the thread a SessionEnd starts, that it stays blocked while
 * nothing happens and is gone once the object is destroyed.
 */
#include "app/SessionEnd.h"

#include "tests/ThreadSleeps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace quorix::test;

TEST(SessionEnd, TheWatcherSleepsUntilTheSignalOrTheProgramsEnd)
{
    // Taken before the watcher exists, so its thread is the id missing here.
    const std::set<pid_t> before = ThreadIds();
    std::optional<SessionEnd> watcher(std::in_place);
    pid_t thread = 0;
    for (int i = 0; i < 200 && thread == 0; ++i) {
        for (const pid_t id : ThreadIds())
            if (!before.count(id))
                thread = id;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(thread, 0);
    // Lets the thread reach its wait, so that its start is not counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long asleep = ThreadSleeps(thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Looking now and then whether the program ends, it would have woken several times.
    EXPECT_LE(ThreadSleeps(thread) - asleep, 1);
    watcher.reset();
    EXPECT_FALSE(ThreadIds().count(thread)) << "the end of the program ends the watcher";
}
