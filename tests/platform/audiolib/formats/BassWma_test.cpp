/*
 * Checks that WMA files open, report their format and length, and play to their end, and that
 * files which cannot be played give the matching error code. The fixture sets the library up on
 * the no-sound device with an unpaced clock, so that playback runs as fast as it can be mixed. The
 * test files come from the media helpers, and the end of playback arrives through a sync procedure
 * on another thread.
 */
#include "platform/audiolib/formats/BassWma.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

class BassWma : public testing::Test {
protected:
    void SetUp() override
    {
        audiolib::Clock::SetRate(0);
        ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    }
    void TearDown() override
    {
        BASS_Free();
        // The clock's rate is shared by the whole process, so it is put back for the tests that
        // follow.
        audiolib::Clock::SetRate(1.0);
    }
};

HSTREAM OpenWma(const std::string& path)
{
    return BASS_WMA_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
}

TEST_F(BassWma, PlaysAWmaFileToItsEnd)
{
    const HSTREAM stream = OpenWma(media::SineWma());
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO info {};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_WMA));
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_StreamGetLength(stream)), 1.0, 0.1);

    // Static, so that the lambda can use it without a capture and still convert to a plain
    // callback pointer. It keeps its value between runs of the test, hence the reset below.
    static std::atomic<int> ended;
    ended = 0;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void*) { ++ended; }, nullptr);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 44100 * 2));
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // Gives up after 5000 naps of at least 1 ms, so a missing end sync fails the test and does not
    // hang it.
    for (int i = 0; i < 5000 && ended == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 1.0, 0.1);
}

TEST_F(BassWma, OpenFailuresGiveTheirCodes)
{
    // An ASF header that announces a content-encryption object.
    const unsigned char header[] = {
        0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C,
        54, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 2,
        0xFB, 0xB3, 0x11, 0x22, 0x23, 0xBD, 0xD2, 0x11, 0xB4, 0xB7, 0x00, 0xC0, 0x4F, 0xB6, 0xF2, 0xCB,
        24, 0, 0, 0, 0, 0, 0, 0};
    // The cases fail at different stages: no file, no known format, a valid file of another
    // format, the right container with a foreign codec, and protected content. The protected
    // header is built with an explicit length because it contains zero bytes.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(media::Folder() / "missing.wma").string(), BASS_ERROR_FILEOPEN},
        {media::WriteFile("text.wma", "not a media file"), BASS_ERROR_FILEFORM},
        {media::SineMp3(), BASS_ERROR_FILEFORM},
        {media::Make("pcm.asf", "ffmpeg -v quiet -i '" + media::SineWav() + "' -c:a pcm_s16le -f asf pcm.asf"),
         BASS_ERROR_WMA_CODEC},
        {media::WriteFile("protected.wma", std::string(reinterpret_cast<const char*>(header), sizeof header)),
         BASS_ERROR_WMA_LICENSE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenWma(c.path), 0u) << c.path;
        // The code belongs to the latest library call, so it is read before another one is made.
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.path;
    }
}

}  // namespace
