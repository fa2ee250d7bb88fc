#include "platform/audiolib/Bass.h"
#include "tests/platform/audiolib/LibraryLoaded.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

namespace {

bool SndfileLoaded()
{
    return LibraryLoaded("libsndfile.so.1");
}

// libsndfile and its encoders stay out of a run until its first WAVE file;
// then the file opens as before.
TEST(WavSource, LibsndfileIsOpenedWithTheFirstWaveFile)
{
    const std::string wav = media::Wav("lazy.wav", "0.5 sine 440 vol 0.5");
    ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    EXPECT_FALSE(SndfileLoaded());
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    EXPECT_TRUE(SndfileLoaded());
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_WAV));
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_StreamGetLength(stream)), 0.5, 0.01);
    BASS_StreamFree(stream);
    BASS_Free();
}

}  // namespace
