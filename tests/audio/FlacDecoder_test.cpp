/*
 * Encodes known audio as FLAC, plays it through the decoder's stream procedure and compares the
 * 16-bit output with the raw samples the files were made from. A test that plays a file calls
 * Create, then Prime, then pulls; PullAll repeats its request until the end flag arrives. Sources
 * of 8 and 16 bits must match exactly, while 24-bit ones are dithered and may differ by a few
 * steps. The other tests cover refused files, reported lengths and seeking, also against a second
 * thread that keeps pulling.
 */
#include "audio/FlacDecoder.h"
#include "platform/audiolib/Bass.h"
#include "tests/audio/AudioCoreMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Everything the stream procedure hands out, in requests of the given size.
std::vector<uint8_t> PullAll(FlacDecoder& decoder, DWORD request, DWORD* lastReturn = nullptr)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(request);
    for (;;) {
        const DWORD result = FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), request, &decoder);
        // The result is a byte count with BASS_STREAMPROC_END mixed in as a flag, so the flag is
        // masked off before counting. The closing call may still bring bytes, which is why they
        // are appended before the flag is tested.
        const DWORD bytes = result & ~BASS_STREAMPROC_END;
        EXPECT_LE(bytes, request);
        out.insert(out.end(), buffer.begin(), buffer.begin() + bytes);
        if (result & BASS_STREAMPROC_END) {
            if (lastReturn)
                *lastReturn = result;
            return out;
        }
    }
}

int16_t Sample16(const std::vector<uint8_t>& bytes, size_t index)
{
    int16_t value;
    std::memcpy(&value, bytes.data() + 2 * index, 2);
    return value;
}

int32_t Sample24(const std::vector<uint8_t>& bytes, size_t index)
{
    const uint8_t* p = bytes.data() + 3 * index;
    // The three bytes fill the top of a 32-bit word, so shifting back by 8 carries the sign down:
    // 00 00 80 becomes 0x80000000 and then -8388608.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16
                                | static_cast<uint32_t>(p[2]) << 24)
           >> 8;
}

TEST(FlacDecoder, LosslessDepthsComeOutAsThe16BitStream)
{
    struct Case {
        const char* name;
        int bits;
        int channels;
    };
    for (const Case& c : {Case {"s16.flac", 16, 2}, Case {"m8.flac", 8, 1}, Case {"six16.flac", 16, 6}}) {
        SCOPED_TRACE(c.name);
        const std::string path = media::Flac(c.name, "0.5 sine 300 sine 500 sine 700 sine 900 sine 1100 sine 1300",
                                             c.bits, c.channels);
        FlacDecoder decoder;
        ASSERT_TRUE(decoder.Create(path.c_str()));
        EXPECT_EQ(decoder.GetSourceBits(), static_cast<DWORD>(c.bits));
        EXPECT_EQ(decoder.GetChannels(), static_cast<DWORD>(c.channels));
        // Half a second at 44100 Hz gives 22050, whatever the channel count: a sample here is one
        // moment across all channels.
        EXPECT_EQ(decoder.GetTotalSamples(), 22050u);
        EXPECT_EQ(decoder.GetLengthMs(), 500u);
        // The length is that of the 16-bit output, not of the source: 88200 bytes for the stereo
        // file, and 44100 for the mono one although its source has one byte a sample.
        EXPECT_EQ(decoder.GetLengthBytes(), 22050u * 2 * c.channels);
        decoder.Prime();
        DWORD last = 0;
        // None of the three lengths is a multiple of 4000, so the end falls inside a request:
        // 88200 bytes leave 200 after 22 full ones.
        const std::vector<uint8_t> stream = PullAll(decoder, 4000, &last);
        const std::vector<uint8_t> source = media::RawOf(path + ".wav", c.bits);
        ASSERT_EQ(stream.size(), decoder.GetLengthBytes());
        // The last request comes back short, flagged as the end.
        EXPECT_LT(last & ~BASS_STREAMPROC_END, 4000u);
        for (size_t i = 0; i < stream.size() / 2; ++i) {
            // The raw 8-bit samples are signed, and widening multiplies them by 256: byte 0x80 is
            // -128 and must come out as -32768.
            const int expected = c.bits == 8 ? static_cast<int8_t>(source[i]) * 256 : Sample16(source, i);
            ASSERT_EQ(Sample16(stream, i), expected) << "sample " << i;
        }
    }
}

