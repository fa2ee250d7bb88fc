#include "platform/audiolib/engine/History.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using audiolib::History;

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The levels, one channel's samples and the mean of the latest frames match
// the plain computation over a copy of them bit for bit, whatever the count
// of channels, whether the frames wrap around the ring, how many of the
// newest frames are not played yet and however many samples are left over
// past whole vectors. Not-a-number samples count for nothing in a peak;
// infinities and negative zeros count as they are.
TEST(History, ReadsInPlaceMatchThePlainComputationOverACopy)
{
    constexpr size_t kRing = History::kFrames;
    struct Case {
        DWORD channels;
        size_t pushed;    // frames pushed in all, in pieces
        size_t count;     // latest frames read
        size_t unplayed;  // newest frames left out
        size_t skipped;   // of which the ring holds beside count
    };
    const Case cases[] = {
        {1, 5000, 882, 0, 0},
        {1, kRing + 300, 883, 4096, 4096},
        {1, 10, 17, 5, 5},
        {2, 5000, 882, 0, 0},
        {2, kRing + 300, 882, 0, 0},
        {2, kRing + 1, 1023, 4095, 4095},
        {2, 3, 5, 0, 0},
        {2, 2 * kRing + 9, 4096, kRing, kRing - 4096},
        {3, kRing + 700, 882, 700, 700},
        {3, 100, 7, 0, 0},
        {6, 9000, 1024, 8192, 8192},
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -0.0f};
    for (const Case& c : cases) {
        for (const bool special : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.pushed << " pushed, " << c.count
                                            << " read, " << c.unplayed << " unplayed"
                                            << (special ? ", with specials" : ""));
            History history;
            history.Reset(c.channels);
            // Everything pushed, after the zeros that stand for what was never heard.
            std::vector<float> heard(History::kFrames * c.channels, 0.0f);
            for (size_t pushed = 0; pushed < c.pushed;) {
                const size_t piece = std::min<size_t>(c.pushed - pushed, 1 + random() % 1500);
                std::vector<float> frames(piece * c.channels);
                for (float& f : frames)
                    f = special && random() % 40 == 0 ? specials[random() % std::size(specials)] : value(random);
                history.Push(frames.data(), piece);
                heard.insert(heard.end(), frames.begin(), frames.end());
                pushed += piece;
            }
            const auto end = heard.end() - c.skipped * c.channels;
            const std::vector<float> latest(end - c.count * c.channels, end);

            float peaks[2] = {0, 0};
            for (size_t i = 0; i < c.count; ++i)
                for (DWORD ch = 0; ch < std::min<DWORD>(c.channels, 2); ++ch)
                    peaks[ch] = std::max(peaks[ch], std::fabs(latest[i * c.channels + ch]));
            if (c.channels == 1)
                peaks[1] = peaks[0];
            const std::array<float, 2> read = history.LatestPeaks(c.count, c.unplayed);
            EXPECT_TRUE(SameBits(read[0], peaks[0])) << read[0] << " against " << peaks[0];
            EXPECT_TRUE(SameBits(read[1], peaks[1])) << read[1] << " against " << peaks[1];

            std::vector<float> frames(c.count * c.channels);
            history.Latest(frames.data(), c.count, c.unplayed);
            size_t wrong = 0;
            for (size_t i = 0; i < frames.size(); ++i)
                wrong += !SameBits(frames[i], latest[i]);
            EXPECT_EQ(wrong, 0u) << "frames";
            std::vector<float> out(c.count);
            for (DWORD ch = 0; ch < c.channels; ++ch) {
                history.LatestOf(ch, out.data(), c.count, c.unplayed);
                for (size_t i = 0; i < c.count; ++i)
                    wrong += !SameBits(out[i], latest[i * c.channels + ch]);
            }
            EXPECT_EQ(wrong, 0u) << "samples of one channel";
            history.LatestMean(out.data(), c.count, c.unplayed);
            for (size_t i = 0; i < c.count; ++i) {
                float sum = 0;
                for (DWORD ch = 0; ch < c.channels; ++ch)
                    sum += latest[i * c.channels + ch];
                wrong += !SameBits(out[i], sum / c.channels);
            }
            EXPECT_EQ(wrong, 0u) << "means";
        }
    }
}

}  // namespace
