#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Endless quiet noise, so that the output always has something to mix.
DWORD CALLBACK Endless(HSTREAM, void* buffer, DWORD length, void*)
{
    std::memset(buffer, 1, length);
    return length;
}

// Run by the test below in a process of its own: plays on the unpaced device,
// where the output thread mixes without a pause, and leaves without
// BASS_Free, by exit() or by returning from main.
TEST(EngineChild, DISABLED_LeavesWhilePlaying)
{
    audiolib::Clock::SetRate(0);
    if (!BASS_Init(0, 44100, 0, 0, nullptr))
        std::_Exit(2);
    const HSTREAM file = BASS_StreamCreateFile(FALSE, quorix::test::Argument("QX_SONG"), 0, 0, 0);
    const HSTREAM endless = BASS_StreamCreate(22050, 1, 0, Endless, nullptr);
    BASS_ChannelSetSync(file, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void*) {}, nullptr);
    if (!file || !endless || !BASS_ChannelPlay(file, FALSE) || !BASS_ChannelPlay(endless, FALSE))
        std::_Exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (std::strcmp(quorix::test::Argument("QX_LEAVE"), "exit") == 0)
        std::exit(0);
}

TEST(Engine, ProcessEndsCleanlyWhileTheLibraryStillPlays)
{
    const std::string song = media::Wav("long.wav", "30 sine 440");
    for (int run = 0; run < 24; ++run) {
        const char* leave = run % 2 ? "exit" : "return";
        EXPECT_EQ(quorix::test::RunChild("EngineChild.DISABLED_LeavesWhilePlaying",
                                         {"QX_SONG=" + song, std::string("QX_LEAVE=") + leave}),
                  0)
            << "run " << run << " leaving by " << leave;
    }
}

}  // namespace
