/*
 * Takes one WakeableWait through the ways a wait can end, with a pipe as the descriptor: an
 * earlier wake, data to read, a closed writer and an invalid descriptor.
 */
#include "app/WakeableWait.h"

#include <gtest/gtest.h>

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
    // Empties the pipe, so that only the hang-up is left to end the next wait.
    ASSERT_EQ(read(ends[0], &byte, 1), 1);
    EXPECT_EQ(wait.Wait(ends[0], &revents), WakeableWait::Result::Ready) << "a closed writer is reported";
    EXPECT_TRUE(revents & POLLHUP);
    close(ends[0]);
    EXPECT_EQ(wait.Wait(-1), WakeableWait::Result::Failed);
}

}  // namespace
