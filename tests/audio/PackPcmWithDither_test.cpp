#include "audio/PackPcmWithDither.h"

#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace
