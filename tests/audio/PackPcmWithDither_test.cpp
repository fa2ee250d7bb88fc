#include "audio/PackPcmWithDither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

namespace {

std::vector<int16_t> Pack16(const std::vector<int32_t>& in, DWORD channels, DWORD sourceBits)
{
    std::vector<uint8_t> bytes(in.size() * 2);
    EXPECT_EQ(PackPcmWithDither(bytes.data(), in.data(), static_cast<DWORD>(in.size() / channels), channels,
                                sourceBits, 16),
              bytes.size());
    std::vector<int16_t> out(in.size());
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

TEST(PackPcmWithDither, EqualWidthsAreCopiedLittleEndian)
{
    const int32_t in16[] = {0x1234, -2};
    uint8_t out[4];
    EXPECT_EQ(PackPcmWithDither(out, in16, 1, 2, 16, 16), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t> {0x34, 0x12, 0xFE, 0xFF}));
    const int32_t in8[] = {-128, 0, 127};
    EXPECT_EQ(PackPcmWithDither(out, in8, 3, 1, 8, 8), 3u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t> {0x00, 0x80, 0xFF}));
}

TEST(PackPcmWithDither, EightBitsWidenTo16)
{
    EXPECT_EQ(Pack16({-128, -1, 0, 127}, 1, 8), (std::vector<int16_t> {-32768, -256, 0, 32512}));
}

TEST(PackPcmWithDither, FullScale24BitPeaksStayPeaks)
{
    // Alternating full-scale peaks on both channels, repeated so that the
    // noise shaping has built up its error terms.
    std::vector<int32_t> in;
    for (int i = 0; i < 200; ++i) {
        const int32_t peak = (i / 4) % 2 ? 8388607 : -8388608;
        in.push_back(peak);
        in.push_back(-peak - 1);
    }
    const std::vector<int16_t> out = Pack16(in, 2, 24);
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] > 0)
            ASSERT_GE(out[i], 32765) << i;
        else
            ASSERT_LE(out[i], -32766) << i;
    }
}

TEST(PackPcmWithDither, EachOfSixChannelsHasItsOwnShaping)
{
    // Constant levels per channel: with a shared or misplaced state record
    // one channel's error would leak into another.
    const int32_t levels[6] = {1000 * 256, -2000 * 256, 0, 30000 * 256, -30000 * 256, 77 * 256 + 128};
    std::vector<int32_t> in;
    for (int frame = 0; frame < 4000; ++frame)
        in.insert(in.end(), levels, levels + 6);
    const std::vector<int16_t> out = Pack16(in, 6, 24);
    for (int c = 0; c < 6; ++c) {
        double sum = 0;
        for (int frame = 0; frame < 4000; ++frame) {
            ASSERT_NEAR(out[frame * 6 + c], levels[c] / 256.0, 3.0) << "channel " << c;
            sum += out[frame * 6 + c];
        }
        EXPECT_NEAR(sum / 4000, levels[c] / 256.0, 0.1) << "channel " << c;
    }
}

// The dither written out plainly, one sample at a time, as the reference the
// packing must match bit for bit.
int32_t ReferenceDither(int32_t x, PackPcmDitherState& s, int scale, int32_t minimum, int32_t maximum)
{
    const int32_t mask = (1 << scale) - 1;
    int32_t shaped = x + s.error0 - s.error1 + s.error2;
    s.error2 = s.error1;
    s.error1 = s.error0 / 2;
    const uint32_t r = s.random * 1664525u + 1013904223u;
    int32_t out = shaped + (1 << (scale - 1)) + static_cast<int32_t>(r & mask) - static_cast<int32_t>(s.random & mask);
    s.random = r;
    if (out > maximum) {
        out = maximum;
        if (shaped > maximum)
            shaped = maximum;
    } else if (out < minimum) {
        out = minimum;
        if (shaped < minimum)
            shaped = minimum;
    }
    out &= ~mask;
    s.error0 = shaped - out;
    return out >> scale;
}