TEST(FlacDecoder, TwentyFourBitsAreDitheredWithoutWrapping)
{
    // Full-scale square waves: every peak must stay a peak in 16 bits.
    const std::string loud = media::Flac("loud24.flac", "0.3 square 100 square 150", 24, 2);
    FlacDecoder decoder;
    ASSERT_TRUE(decoder.Create(loud.c_str()));
    decoder.Prime();
    const std::vector<uint8_t> stream = PullAll(decoder, 8192);
    const std::vector<uint8_t> source = media::RawOf(loud + ".wav", 24);
    // Two bytes out for three bytes in: both sides must hold the same number of samples before
    // they are compared one by one.
    ASSERT_EQ(stream.size() / 2, source.size() / 3);
    for (size_t i = 0; i < stream.size() / 2; ++i)
        ASSERT_NEAR(Sample16(stream, i), Sample24(source, i) / 256.0, 5.0) << "sample " << i;

    // Silence turns into small noise, not into zeros.
    const std::string quiet = media::Flac("quiet24.flac", "0.2 sine 0", 24, 2);
    // The same decoder takes a second file without being torn down. Anything left over from the
    // loud one would break the limit of 4 below.
    ASSERT_TRUE(decoder.Create(quiet.c_str()));
    decoder.Prime();
    const std::vector<uint8_t> noise = PullAll(decoder, 8192);
    bool nonZero = false;
    for (size_t i = 0; i < noise.size() / 2; ++i) {
        ASSERT_LE(std::abs(Sample16(noise, i)), 4);
        // The limit alone would also accept plain zeros, so the loop notes whether a sample
        // differs from zero.
        nonZero = nonZero || Sample16(noise, i) != 0;
    }
    EXPECT_TRUE(nonZero);
}

TEST(FlacDecoder, SixChannelsOf24BitsKeepEachChannel)
{
    // Each channel gets its own signal, two of them silent, so swapped or leaking channels land
    // far outside the tolerance of 5.
    const std::string path = media::Flac("six24.flac", "0.3 sine 200 sine 0 square 300 sine 400 sine 0 square 60", 24, 6);
    FlacDecoder decoder;
    ASSERT_TRUE(decoder.Create(path.c_str()));
    decoder.Prime();
    const std::vector<uint8_t> stream = PullAll(decoder, 6 * 2 * 1000);
    const std::vector<uint8_t> source = media::RawOf(path + ".wav", 24);
    ASSERT_EQ(stream.size() / 2, source.size() / 3);
    for (size_t i = 0; i < stream.size() / 2; ++i)
        ASSERT_NEAR(Sample16(stream, i), Sample24(source, i) / 256.0, 5.0) << "sample " << i;
}

