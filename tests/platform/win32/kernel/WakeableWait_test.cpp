/*
 * Checks a wait that ends on a ready descriptor or on a wake, and a sleep that a wake can cut
 * short. A wake is remembered until one wait or sleep takes it, so each test sends it beforehand
 * and then shows that the next call no longer sees it.
 */
#include "platform/win32/kernel/WakeableWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(WakeableWait, ADescriptorReadyOrAWakeEndsTheWaitAndAWakeIsTakenOnce)
{
    WakeableWait wait;
    ASSERT_TRUE(wait.IsReady());
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);

    ASSERT_TRUE(wait.Wake());
    EXPECT_EQ(wait.Wait(ends[0]), WakeableWait::Result::Woken) << "a wake before the wait ends it";

    std::thread writer([&] { EXPECT_EQ(write(ends[1], "x", 1), 1); });
    short revents = 0;
    EXPECT_EQ(wait.Wait(ends[0], &revents), WakeableWait::Result::Ready) << "the wake was not taken";
    EXPECT_TRUE(revents & POLLIN);
    writer.join();

    close(ends[1]);
    char byte;
    // Empties the pipe, so the next wait can only be ended by the closed write end.
    ASSERT_EQ(read(ends[0], &byte, 1), 1);
    EXPECT_EQ(wait.Wait(ends[0], &revents), WakeableWait::Result::Ready) << "a closed writer is reported";
    EXPECT_TRUE(revents & POLLHUP);
    close(ends[0]);
    EXPECT_EQ(wait.Wait(-1), WakeableWait::Result::Failed);
}

TEST(WakeableWait, ASleepLastsItsTimeUnlessAWakeEndsIt)
{
    using Clock = std::chrono::steady_clock;
    WakeableWait wait;
    ASSERT_TRUE(wait.IsReady());
    auto start = Clock::now();
    wait.Sleep(50);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));

    // Joined before the sleep starts, so the wake is surely pending and the long sleep should
    // return at once.
    std::thread([&] { wait.Wake(); }).join();
    start = Clock::now();
    wait.Sleep(10000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "a wake from another thread ends it";
    start = Clock::now();
    wait.Sleep(50);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50)) << "the wake was taken";
}

}  // namespace