std::vector<uint8_t> ReferencePack(const std::vector<int32_t>& in, DWORD channels, int sourceBits, int targetBits,
                                   std::vector<PackPcmDitherState>& records)
{
    std::vector<uint8_t> out;
    const int bytes = targetBits / 8;
    for (size_t i = 0; i < in.size(); ++i) {
        int32_t v = in[i];
        if (sourceBits > targetBits)
            v = ReferenceDither(v, records[i % channels], sourceBits - targetBits, -(1 << (sourceBits - 1)),
                                (1 << (sourceBits - 1)) - 1);
        else
            v = static_cast<int32_t>(static_cast<uint32_t>(v) << (targetBits - sourceBits));
        if (bytes == 1)
            v ^= 0x80;
        for (int b = 0; b < bytes; ++b)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    }
    return out;
}

TEST(PackPcmWithDither, InterleavedAndPlanarInputMatchThePlainAlgorithm)
{
    struct Case {
        DWORD channels;
        int sourceBits;
        int targetBits;
    };
    const Case cases[] = {{1, 24, 16}, {2, 24, 16}, {3, 24, 16}, {6, 24, 16}, {8, 24, 16}, {2, 24, 8},
                          {2, 16, 8},  {2, 24, 24}, {2, 16, 16}, {1, 16, 16}, {6, 16, 16}, {2, 8, 16},
                          {1, 8, 16},  {2, 8, 8},   {2, 16, 24}};
    std::mt19937 random(7);
    PackPcmDitherState* records = PackPcmDitherRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.sourceBits << " to " << c.targetBits);
        // Random levels, runs of full-scale peaks for the clipping, and
        // request sizes that split frames unevenly between calls.
        const DWORD frames = 3001;
        std::vector<int32_t> in(frames * c.channels);
        const int32_t top = (1 << (c.sourceBits - 1)) - 1;
        for (size_t i = 0; i < in.size(); ++i) {
            const uint32_t pick = random();
            in[i] = (i / 97) % 5 == 0 ? ((pick & 1) ? top : -top - 1)
                                       : static_cast<int32_t>(pick % (2u * top + 2)) - top - 1;
        }
        for (DWORD r = 0; r < PACKPCM_MAX_CHANNELS; ++r)
            records[r] = {static_cast<int32_t>(random() % 200) - 100, static_cast<int32_t>(random() % 200) - 100,
                          static_cast<int32_t>(random() % 200) - 100, static_cast<uint32_t>(random())};
        const std::vector<PackPcmDitherState> start(records, records + PACKPCM_MAX_CHANNELS);
        std::vector<PackPcmDitherState> reference = start;
        const std::vector<uint8_t> expected = ReferencePack(in, c.channels, c.sourceBits, c.targetBits, reference);

        const DWORD bytes = c.targetBits / 8;
        const DWORD splits[] = {0, 1, 1000, 1001, 2047, frames};
        std::vector<uint8_t> interleaved(expected.size());
        for (size_t k = 0; k + 1 < std::size(splits); ++k) {
            const DWORD first = splits[k], count = splits[k + 1] - splits[k];
            EXPECT_EQ(PackPcmWithDither(interleaved.data() + first * c.channels * bytes,
                                        in.data() + first * c.channels, count, c.channels, c.sourceBits,
                                        c.targetBits),
                      count * c.channels * bytes);
        }
        EXPECT_EQ(interleaved, expected);

        std::copy(start.begin(), start.end(), records);
        std::vector<std::vector<int32_t>> planes(c.channels, std::vector<int32_t>(frames));
        for (DWORD f = 0; f < frames; ++f)
            for (DWORD ch = 0; ch < c.channels; ++ch)
                planes[ch][f] = in[f * c.channels + ch];
        std::vector<uint8_t> planar(expected.size());
        for (size_t k = 0; k + 1 < std::size(splits); ++k) {
            const DWORD first = splits[k], count = splits[k + 1] - splits[k];
            const int32_t* rows[PACKPCM_MAX_CHANNELS];
            for (DWORD ch = 0; ch < c.channels; ++ch)
                rows[ch] = planes[ch].data() + first;
            EXPECT_EQ(PackPcmWithDither(planar.data() + first * c.channels * bytes, rows, count, c.channels,
                                        c.sourceBits, c.targetBits),
                      count * c.channels * bytes);
        }
        EXPECT_EQ(planar, expected);
        if (c.sourceBits > c.targetBits)
            for (DWORD ch = 0; ch < c.channels; ++ch) {
                EXPECT_EQ(records[ch].error0, reference[ch].error0);
                EXPECT_EQ(records[ch].random, reference[ch].random);
            }
    }
}

}  // namespace