TEST(FlacDecoder, RefusesWhatItCannotPlay)
{
    // One decoder goes through all the failures, so each Create must replace the error that the
    // one before it left.
    FlacDecoder decoder;
    EXPECT_FALSE(decoder.Create((media::Folder() / "missing.flac").c_str()));
    EXPECT_EQ(decoder.GetError(), FLACDECODER_ERROR_FILE_MISSING);

    // A 24-bit file whose STREAMINFO says 20 bits, and a real 32-bit one.
    const std::string twenty = media::Make("twenty.flac", "cp '" + media::Flac("base24.flac", "0.1 sine 300", 24, 1)
                                                              + "' twenty.flac && printf '\\060' | dd of=twenty.flac "
                                                                "bs=1 seek=21 conv=notrunc status=none");
    {
        std::vector<uint8_t> bytes(24);
        std::ifstream(twenty, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), 24);
        // The low four bits of bits-minus-one lead byte 21 of the file: 19 is 0b10011.
        ASSERT_EQ(bytes[20], 0x41) << "fixture";
        // Byte 20 holds the last four bits of the rate (44100 is 0xAC44, hence the 4), three zero
        // bits for one channel and the top depth bit. Byte 21 starts with the other four depth
        // bits, 0011 for 19; an untouched 24-bit file has 0111 there, from 23.
        ASSERT_EQ(bytes[21], 0x30) << "fixture";
    }
    // Raw samples carry no header, so the flac options must repeat the rate, depth, sign and
    // channel count that sox wrote.
    const std::string thirtyTwo = media::Make(
        "thirtytwo.flac", "sox -D -r 44100 -c 1 -n -b 32 -e signed t32.raw synth 0.1 sine 300 && flac -s -f "
                          "--force-raw-format --endian=little --sign=signed --channels=1 --bps=32 "
                          "--sample-rate=44100 t32.raw -o thirtytwo.flac");
    for (const std::string& path : {twenty, thirtyTwo}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(decoder.Create(path.c_str()));
        EXPECT_EQ(decoder.GetError(), FLACDECODER_ERROR_UNSUPPORTED);
    }
    // Not FLAC at all: a failure of its own kind, with nothing to play.
    EXPECT_FALSE(decoder.Create(media::WriteFile("text.flac", "this is not a FLAC file at all").c_str()));
    // The error code stays at NONE although Create failed, so a caller has to go by Create's
    // return value and not by GetError alone.
    EXPECT_EQ(decoder.GetError(), FLACDECODER_ERROR_NONE);
    std::vector<uint8_t> buffer(64);
    // With no file open the procedure reports the end with a count of zero, so a player stops
    // instead of waiting.
    EXPECT_EQ(FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), 64, &decoder), BASS_STREAMPROC_END);
}

TEST(FlacDecoder, FramesDeeperThanStreamInfoEndTheStream)
{
    // A full-scale 32-bit file whose STREAMINFO claims 24 bits.
    const std::string path = media::Make(
        "claims24.flac", "sox -D -r 44100 -c 1 -n -b 32 -e signed c32.raw synth 0.3 square 300 && flac -s -f "
                         "--force-raw-format --endian=little --sign=signed --channels=1 --bps=32 --sample-rate=44100 "
                         "c32.raw -o claims24.flac && printf '\\160' | dd of=claims24.flac bs=1 seek=21 "
                         "conv=notrunc status=none");
    FlacDecoder decoder;
    ASSERT_TRUE(decoder.Create(path.c_str()));
    // Octal 160 is 0x70, the low four bits of 23. The top depth bit in byte 20 is set for 32 bits
    // as well as for 24, so patching byte 21 is enough.
    EXPECT_EQ(decoder.GetSourceBits(), 24u);
    decoder.Prime();
    // The whole file would give 13230 samples, or 26460 bytes. Fewer than 4096 means that decoding
    // stopped early and that the end was still reported.
    EXPECT_LT(PullAll(decoder, 4096).size(), 4096u);
}

TEST(FlacDecoder, LengthsOfSlowAndLongStreams)
{
    // 50 Hz: below 100 Hz the length must not divide by zero.
    const std::string low = media::Flac("low.flac", "4 sine 5", 16, 1, 50);
    FlacDecoder decoder;
    ASSERT_TRUE(decoder.Create(low.c_str()));
    EXPECT_EQ(decoder.GetSampleRate(), 50u);
    EXPECT_EQ(decoder.GetLengthMs(), 4000u);
    // Four seconds at 50 Hz are 200 samples of two bytes.
    EXPECT_EQ(decoder.GetLengthBytes(), 400u);
}

