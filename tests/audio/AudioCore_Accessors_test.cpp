/*
 * Checks the spectrum, waveform and level readers against real playback of generated WAV files.
 * Each test opens a song through the fixture, sleeps briefly so that some audio has run, calls
 * Update() and then looks at the reader's public fields. Readers are kept across song changes, so
 * the tests also cover what Update() does when the channel beneath it has changed.
 */
#include "audio/AudioCore_FFTAccessor.h"
#include "audio/AudioCore_LVLAccessor.h"
#include "audio/AudioCore_PCMAccessor.h"
#include "tests/audio/AudioCoreMedia.h"
#include "tests/audio/AudioCoreTestServices.h"

#include <gtest/gtest.h>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

using AudioCoreAccessors = AudioCoreTest;

TEST_F(AudioCoreAccessors, SpectrumFollowsTheChannelCount)
{
    // Made while nothing plays: no buffer until a song plays, even a mono one.
    GAudioCore_FFTAccessor idle(5);
    EXPECT_EQ(idle.m_pValues, nullptr);
    EXPECT_FALSE(idle.Update());
    ASSERT_TRUE(Open(media::Wav("mono.wav", "2 sine 1000", 44100, 1), AUDIOFORMAT_WAV));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(idle.Update());
    // A 1024-point transform gives 512 bins, so a mono song needs 512 values and a stereo song
    // 1024.
    EXPECT_EQ(idle.m_nCount, 512u);
    EXPECT_GT(idle.m_nReturned, 0);

    ASSERT_TRUE(Open(media::Wav("stereo.wav", "2 sine 1000", 44100, 2), AUDIOFORMAT_WAV));
    GAudioCore_FFTAccessor stereo(5);
    EXPECT_EQ(stereo.m_nCount, 1024u);
    GAudioCore_FFTAccessor mixed(2);
    EXPECT_EQ(mixed.m_nCount, 1024u);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(stereo.Update());
    // 1 kHz in a 1024-point spectrum at 44.1 kHz: bin 23, in both channels.
    EXPECT_GT(stereo.m_pValues[23 * 2], 0.1f);
    // Values are interleaved by channel within a bin, so bin 23 sits at index 46 for the left and
    // 47 for the right.
    EXPECT_GT(stereo.m_pValues[23 * 2 + 1], 0.1f);

    // The reader was sized for stereo; the next Update() has to notice the mono song and shrink to
    // it.
    ASSERT_TRUE(Open(media::Wav("mono.wav", "2 sine 1000", 44100, 1), AUDIOFORMAT_WAV));
    ASSERT_TRUE(stereo.Update());
    EXPECT_EQ(stereo.m_nCount, 512u);
    EXPECT_EQ(stereo.m_nChannels, 1u);

    core->Pause(true);
    EXPECT_FALSE(stereo.Update());
}

TEST_F(AudioCoreAccessors, WaveformAndLevels)
{
    GAudioCore_PCMAccessor pcm(2048);
    GAudioCore_LVLAccessor levels;
    EXPECT_FALSE(pcm.Update());
    EXPECT_FALSE(levels.Update());

    ASSERT_TRUE(Open(media::Wav("silent.wav", "2 sine 0"), AUDIOFORMAT_WAV));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(levels.Update());
    EXPECT_EQ(levels.m_nLeft, 0u);
    EXPECT_EQ(levels.m_nRight, 0u);

    ASSERT_TRUE(Open(media::Wav("left.wav", "2 square 200 sine 0"), AUDIOFORMAT_WAV));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(levels.Update());
    EXPECT_GT(levels.m_nLeft, 16000u);
    EXPECT_LT(levels.m_nRight, 100u);
    ASSERT_TRUE(pcm.Update());
    EXPECT_EQ(pcm.m_nReturned, 2048);
    int loudest = 0;
    // Even indexes are the left channel, the only one with sound here.
    for (int i = 0; i < 1024; i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int>(pcm.m_pSamples[i])));
    EXPECT_GT(loudest, 16000);
}

}  // namespace
