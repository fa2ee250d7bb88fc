/*
 * Measures the equaliser from outside: a sine goes through Process, and the energy of the output
 * over that of the input, in dB, is compared with the gain handed to Set. A band must be added
 * before Set or Get accepts its index, so the tests of the sound begin with AddBand. Filter state
 * stays inside the PeakEq between calls, which is why the measurement skips the first half second.
 */
#include "platform/audiolib/engine/PeakEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The gain in dB that one band gives a sine of the given frequency, from the
// RMS of the second half second (the filter has settled by then).
double GainAt(audiolib::PeakEq& eq, double frequency, DWORD channels = 1)
{
    const size_t frames = 44100;
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (DWORD c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * i / 44100));
    // Process works in place, so the input is kept aside to compare with.
    const std::vector<float> input = samples;
    eq.Process(samples.data(), frames, channels);
    double in = 0;
    double out = 0;
    for (size_t i = frames / 2 * channels; i < samples.size(); ++i) {
        in += input[i] * input[i];
        out += samples[i] * samples[i];
    }
    // A ratio of energies takes the factor 10, not 20: doubling the amplitude makes the ratio 4,
    // which is about 6 dB.
    return 10 * std::log10(out / in);
}

BASS_FX_DSPPEAKEQ Band(float centre, float gain)
{
    // A Q of zero leaves the width of the band to the 0.8 before it.
    return {0, 44100, 0.8f, 0.0f, centre, gain};
}

TEST(PeakEq, EachBandBoostsAndCutsAtItsCentreByItsGain)
{
    for (const float centre : {80.f, 170.f, 310.f, 600.f, 1000.f, 3000.f, 6000.f, 12000.f, 14000.f, 16000.f})
        for (const float gain : {-15.f, -6.f, 6.f, 15.f}) {
            audiolib::PeakEq eq;
            eq.AddBand();
            ASSERT_TRUE(eq.Set(Band(centre, gain), 44100));
            EXPECT_NEAR(GainAt(eq, centre), gain, 0.5) << centre << " Hz, " << gain << " dB";
        }
}

TEST(PeakEq, BandLeavesFarFrequenciesAndOtherChannelsAlone)
{
    audiolib::PeakEq eq;
    eq.AddBand();
    eq.AddBand();
    ASSERT_TRUE(eq.Set(Band(100, 12), 44100));
    EXPECT_NEAR(GainAt(eq, 10000, 2), 0.0, 0.1);

    // Two bands on one centre add up; a band at 0 dB or past half the rate does nothing.
    BASS_FX_DSPPEAKEQ second = Band(100, 3);
    second.lBand = 1;
    ASSERT_TRUE(eq.Set(second, 44100));
    // The bands run in series, so their gains in dB add: 12 + 3 = 15.
    EXPECT_NEAR(GainAt(eq, 100), 15.0, 0.5);
    ASSERT_TRUE(eq.Set(Band(100, 0), 44100));
    // Half of 44100 is 22050, so a centre of 30000 Hz cannot be filtered; Set still accepts it.
    second.fCenter = 30000;
    ASSERT_TRUE(eq.Set(second, 44100));
    EXPECT_NEAR(GainAt(eq, 100), 0.0, 1e-6);
}

TEST(PeakEq, QTakesThePlaceOfTheBandwidth)
{
    audiolib::PeakEq eq;
    eq.AddBand();
    BASS_FX_DSPPEAKEQ narrow = Band(1000, 12);
    narrow.fQ = 10;
    ASSERT_TRUE(eq.Set(narrow, 44100));
    EXPECT_NEAR(GainAt(eq, 1000), 12.0, 0.5);
    EXPECT_LT(GainAt(eq, 1500), 1.0);
}

TEST(PeakEq, ParametersByBandIndex)
{
    audiolib::PeakEq eq;
    BASS_FX_DSPPEAKEQ params = Band(310, 4);
    EXPECT_FALSE(eq.Set(params, 44100));
    eq.AddBand();
    ASSERT_TRUE(eq.Set(params, 44100));
    BASS_FX_DSPPEAKEQ read {};
    ASSERT_TRUE(eq.Get(read));
    EXPECT_EQ(read.fCenter, 310.0f);
    EXPECT_EQ(read.fGain, 4.0f);
    // One band was added, so 0 is the only valid index; 1 is just past it and -1 lies below.
    read.lBand = 1;
    EXPECT_FALSE(eq.Get(read));
    read.lBand = -1;
    EXPECT_FALSE(eq.Get(read));
}

}  // namespace
