#include "platform/audiolib/engine/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Two channels through the one complex transform give each channel's own
// spectrum, in its place of the interleaved magnitudes, up to rounding: a
// loud channel beside a silent one, a sine on a bin and noise, at every size.
TEST(Spectrum, APairIsEachChannelsOwnSpectrumInterleaved)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (size_t size : {512u, 1024u, 2048u, 4096u}) {
        std::vector<float> frames(size * 2);
        for (size_t n = 0; n < size; ++n) {
            frames[2 * n] = std::sin(2.0f * 3.14159265f * 12.0f * n / size);
            frames[2 * n + 1] = size == 1024 ? 0.0f : noise(random);
        }
        audiolib::Spectrum spectrum(size);
        std::vector<float> single(size);
        for (size_t c = 0; c < 2; ++c) {
            float* input = spectrum.Input();
            for (size_t n = 0; n < size; ++n)
                input[n] = frames[2 * n + c];
            spectrum.Compute(single.data() + c, 2);
        }
        std::vector<float> pair(size, -1.0f);
        std::copy(frames.begin(), frames.end(), spectrum.PairInput());
        spectrum.ComputePair(pair.data());
        for (size_t i = 0; i < size; ++i)
            ASSERT_NEAR(pair[i], single[i], 1e-6) << "size " << size << " bin " << i / 2 << " channel " << i % 2;
        EXPECT_NEAR(pair[24], 1.0f, 0.01f) << size;
    }
}

}  // namespace
