#include "playlist/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// Whether a call posted from another thread runs on this one.
bool PostedCallRuns()
{
    bool posted = false, ran = false;
    std::thread([&] { posted = MainThreadCalls::Post([&] { ran = true; }); }).join();
    MainThreadCalls::RunWaiting();
    return posted && ran;
}

// The start's object outlives the player's: once the player's goes, the
// shut-down's boxes still get what other threads post, whichever goes first.
TEST(MainThreadCalls, AnObjectThatStillLivesServesOnceTheNewestGoes)
{
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst ? "the newest goes first" : "the oldest goes first");
        std::optional<MainThreadCalls> oldest(std::in_place), newest(std::in_place);
        (newestFirst ? newest : oldest).reset();
        EXPECT_TRUE(PostedCallRuns());
        oldest.reset();
        newest.reset();
        EXPECT_FALSE(MainThreadCalls::Post([] {})) << "a call was taken with no object left";
    }
}

}  // namespace