TEST(FlacDecoder, APlaceSoughtIsReadBackAsAskedAndPlaysFromThere)
{
    // Quiet then loud, behind a large padding block: the file's bytes are far
    // from proportional to its time.
    const std::string path = media::Make(
        "uneven.flac", "sox -D -r 44100 -c 2 -n -b 16 uneven.flac.wav synth 6 sine 0 : synth 6 whitenoise vol 0.5 && "
                       "flac -s -f --padding=300000 uneven.flac.wav -o uneven.flac");
    const std::vector<uint8_t> source = media::RawOf(path + ".wav", 16);
    FlacDecoder decoder;
    ASSERT_TRUE(decoder.Create(path.c_str()));
    decoder.Prime();
    // Whatever Prime has decoded ahead does not count as played.
    EXPECT_EQ(decoder.GetPosition(), 0u);
    const QWORD frame = 4;
    const QWORD second = 44100 * frame;
    const QWORD length = decoder.GetLengthBytes();
    ASSERT_EQ(length, source.size());
    // The places go back as well as forward. Those in the first six seconds lie in silence, where
    // a wrong place would compare equal; the ones past six seconds lie in noise and show an error
    // of a single frame. The last leaves a full second, so the pull of 4096 bytes cannot run
    // short.
    for (const QWORD place : {second + 441 * frame, 3 * second, 6 * second + 7 * frame, 10 * second + 485 * frame,
                              second / 2, length - second}) {
        SCOPED_TRACE(place);
        // Something is pulled first, so the reservoir holds frames from before.
        std::vector<uint8_t> buffer(4096);
        FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), 4096, &decoder);
        decoder.Seek(place);
        EXPECT_NEAR(static_cast<double>(decoder.GetPosition()), static_cast<double>(place), frame);
        // The comparison starts from the position read back, not from the place asked for, since
        // Seek may land up to one frame away.
        const QWORD from = decoder.GetPosition();
        const DWORD pulled = FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), 4096, &decoder) & ~BASS_STREAMPROC_END;
        ASSERT_EQ(pulled, 4096u);
        EXPECT_EQ(decoder.GetPosition(), from + pulled);
        EXPECT_EQ(std::memcmp(buffer.data(), source.data() + from, pulled), 0) << "what plays is not the place read back";
    }
}

TEST(FlacDecoder, SeeksWhilePlayingFromAnotherThread)
{
    const std::string path = media::Flac("seek24.flac", "3 sine 440 sine 660", 24, 2);
    FlacDecoder decoder;
    ASSERT_TRUE(decoder.Create(path.c_str()));
    decoder.Prime();
    std::atomic<bool> stop {false};
    std::thread player([&] {
        std::vector<uint8_t> buffer(4096);
        while (!stop)
            if (FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), 4096, &decoder) & BASS_STREAMPROC_END)
                break;
    });
    const QWORD length = decoder.GetLengthBytes();
    for (int i = 0; i < 2000; ++i) {
        // Steps of one percent from 0 to 96, in file order and then back to the start, so no seek
        // asks for the end itself.
        decoder.Seek(length / 100 * (i % 97));
        EXPECT_LE(decoder.GetPosition(), length);
    }
    // The player must be joined before the next part pulls from the same decoder. The checks in
    // the loop are EXPECT and not ASSERT, because returning early would destroy a running
    // std::thread and terminate the program.
    stop = true;
    player.join();

    // Many seeks with nothing pulled in between stay inside the reservoir,
    // and playing goes on from the last one to the end.
    for (int i = 0; i < 50; ++i)
        decoder.Seek(length / 2);
    const std::vector<uint8_t> rest = PullAll(decoder, 8192);
    EXPECT_GT(rest.size(), length / 2 - 1000);
    // Half the file is 264600 bytes. The upper bound adds 50 * 4 * 4608 = 921600, a share for each
    // seek, because frames decoded for earlier seeks may still wait in the reservoir.
    EXPECT_LT(rest.size(), length / 2 + 50 * 4 * 4608 + 1000);
}

}  // namespace
