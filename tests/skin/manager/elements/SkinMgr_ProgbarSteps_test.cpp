/*
 * Checks Progbar_StepDelay, which turns the playback state and a bar's number of steps into the
 * milliseconds until the knob next moves, or INFINITE when it will not move by itself.
 */
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/SkinMgr.h"

#include <gtest/gtest.h>

namespace {

SkinPlayerState Playing(uint64_t position, int64_t length, float seconds)
{
    SkinPlayerState state;
    state.play = SkinPlayerState::Playing;
    state.fileFormat = true;
    state.positionBytes = position;
    state.lengthBytes = length;
    state.lengthSeconds = seconds;
    return state;
}

// When the seek bar's knob moves on next: a 100 s song of 1,000 bytes on a
// bar of 100 steps moves every second.
TEST(SkinProgbarSteps, TheKnobsNextStepComesAfterTheTimeItsPartOfTheSongTakes)
{
    struct Case {
        const char* what;
        int32_t scale;
        SkinPlayerState state;
        DWORD delay;
    };
    // Differs from the first case in the play state alone, so that must be what stops the steps.
    SkinPlayerState paused = Playing(0, 1000, 100.0f);
    paused.play = SkinPlayerState::Paused;
    SkinPlayerState stream = Playing(0, 1000, 100.0f);
    stream.fileFormat = false;
    // With 100 steps, one step is 10 bytes or 1000 ms, and the expected delay is 1 ms longer. From
    // byte 5 or 995, 5 bytes remain to the step's end, which gives 500 + 1.
    const Case cases[] = {
        {"at the start", 100, Playing(0, 1000, 100.0f), 1001},
        {"half into a step", 100, Playing(5, 1000, 100.0f), 501},
        {"a coarse bar", 10, Playing(0, 1000, 100.0f), 10001},
        {"in the last step", 100, Playing(995, 1000, 100.0f), 501},
        {"at the end", 100, Playing(1000, 1000, 100.0f), INFINITE},
        {"paused", 100, paused, INFINITE},
        {"stopped", 100, SkinPlayerState{}, INFINITE},
        {"a stream without a byte format", 100, stream, INFINITE},
        {"no length", 100, Playing(0, 0, 0.0f), INFINITE},
        {"a bar without frames", 0, Playing(0, 1000, 100.0f), INFINITE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSkinMgr::Progbar_StepDelay(c.scale, c.state), c.delay) << c.what;
}

}  // namespace
