/*
 * Checks the packing of 32-bit samples into 8, 16 or 24-bit little-endian bytes, with dither and
 * noise shaping where bits are dropped. The first tests use inputs whose results can be told by
 * hand, the later ones compare with a plain reference, byte for byte. The dither keeps one record
 * per channel in storage shared by all calls, which PackPcmDitherRecords exposes. Tests that need
 * exact bytes therefore set the records first, and the others allow a tolerance.
 */
#include "audio/PackPcmWithDither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

namespace {

// The number of samples must be a multiple of channels, since the frame count is their quotient.
// The dither records are not reset here, so narrowed results depend on earlier calls and callers
// can only test ranges.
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
    // 0x1234 gives 34 12, and -2, which is 0xFFFE, gives FE FF.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t> {0x34, 0x12, 0xFE, 0xFF}));
    const int32_t in8[] = {-128, 0, 127};
    EXPECT_EQ(PackPcmWithDither(out, in8, 3, 1, 8, 8), 3u);
    // Bytes of 8-bit output are unsigned with silence at 0x80, so -128, 0 and 127 become 00, 80
    // and FF.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t> {0x00, 0x80, 0xFF}));
}

TEST(PackPcmWithDither, EightBitsWidenTo16)
{
    // Widening multiplies by 256 and does not stretch to full scale: 127 becomes 32512, not 32767.
    EXPECT_EQ(Pack16({-128, -1, 0, 127}, 1, 8), (std::vector<int16_t> {-32768, -256, 0, 32512}));
}

TEST(PackPcmWithDither, FullScale24BitPeaksStayPeaks)
{
    // Alternating full-scale peaks on both channels, repeated so that the
    // noise shaping has built up its error terms.
    std::vector<int32_t> in;
    for (int i = 0; i < 200; ++i) {
        // The sign changes every four frames. The second channel gets -peak - 1, the opposite peak
        // without overflow: -8388608 turns into 8388607.
        const int32_t peak = (i / 4) % 2 ? 8388607 : -8388608;
        in.push_back(peak);
        in.push_back(-peak - 1);
    }
    const std::vector<int16_t> out = Pack16(in, 2, 24);
    for (size_t i = 0; i < in.size(); ++i) {
        // Noise may pull a peak down by two steps, but a sum that wrapped would come out with the
        // other sign.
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
        // Only the mean shows that the rounding error is carried on: rounding each sample by
        // itself would leave the last channel at 77 or 78, off by 0.5.
        EXPECT_NEAR(sum / 4000, levels[c] / 256.0, 0.1) << "channel " << c;
    }
}

