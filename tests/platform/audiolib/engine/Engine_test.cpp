#include "platform/audiolib/Bass.h"
#include "platform/audiolib/engine/Engine.h"
#include "platform/audiolib/output/Clock.h"
#include "platform/audiolib/output/SdlLibrary.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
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

// Set when a call into the sound card's library was made while its caller
// held the engine's lock. Another thread tries the lock for a while: the
// output's mix holds it only briefly, the caller of the call for good.
std::atomic<bool> g_calledUnderEngineLock {false};

void ExpectEngineLockFree()
{
    bool taken = false;
    std::thread([&] {
        auto& lock = audiolib::Engine::Get().Lock();
        for (int attempt = 0; attempt < 200 && !taken; ++attempt) {
            taken = lock.try_lock();
            if (!taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (taken)
            lock.unlock();
    }).join();
    if (!taken)
        g_calledUnderEngineLock = true;
}

// The card's thread holds its device lock while the mix takes the engine's:
// a card call under the engine's lock is the other half of a deadlock.
TEST(Engine, MakesNoSoundCardCallUnderItsLock)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audiolib::SdlLibrary::Watch(ExpectEngineLockFree);
    const HSTREAM noStream = 0;
    ASSERT_TRUE(BASS_Init(1, 44100, 0, 0, nullptr)) << BASS_ErrorGetCode();
    const HSTREAM endless = BASS_StreamCreate(22050, 1, 0, Endless, nullptr);
    EXPECT_NE(endless, noStream);
    EXPECT_TRUE(BASS_ChannelPlay(endless, FALSE));
    EXPECT_TRUE(BASS_Free());
    ASSERT_TRUE(BASS_Init(1, 44100, BASS_DEVICE_LATER, 0, nullptr)) << BASS_ErrorGetCode();
    EXPECT_TRUE(BASS_Start());
    EXPECT_TRUE(BASS_Free());
    audiolib::SdlLibrary::Watch(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(g_calledUnderEngineLock);
}

}  // namespace
