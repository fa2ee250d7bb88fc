#include "platform/audiolib/engine/Workers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The library freed (its helpers joined) while a connect was on its way to
// start one: that helper is refused, as it would run on with nobody to abort
// it, until the library is set up again.
TEST(Workers, NoneStartsOnceJoinedUntilReopened)
{
    audiolib::Workers workers;
    std::atomic<int> ran {0};
    workers.JoinAll();
    EXPECT_FALSE(workers.Start([&] { ++ran; }, [] {}));
    workers.JoinAll();
    EXPECT_EQ(ran, 0) << "a helper started after the join";

    workers.Reopen();
    EXPECT_TRUE(workers.Start([&] { ++ran; }));
    workers.JoinAll();
    EXPECT_EQ(ran, 1);
}

}  // namespace
