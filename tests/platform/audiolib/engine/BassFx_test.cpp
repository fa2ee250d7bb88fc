/*
 * Checks the peaking equaliser of the effects calls, both its bookkeeping of bands and its effect
 * on the sound. The fixture plays a full-scale sine that falls exactly on one spectrum bin, so a
 * band's gain can be read from that bin alone. Each measurement replays the stream from the start,
 * which keeps readings before, during and after the effect comparable.
 */
#include "platform/audiolib/engine/BassFx.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

class BassFx : public testing::Test {
protected:
    void SetUp() override
    {
        audiolib::Clock::SetRate(2.0);
        ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
        // 1033.59375 Hz sits on bin 12 of a 512-point spectrum.
        m_stream = BASS_StreamCreateFile(FALSE, media::Wav("bin12.wav", "1.0 sine 1033.59375").c_str(), 0, 0, 0);
        // Bins are 44100 / 512 = 86.1328125 Hz apart, and 12 of them make 1033.59375 Hz.
        ASSERT_NE(m_stream, 0u);
    }
    void TearDown() override
    {
        BASS_Free();
        audiolib::Clock::SetRate(1.0);
    }

    // Plays 0.3 s (13230 frames) from the start, pauses, and reads the spectrum of what was just
    // heard. The checks are EXPECT because ASSERT needs a function returning void.
    float HeardAtBin12()
    {
        EXPECT_TRUE(BASS_ChannelSetPosition(m_stream, 0));
        EXPECT_TRUE(BASS_ChannelPlay(m_stream, FALSE));
        while (BASS_ChannelGetPosition(m_stream) < 0.3 * 44100 * 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(BASS_ChannelPause(m_stream));
        // A 512-point transform fills 256 bins.
        std::vector<float> bins(256);
        EXPECT_NE(BASS_ChannelGetData(m_stream, bins.data(), BASS_DATA_FFT512), 0xFFFFFFFFu);
        return bins[12];
    }

    HSTREAM m_stream = 0;
};

TEST_F(BassFx, TenBandsAddedOneByOne)
{
    EXPECT_EQ(BASS_FX_GetVersion(), 0x10002u);
    // Each call adds one band, numbered 0 to 9.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(BASS_FX_DSP_Set(m_stream, BASS_FX_DSPFX_PEAKEQ, 0));
    BASS_FX_DSPPEAKEQ params {9, 44100, 0.8f, 0.0f, 16000.0f, -3.0f};
    ASSERT_TRUE(BASS_FX_DSP_SetParameters(m_stream, BASS_FX_DSPFX_PEAKEQ, &params));
    BASS_FX_DSPPEAKEQ read {};
    // The band number is an input: it selects which band is read back.
    read.lBand = 9;
    ASSERT_TRUE(BASS_FX_DSP_GetParameters(m_stream, BASS_FX_DSPFX_PEAKEQ, &read));
    EXPECT_EQ(read.fCenter, 16000.0f);
    EXPECT_EQ(read.fGain, -3.0f);
    // Band 10 is one past the last.
    read.lBand = 10;
    EXPECT_FALSE(BASS_FX_DSP_GetParameters(m_stream, BASS_FX_DSPFX_PEAKEQ, &read));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);

    // One removal drops all ten bands, so even band 0 can't be read afterwards.
    ASSERT_TRUE(BASS_FX_DSP_Remove(m_stream, BASS_FX_DSPFX_PEAKEQ));
    read.lBand = 0;
    EXPECT_FALSE(BASS_FX_DSP_GetParameters(m_stream, BASS_FX_DSPFX_PEAKEQ, &read));
    EXPECT_FALSE(BASS_FX_DSP_Set(m_stream, 4, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    EXPECT_FALSE(BASS_FX_DSP_Set(m_stream + 100, BASS_FX_DSPFX_PEAKEQ, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(BassFx, BandShapesWhatIsHeardUntilRemoved)
{
    EXPECT_NEAR(HeardAtBin12(), 1.0, 0.02);
    ASSERT_TRUE(BASS_FX_DSP_Set(m_stream, BASS_FX_DSPFX_PEAKEQ, 0));
    BASS_FX_DSPPEAKEQ params {0, 0, 0.8f, 0.0f, 1033.59375f, -12.0f};
    ASSERT_TRUE(BASS_FX_DSP_SetParameters(m_stream, BASS_FX_DSPFX_PEAKEQ, &params));
    // A gain of -12 dB is a factor of 10^(-12/20) = 0.251 on the level of 1.0 measured before.
    EXPECT_NEAR(HeardAtBin12(), 0.251, 0.02);
    ASSERT_TRUE(BASS_FX_DSP_Remove(m_stream, BASS_FX_DSPFX_PEAKEQ));
    EXPECT_NEAR(HeardAtBin12(), 1.0, 0.02);
}

}  // namespace
