/*
 * Checks that setting up the library does not load the Ogg Vorbis or MP3 decoder, and that opening
 * a file of the format does. Each case then reads the length and seeks, which shows that the late
 * loading leaves a working stream.
 */
#include "platform/audiolib/Bass.h"
#include "tests/platform/audiolib/LibraryLoaded.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct DecoderCase {
    const char* library;
    std::function<std::string()> song;  // one second of sine
    DWORD ctype;
};

// A decoder's library stays out of a run until its first file; then the file
// opens, plays and seeks as before.
TEST(DecoderLibraries, EachIsOpenedWithTheFirstFileOfItsFormat)
{
    const DecoderCase cases[] = {
        {"libvorbisfile.so.3", media::SineOgg, BASS_CTYPE_STREAM_OGG},
        {"libmpg123.so.0", media::SineMp3, BASS_CTYPE_STREAM_MP3},
    };
    for (const DecoderCase& decoder : cases) {
        SCOPED_TRACE(decoder.library);
        const std::string song = decoder.song();
        ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
        // Holds only if nothing earlier in the process has loaded this decoder.
        EXPECT_FALSE(LibraryLoaded(decoder.library));
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, song.c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        EXPECT_TRUE(LibraryLoaded(decoder.library));
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.ctype, decoder.ctype);
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_StreamGetLength(stream)), 1.0, 0.05);
        // Rounds down to a multiple of 8 so the position falls on a whole frame: 88200 bytes give
        // 44100, then 5512 * 8 = 44096.
        const QWORD half = BASS_StreamGetLength(stream) / 2 / 8 * 8;
        ASSERT_TRUE(BASS_ChannelSetPosition(stream, half));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), half);
        BASS_StreamFree(stream);
        BASS_Free();
    }
}

}  // namespace
