#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "platform/audiolib/output/SdlOutput.h"
#include "tests/platform/audiolib/LibraryLoaded.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// RMS of one channel of interleaved stereo floats over [from, from + count).
double Rms(const std::vector<float>& samples, size_t from, size_t count, int channel)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += samples[2 * i + channel] * samples[2 * i + channel];
    return std::sqrt(sum / count);
}

// SDL's "disk" driver writes what the device would play to a file at
// real-time pace: the whole path from the channels to the device, mix included.
TEST(SdlOutput, TwoChannelsCrossfadeInTheMix)
{
    const std::string file = (quorix::test::Home() / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, 0, nullptr)) << BASS_ErrorGetCode();
    EXPECT_TRUE(LibraryLoaded(kSdlLibrary));
    // The old song on the left, the new one on the right, both full scale.
    const std::string oldSong = media::Wav("left2.wav", "2.0 sine 440 sine 0");
    const std::string newSong = media::Wav("right2.wav", "2.0 sine 0 sine 440");
    const HSTREAM fadingOut = BASS_StreamCreateFile(FALSE, oldSong.c_str(), 0, 0, 0);
    const HSTREAM fadingIn = BASS_StreamCreateFile(FALSE, newSong.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(fadingOut, FALSE));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(BASS_ChannelSlideAttributes(fadingOut, -1, -2, -101, 500));
    ASSERT_TRUE(BASS_ChannelSetAttributes(fadingIn, -1, 0, -101));
    ASSERT_TRUE(BASS_ChannelSlideAttributes(fadingIn, -1, 100, -101, 500));
    ASSERT_TRUE(BASS_ChannelPlay(fadingIn, FALSE));
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(BASS_ChannelIsActive(fadingOut), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsActive(fadingIn), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(BASS_Free());
    EXPECT_FALSE(LibraryLoaded(kSdlLibrary));
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    const std::string bytes = quorix::test::ReadBytes(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const size_t frames = samples.size() / 2;
    ASSERT_GT(frames, 44100u);
    // The fade starts where the right channel first sounds.
    size_t start = 0;
    while (start < frames && std::fabs(samples[2 * start + 1]) < 1e-6)
        ++start;
    ASSERT_GT(start, 8820u);
    ASSERT_LT(start + 30000, frames);
    const double full = 1 / std::sqrt(2.0);
    const size_t window = 441;  // 10 ms
    EXPECT_NEAR(Rms(samples, start - 2 * window, window, 0), full, 0.02);
    // Half way through, both sound at half their level, mixed together.
    EXPECT_NEAR(Rms(samples, start + 11025 - window / 2, window, 0), full / 2, 0.05);
    EXPECT_NEAR(Rms(samples, start + 11025 - window / 2, window, 1), full / 2, 0.05);
    EXPECT_LT(Rms(samples, start + 24000, window, 0), 0.01);
    EXPECT_NEAR(Rms(samples, start + 24000, window, 1), full, 0.02);
}

// A program that shows itself first puts the card off: nothing of SDL is
// loaded until BASS_Start, and a channel played meanwhile waits, then sounds.
TEST(SdlOutput, AnOutputPutOffOpensAtStartAndWhatWaitedPlaysThen)
{
    const std::string file = (quorix::test::Home() / "later.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(BASS_Init(1, 44100, BASS_DEVICE_LATER, 0, nullptr)) << BASS_ErrorGetCode();
    EXPECT_FALSE(LibraryLoaded(kSdlLibrary));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, media::SineWav().c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    ASSERT_TRUE(BASS_Start());
    EXPECT_TRUE(LibraryLoaded(kSdlLibrary));
    // Once open, a second start changes nothing.
    EXPECT_TRUE(BASS_Start());
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(BASS_ChannelGetPosition(stream), 0u);
    ASSERT_TRUE(BASS_Free());
    EXPECT_FALSE(LibraryLoaded(kSdlLibrary));
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = quorix::test::ReadBytes(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](float v) { return std::fabs(v) > 0.1f; }));
}

// A song the output's mix plays once started: frame i is (i + 1) / kSongFrames
// on both channels, so that each frame can be told apart from silence and
// from every other frame.
class Song {
public:
    static constexpr size_t kSongFrames = 20000;

    void Start() { m_started = true; }
    bool Over() const { return m_next == kSongFrames; }
    size_t Mixes() const { return m_mixes; }
    static float Frame(size_t i) { return static_cast<float>(i + 1) / kSongFrames; }

    audiolib::Output::MixFunction Mixer()
    {
        return [this](float* out, size_t frames) {
            ++m_mixes;
            std::fill(out, out + 2 * frames, 0.0f);
            if (!m_started)
                return audiolib::Output::Mixed {false, UINT64_MAX};
            const size_t from = m_next;
            for (size_t i = 0; i < frames && m_next < kSongFrames; ++i, ++m_next)
                out[2 * i] = out[2 * i + 1] = Frame(m_next);
            return audiolib::Output::Mixed {from < kSongFrames, UINT64_MAX};
        };
    }

private:
    std::atomic<bool> m_started {false};
    std::atomic<size_t> m_next {0};
    std::atomic<size_t> m_mixes {0};
};

