#include "platform/audiolib/engine/Channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using audiolib::Channel;
using audiolib::SyncEvent;

// Noise of a fixed length; two made alike hand out the same frames.
class NoiseSource : public audiolib::Source {
public:
    NoiseSource(DWORD channels, size_t length)
        : m_length(length)
    {
        m_format.rate = 44100;
        m_format.channels = channels;
    }

    size_t Read(float* out, size_t frames) override
    {
        const size_t n = std::min(frames, m_length - m_pos);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (size_t i = 0; i < n * m_format.channels; ++i)
            out[i] = value(m_random);
        m_pos += n;
        return n;
    }
    bool AtEnd() const override { return m_pos >= m_length; }

private:
    size_t m_length;
    size_t m_pos = 0;
    std::mt19937 m_random{7};
};

struct Case {
    const char* name;
    DWORD channels;
    size_t length;
    int volume;
    int pan;
    int slideVolume;  // -1: no slide; -2: fade out and stop
    int slidePan;     // -101: no slide
    DWORD slideMs;
};

// The first channel of a mix writes its block instead of adding to a cleared
// one: the output must be the very same, silence included, whatever the
// buffer held before.
TEST(Channel, WritingTheFirstBlockEqualsAddingToSilence)
{
    const Case cases[] = {
        {"unity stereo", 2, 100000, 100, 0, -1, -101, 0},
        {"gain and pan", 2, 100000, 37, -30, -1, -101, 0},
        {"mono", 1, 100000, 80, 45, -1, -101, 0},
        {"ends inside a block", 2, 3000, 100, 0, -1, -101, 0},
        {"volume slide", 2, 100000, 100, 0, 20, -101, 70},
        {"pan slide", 2, 100000, 60, -100, -1, 100, 70},
        {"fade out stops in the first block", 2, 100000, 100, 0, -2, -101, 20},
        {"fade out stops in the last block", 2, 100000, 100, 0, -2, -101, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel added(1, std::make_unique<NoiseSource>(c.channels, c.length), 44100);
        Channel written(2, std::make_unique<NoiseSource>(c.channels, c.length), 44100);
        for (Channel* channel : {&added, &written}) {
            ASSERT_TRUE(channel->SetAttributes(-1, c.volume, c.pan, 100));
            if (c.slideVolume != -1 || c.slidePan != -101) {
                ASSERT_TRUE(channel->SlideAttributes(-1, c.slideVolume, c.slidePan, c.slideMs, 100));
            }
            channel->Play(false);
        }
        std::vector<SyncEvent> fired;
        for (int round = 0; round < 3; ++round) {
            const size_t frames = 4096 + 441 * round;
            std::vector<float> zeroed(frames * 2, 0.0f);
            std::vector<float> stale(frames * 2, 7.0f);
            const bool wasPlaying = written.State() == BASS_ACTIVE_PLAYING;
            added.Mix(zeroed.data(), frames, false, fired);
            EXPECT_EQ(written.Mix(stale.data(), frames, true, fired), wasPlaying);
            EXPECT_EQ(added.State(), written.State());
            if (wasPlaying) {
                EXPECT_EQ(zeroed, stale) << "round " << round;
            } else {
                EXPECT_EQ(std::count(stale.begin(), stale.end(), 7.0f), static_cast<long>(stale.size()));
            }
        }
    }
}

// Frames are read straight into the history where it has room: what it
// keeps must still be the latest frames read, across its wrap.
TEST(Channel, HistoryKeepsTheLatestFramesAcrossItsWrap)
{
    Channel channel(1, std::make_unique<NoiseSource>(2, 1000000), 44100);
    channel.Play(false);
    std::vector<SyncEvent> fired;
    std::vector<float> out(441 * 2);
    size_t total = 0;
    for (int i = 0; i < 60; ++i) {
        std::fill(out.begin(), out.end(), 0.0f);
        channel.Mix(out.data(), 441, true, fired);
        total += 441;
    }
    ASSERT_GT(total, audiolib::History::kFrames);
    NoiseSource reference(2, 1000000);
    std::vector<float> read(total * 2);
    ASSERT_EQ(reference.Read(read.data(), total), total);
    std::vector<float> latest(4096 * 2);
    channel.Heard().Latest(latest.data(), 4096);
    EXPECT_TRUE(std::equal(latest.begin(), latest.end(), read.end() - 4096 * 2));
    // The last block mixed is what was heard last.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), read.end() - 441 * 2));
}

// Each frame holds its own number; it seeks as a file does.
class RampSource : public audiolib::Source {
public:
    RampSource()
    {
        m_format.rate = 44100;
        m_format.channels = 2;
    }

    size_t Read(float* out, size_t frames) override
    {
        for (size_t i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = static_cast<float>(m_pos + i);
        m_pos += frames;
        return frames;
    }
    bool AtEnd() const override { return false; }
    bool Seek(QWORD frame) override
    {
        m_pos = frame;
        return true;
    }

private:
    QWORD m_pos = 0;
};

// A fade that stops the channel inside a block leaves it where the sound
// stopped, however large the block the output asked for: the position says
// so, and a play goes on from there without a gap.
TEST(Channel, AFadeThatStopsInsideABlockLeavesThePositionWhereTheSoundStopped)
{
    for (const size_t block : {size_t{1024}, size_t{4096}, size_t{9000}}) {
        SCOPED_TRACE(block);
        Channel channel(1, std::make_unique<RampSource>(), 44100);
        ASSERT_TRUE(channel.SlideAttributes(-1, -2, -101, 20, 100));
        channel.Play(false);
        std::vector<SyncEvent> fired;
        std::vector<float> out(block * 2);
        channel.Mix(out.data(), block, true, fired);
        ASSERT_EQ(channel.State(), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
        EXPECT_EQ(channel.PositionFrames(), 882u);
        ASSERT_TRUE(channel.SetAttributes(-1, 100, 0, 100));
        channel.Play(false);
        channel.Mix(out.data(), 441, true, fired);
        EXPECT_EQ(out[0], 882.0f);
    }
}

}  // namespace