// The dither written out plainly, one sample at a time, as the reference the
// packing must match bit for bit.
int32_t ReferenceDither(int32_t x, PackPcmDitherState& s, int scale, int32_t minimum, int32_t maximum)
{
    // The scale is the number of bits dropped and must be at least 1, as half a step below is 1 <<
    // (scale - 1). For 24 to 16 bits it is 8 and the mask 0xFF.
    const int32_t mask = (1 << scale) - 1;
    int32_t shaped = x + s.error0 - s.error1 + s.error2;
    // The order matters: error2 takes the old error1 before that is replaced, and error1 takes
    // half of error0, which is renewed only at the end.
    s.error2 = s.error1;
    s.error1 = s.error0 / 2;
    const uint32_t r = s.random * 1664525u + 1013904223u;
    // Adds half a step for rounding, then the difference of two random values. With scale 8 that
    // noise runs from -255 to 255 and is most often near zero.
    int32_t out = shaped + (1 << (scale - 1)) + static_cast<int32_t>(r & mask) - static_cast<int32_t>(s.random & mask);
    s.random = r;
    // The sum is clipped before the low bits go, so it cannot wrap. The shaped value is clipped
    // too if it lies outside itself; otherwise the overshoot would enter error0 and build up over
    // a run of peaks.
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
    // What the output lost is made up for by the next samples. With the noise taken as zero, 19840
    // (77.5 steps) gives 78 and an error of -128; the next 19840 is shaped to 19712 and gives 77,
    // so the two average 77.5.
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
        // Only narrowing uses the records, one per channel, found by the sample's place in its
        // frame.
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

// Packs in through both entry points, interleaved and one array per
// channel, in requests that split frames unevenly, from the given records,
// and expects the reference's bytes and records.
void ExpectMatchesReference(const std::vector<int32_t>& in, DWORD channels, int sourceBits, int targetBits,
                            const std::vector<PackPcmDitherState>& start)
{
    PackPcmDitherState* records = PackPcmDitherRecords();
    // The reference works on a copy, so its records can be compared with the shared ones at the
    // end.
    std::vector<PackPcmDitherState> reference = start;
    const std::vector<uint8_t> expected = ReferencePack(in, channels, sourceBits, targetBits, reference);
    const DWORD frames = static_cast<DWORD>(in.size() / channels);
    const DWORD bytes = targetBits / 8;
    // The requests are 1, 999, 1, 1046 and 954 frames for an input of 3001, so state must carry
    // over between calls. An input must have at least 2047 frames, or the last count would wrap
    // around.
    const DWORD splits[] = {0, 1, 1000, 1001, 2047, frames};

    std::copy(start.begin(), start.end(), records);
    std::vector<uint8_t> interleaved(expected.size());
    for (size_t k = 0; k + 1 < std::size(splits); ++k) {
        const DWORD first = splits[k], count = splits[k + 1] - splits[k];
        EXPECT_EQ(PackPcmWithDither(interleaved.data() + first * channels * bytes, in.data() + first * channels,
                                    count, channels, sourceBits, targetBits),
                  count * channels * bytes);
    }
    EXPECT_EQ(interleaved, expected);

    // The interleaved pass has moved the records on, so the planar pass needs the start values
    // again to give the same bytes.
    std::copy(start.begin(), start.end(), records);
    std::vector<std::vector<int32_t>> planes(channels, std::vector<int32_t>(frames));
    for (DWORD f = 0; f < frames; ++f)
        for (DWORD ch = 0; ch < channels; ++ch)
            planes[ch][f] = in[f * channels + ch];
    std::vector<uint8_t> planar(expected.size());
    for (size_t k = 0; k + 1 < std::size(splits); ++k) {
        const DWORD first = splits[k], count = splits[k + 1] - splits[k];
        // One pointer per channel, moved on to the first frame of this request.
        const int32_t* rows[PACKPCM_MAX_CHANNELS];
        for (DWORD ch = 0; ch < channels; ++ch)
            rows[ch] = planes[ch].data() + first;
        EXPECT_EQ(PackPcmWithDither(planar.data() + first * channels * bytes, rows, count, channels, sourceBits,
                                    targetBits),
                  count * channels * bytes);
    }
    EXPECT_EQ(planar, expected);
    // Without narrowing the reference leaves its records alone, so there is nothing to compare.
    if (sourceBits > targetBits)
        for (DWORD ch = 0; ch < channels; ++ch) {
            EXPECT_EQ(records[ch].error0, reference[ch].error0);
            EXPECT_EQ(records[ch].error1, reference[ch].error1);
            EXPECT_EQ(records[ch].error2, reference[ch].error2);
            EXPECT_EQ(records[ch].random, reference[ch].random);
        }
}

std::vector<PackPcmDitherState> RandomRecords(std::mt19937& random, int spread)
{
    std::vector<PackPcmDitherState> records(PACKPCM_MAX_CHANNELS);
    // The remainder covers 2 * spread + 1 values, so a spread of 100 gives -100 to 100, both
    // included.
    const auto error = [&] { return static_cast<int32_t>(random() % (2u * spread + 1)) - spread; };
    for (PackPcmDitherState& r : records)
        r = {error(), error(), error(), static_cast<uint32_t>(random())};
    return records;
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
    // A fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.sourceBits << " to " << c.targetBits);
        // Random levels and runs of full-scale peaks for the clipping.
        const DWORD frames = 3001;
        std::vector<int32_t> in(frames * c.channels);
        const int32_t top = (1 << (c.sourceBits - 1)) - 1;
        for (size_t i = 0; i < in.size(); ++i) {
            const uint32_t pick = random();
            // Of every 485 samples the first 97 are peaks of random sign. The rest cover the whole
            // range: with 16 bits top is 32767, and 0 to 65535 is moved down to -32768 to 32767.
            in[i] = (i / 97) % 5 == 0 ? ((pick & 1) ? top : -top - 1)
                                       : static_cast<int32_t>(pick % (2u * top + 2)) - top - 1;
        }
        ExpectMatchesReference(in, c.channels, c.sourceBits, c.targetBits, RandomRecords(random, 100));
    }
}

// Stereo 24 to 16 bits, as the FLAC stream packs it, goes a faster way
// while samples keep clear of full scale: it must not differ either, next
// to loud stretches, nor from records another format left.
TEST(PackPcmWithDither, StereoStreamMatchesThePlainAlgorithmNearAndFarFromFullScale)
{
    // A range of frames that includes from but not to.
    struct Stretch {
        DWORD from;
        DWORD to;
    };
    struct Case {
        const char* name;
        // Frames in these stretches reach full scale; the others keep 2048 from it.
        std::vector<Stretch> loud;
        int recordSpread;
        // The others only just keep 2048 from it, where the shaping comes nearest.
        bool edge = false;
    };
    const DWORD frames = 3001;
    // With 8 bits dropped and no clipping, the reference leaves an error0 between -383 and 382. A
    // spread of 40000 is far beyond that, as a larger drop in bits could leave it. At the edge,
    // three errors of 382 plus 383 for rounding and noise make 1529, still within the 2048 kept
    // free.
    const Case cases[] = {{"quiet throughout", {}, 191},
                          {"a loud stretch", {{700, 705}}, 100},
                          {"loud at the start and the end", {{0, 3}, {frames - 3, frames}}, 100},
                          {"records from a wider format", {}, 40000},
                          {"at the edge of quiet", {}, 382, true}};
    std::mt19937 random(11);
    const int32_t top = (1 << 23) - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> in(frames * 2);
        for (size_t i = 0; i < in.size(); ++i) {
            const uint32_t pick = random();
            // Both samples of a stereo frame share one frame number, so a loud stretch covers both
            // channels.
            const DWORD frame = static_cast<DWORD>(i / 2);
            const bool loud = std::any_of(c.loud.begin(), c.loud.end(),
                                          [&](const Stretch& s) { return frame >= s.from && frame < s.to; });
            const int32_t near = top - 2048;
            in[i] = loud     ? ((pick & 1) ? top : -top - 1)
                    : c.edge ? ((pick & 1) ? near : -near)
                             : static_cast<int32_t>(pick % (2u * near + 1)) - near;
        }
        ExpectMatchesReference(in, 2, 24, 16, RandomRecords(random, c.recordSpread));
    }
}

}  // namespace