// An SDL device wakes a block at a time even paused: after a quiet spell the
// output closes it, and the next change opens it again.
TEST(SdlOutput, AQuietSpellPutsTheDeviceToSleepAndAChangeWakesIt)
{
    using quorix::test::WaitFor;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Song song;
    audiolib::SdlOutput::Result result;
    const auto output = audiolib::SdlOutput::Open(44100, song.Mixer(), result, 100ms);
    ASSERT_EQ(result, audiolib::SdlOutput::Result::Opened);
    ASSERT_TRUE(output);
    EXPECT_TRUE(WaitFor([&] { return output->Asleep(); }));
    const size_t asleep = song.Mixes();
    song.Start();
    output->Wake();
    ASSERT_TRUE(WaitFor([&] { return song.Mixes() > asleep; }));
    // Playing, it stays awake for longer than the spell (ten blocks, 0.93 s).
    ASSERT_TRUE(WaitFor([&] { return song.Mixes() > asleep + 10 || song.Over(); }));
    EXPECT_FALSE(output->Asleep());
    EXPECT_TRUE(WaitFor([&] { return song.Over() && output->Asleep(); }));
    unsetenv("SDL_AUDIODRIVER");
}

// A block mixed is played from then on: what the device has not played of
// it yet shrinks from the whole block to nothing over the block's time, so
// that the visual data can leave that much out and show what is heard.
TEST(SdlOutput, WhatIsNotPlayedYetShrinksFromABlockAsTheDevicePlaysIt)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Song song;
    song.Start();
    audiolib::SdlOutput::Result result;
    const auto output = audiolib::SdlOutput::Open(44100, song.Mixer(), result);
    ASSERT_TRUE(output);
    uint64_t least = UINT64_MAX;
    uint64_t most = 0;
    for (int i = 0; i < 1000 && !song.Over(); ++i) {
        const uint64_t unplayed = output->Unplayed();
        least = std::min(least, unplayed);
        most = std::max(most, unplayed);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_LE(most, audiolib::Output::kBlockFrames);
    EXPECT_GT(most, audiolib::Output::kBlockFrames * 3 / 4);
    EXPECT_LT(least, audiolib::Output::kBlockFrames / 4);
    unsetenv("SDL_AUDIODRIVER");
}

// The device opened again starts with the song's first frame: nothing of it
// was mixed while the device slept.
TEST(SdlOutput, ASongPlayedWhileTheDeviceSleepsReachesItWhole)
{
    using quorix::test::WaitFor;
    const std::string file = (quorix::test::Home() / "woken.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Song song;
    audiolib::SdlOutput::Result result;
    auto output = audiolib::SdlOutput::Open(44100, song.Mixer(), result, 100ms);
    ASSERT_TRUE(output);
    ASSERT_TRUE(WaitFor([&] { return output->Asleep(); }));
    song.Start();
    output->Wake();
    ASSERT_TRUE(WaitFor([&] { return song.Over() && output->Asleep(); }));
    output.reset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    // Opened again, the device wrote its file anew.
    const std::string bytes = quorix::test::ReadBytes(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    // The device may write silence between its opening and its first mix.
    size_t start = 0;
    while (2 * start < samples.size() && samples[2 * start] == 0.0f)
        ++start;
    ASSERT_GE(samples.size(), 2 * (start + Song::kSongFrames));
    size_t wrong = 0;
    for (size_t i = 0; i < Song::kSongFrames; ++i)
        wrong += samples[2 * (start + i)] != Song::Frame(i) || samples[2 * (start + i) + 1] != Song::Frame(i);
    EXPECT_EQ(wrong, 0u);
}

TEST(SdlOutput, AStartWithoutAnySoundDeviceLeavesTheNoSoundDevicePlaying)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audiolib::Clock::SetRate(0);
    ASSERT_TRUE(BASS_Init(1, 44100, BASS_DEVICE_LATER, 0, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, media::SineWav().c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(BASS_Start()) << BASS_ErrorGetCode();
    EXPECT_FALSE(LibraryLoaded(kSdlLibrary));
    for (int i = 0; i < 5000 && BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), BASS_StreamGetLength(stream));
    BASS_Free();
    audiolib::Clock::SetRate(1.0);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlOutput, WithoutAnySoundDeviceTheNoSoundDevicePlays)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audiolib::Clock::SetRate(0);
    // Opened on a thread that ends before the program does, as a test's or
    // a dialog's might: SDL leaves nothing behind in it that runs at its end.
    bool initialized = false;
    int error = 0;
    std::thread([&] {
        initialized = BASS_Init(1, 44100, 0, 0, nullptr);
        error = BASS_ErrorGetCode();
    }).join();
    ASSERT_TRUE(initialized) << error;
    // SDL found no device, and its libraries are not kept for nothing.
    EXPECT_FALSE(LibraryLoaded(kSdlLibrary));
    BASS_INFO info {};
    info.size = sizeof info;
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_EQ(info.latency, 0u);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, media::SineWav().c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    for (int i = 0; i < 5000 && BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), BASS_StreamGetLength(stream));
    BASS_Free();
    audiolib::Clock::SetRate(1.0);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
