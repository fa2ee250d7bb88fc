/*
 * Plays generated media through the audio core and checks crossfades, formats, failure codes,
 * seeking, speed, end of stream, CD tracks and network streams. Tests keep a song's channel handle
 * and ask BASS about it directly, because the core's own handle moves on as soon as another song
 * opens. The sync callbacks count into the shared g_posts, which the tests poll with WaitFor since
 * the posts come in while playback runs. Some tests raise the audio clock rate, so that stream
 * time passes faster than the real time spent in sleeps.
 */
#include "audio/AudioCore.h"
#include "audio/AudioResultCode.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/audio/AudioCoreMedia.h"
#include "tests/audio/AudioCoreTestServices.h"
#include "tests/platform/audiolib/IcyServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

using AudioCorePlayback = AudioCoreTest;

// Three seconds in the default WAV layout of 44.1 kHz, stereo, 16 bits come to 3 * 44100 * 4 =
// 529200 bytes, a length the seek tests below calculate with.
std::string ThreeSeconds(const char* name)
{
    return media::Wav(name, "3 sine 440");
}

// In a crossfade two channels are alive at once: the core already reports the new handle while the
// old channel plays on until its volume slide is over.
TEST_F(AudioCorePlayback, CrossfadeFadesTheOldSongOutAndTheNewOneIn)
{
    ASSERT_TRUE(Open(ThreeSeconds("a.wav"), AUDIOFORMAT_WAV));
    const DWORD first = core->GetChannelHandle();
    // The first song gets under way but keeps most of its three seconds, so there is enough left
    // to fade out.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(Open(ThreeSeconds("b.wav"), AUDIOFORMAT_WAV));
    const DWORD second = core->GetChannelHandle();
    EXPECT_NE(first, second);
    EXPECT_EQ(BASS_ChannelIsActive(first), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    // This has to be read straight after Open, while the slide up has hardly begun; a wait before
    // it could let the volume pass 50.
    EXPECT_LT(VolumeOf(second), 50);
    EXPECT_TRUE(core->IsPlaying());

    // The old one is freed once its slide is done; the new one reaches full volume.
    EXPECT_TRUE(WaitFor([&] { return !Exists(first); }));
    EXPECT_TRUE(WaitFor([&] { return VolumeOf(second) == 100; }));
    // The first song was faded out and not played to its end, so it must not post an end.
    EXPECT_EQ(g_posts.ends, 0);
}

// A song paused at the moment of the change is set playing again, so that its fade-out runs and
// the channel is freed at the end of it like any other.
TEST_F(AudioCorePlayback, CrossfadeResumesAPausedSongForItsFadeOut)
{
    ASSERT_TRUE(Open(ThreeSeconds("a.wav"), AUDIOFORMAT_WAV));
    const DWORD first = core->GetChannelHandle();
    core->Pause(true);
    EXPECT_TRUE(core->IsPaused());
    ASSERT_TRUE(Open(ThreeSeconds("b.wav"), AUDIOFORMAT_WAV));
    EXPECT_EQ(BASS_ChannelIsActive(first), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    EXPECT_TRUE(WaitFor([&] { return !Exists(first); }));
}

TEST_F(AudioCorePlayback, NoFadeOutWithoutCrossfadeOrTimeLeft)
{
    // Crossfade off: the old song stops at once, the new one plays at full volume.
    SetSetting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 0);
    // The core is already running, so a changed setting takes effect only once ApplyConfig reads
    // it.
    core->ApplyConfig();
    ASSERT_TRUE(Open(ThreeSeconds("a.wav"), AUDIOFORMAT_WAV));
    DWORD old = core->GetChannelHandle();
    ASSERT_TRUE(Open(ThreeSeconds("b.wav"), AUDIOFORMAT_WAV));
    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(VolumeOf(core->GetChannelHandle()), 100);

    // 30 ms left: nothing fades out, but the new song still fades in.
    SetSetting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 1);
    core->ApplyConfig();
    // Pausing freezes the position, so exactly the chosen remainder is left when the next song
    // opens.
    core->Pause(true);
    old = core->GetChannelHandle();
    // 30 ms are 44100 * 4 * 30 / 1000 = 5292 bytes, a whole number of 4-byte frames; mode 8 then
    // seeks to byte 529200 - 5292 = 523908.
    const QWORD thirtyMs = 44100 * 4 * 30 / 1000;
    ASSERT_EQ(core->SetSeek(8, 3 * 44100 * 4 - thirtyMs), SEEK_INSIDE);
    ASSERT_TRUE(Open(ThreeSeconds("c.wav"), AUDIOFORMAT_WAV));
    EXPECT_FALSE(Exists(old));
    EXPECT_LT(VolumeOf(core->GetChannelHandle()), 50);
    EXPECT_TRUE(WaitFor([&] { return VolumeOf(core->GetChannelHandle()) == 100; }));
}

TEST_F(AudioCorePlayback, OpensEveryLocalFileKind)
{
    struct Case {
        std::string path;
        int format;
        int channels;
    };
    // The mono and the six-channel file must keep their channel count and not come out as stereo.
    const Case cases[] = {
        {media::SineMp3(), AUDIOFORMAT_MPEG, 2},
        {media::SineOgg(), AUDIOFORMAT_OGG, 2},
        {media::Wav("mono8k.wav", "1 sine 440", 8000, 1), AUDIOFORMAT_WAV, 1},
        {media::Flac("six.flac", "1 sine 300", 16, 6), AUDIOFORMAT_FLAC, 6},
        {media::SineWma(), AUDIOFORMAT_WMA, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // No expected code is 99, so a call that never writes its result shows up in the
        // comparison.
        int32_t result = 99;
        ASSERT_TRUE(Open(c.path, c.format, &result));
        EXPECT_EQ(result, AUDIORESULT_OK);
        EXPECT_TRUE(core->IsPlaying());
        EXPECT_TRUE(core->IsSeekable());
        EXPECT_EQ(core->GetChannelCount(), c.channels);
        // The stream is 16-bit for each of these formats, the lossy ones included.
        EXPECT_EQ(core->GetBitsPerSample(), 16);
    }
}

// A failed open is not neutral: the song that was playing is stopped as well, and the core is left
// without a channel.
TEST_F(AudioCorePlayback, FailedOpensReportTheirCodeAndStopThePlayingSong)
{
    const std::string good = ThreeSeconds("a.wav");
    const std::string text = media::WriteFile("text.mp3", std::string(5000, 'x'));
    // Byte 21 of a FLAC file holds, in its upper half, the low four bits of the sample size minus
    // one. 24 bits are stored as 23 (binary 10111); writing octal 060, which is 0x30, makes that
    // 10011, or 19, so the header now claims 20 bits. conv=notrunc keeps dd from cutting the file
    // off after the changed byte.
    const std::string twentyBits = media::Make(
        "twenty.flac", "cp '" + media::Flac("base24.flac", "0.1 sine 300", 24, 1)
                           + "' twenty.flac && printf '\\060' | dd of=twenty.flac bs=1 seek=21 conv=notrunc status=none");
    struct Case {
        std::string path;
        int format;
        int32_t result;
    };
    // The last case is turned down for its format code, not for the file, which is a good WAV. The
    // open returns false while the result stays AUDIORESULT_OK, so the return value is what tells
    // success from failure.
    const Case cases[] = {
        {(media::Folder() / "missing.mp3").string(), AUDIOFORMAT_MPEG, AUDIORESULT_FILE_MISSING},
        {(media::Folder() / "missing.flac").string(), AUDIOFORMAT_FLAC, AUDIORESULT_FILE_MISSING},
        {twentyBits, AUDIOFORMAT_FLAC, AUDIORESULT_UNSUPPORTED},
        {text, AUDIOFORMAT_MPEG, AUDIORESULT_UNSUPPORTED},
        {good, AUDIOFORMAT_MUSIC, AUDIORESULT_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts with a playing song; otherwise the checks for a stopped core would hold
        // without the failed open doing anything.
        ASSERT_TRUE(Open(good, AUDIOFORMAT_WAV));
        int32_t result = 99;
        EXPECT_FALSE(Open(c.path, c.format, &result));
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(core->IsStopped());
        EXPECT_EQ(core->GetChannelHandle(), 0u);
    }
    int32_t result = 99;
    // With the right format code the content decides, and a WAV is no module. In the next call it
    // is the other way round: a good module under a WAV code is refused with AUDIORESULT_OK.
    EXPECT_FALSE(core->OpenMusic(good.c_str(), AUDIOFORMAT_MUSIC, FakeSync_End, &result));
    EXPECT_EQ(result, AUDIORESULT_UNSUPPORTED);
    EXPECT_FALSE(core->OpenMusic(media::Mod("m.mod", 4, 1).c_str(), AUDIOFORMAT_WAV, FakeSync_End, &result));
    EXPECT_EQ(result, AUDIORESULT_OK);
    // The test counts on nothing listening on port 1 of the local machine, so the connection
    // itself fails.
    EXPECT_FALSE(core->OpenURL("http://127.0.0.1:1/closed", AUDIOFORMAT_URL, FakeSync_End, nullptr, FakeSync_Stall,
                               nullptr, nullptr, &result));
    EXPECT_EQ(result, AUDIORESULT_URL_CONNECTION);
}

// Probing must leave the playing song alone: handle and play state are the same after all the
// probes, the failed ones included.
TEST_F(AudioCorePlayback, ProbesTouchNoChannel)
{
    ASSERT_TRUE(Open(ThreeSeconds("a.wav"), AUDIOFORMAT_WAV));
    const DWORD playing = core->GetChannelHandle();
    int32_t result = 99;
    // Existence alone, without loading anything.
    EXPECT_TRUE(core->ProbeFile(media::WriteFile("empty.mp3", "").c_str(), AUDIOFORMAT_MPEG, false, &result));
    EXPECT_EQ(result, AUDIORESULT_OK);
    EXPECT_FALSE(core->ProbeFile((media::Folder() / "none.ogg").c_str(), AUDIOFORMAT_OGG, false, &result));
    EXPECT_EQ(result, AUDIORESULT_FILE_MISSING);
    // With true as the third argument the file has to open as its format too. The empty MP3 above
    // passed because only its existence was asked for.
    EXPECT_TRUE(core->ProbeFile(media::Flac("p.flac", "0.2 sine 300", 16, 2).c_str(), AUDIOFORMAT_FLAC, true, &result));
    EXPECT_FALSE(core->ProbeFile(media::WriteFile("bad.ogg", "OggS-not-really").c_str(), AUDIOFORMAT_OGG, true, &result));
    EXPECT_EQ(result, AUDIORESULT_UNSUPPORTED);
    EXPECT_TRUE(core->ProbeMusic(media::Mod("p.mod", 4, 1).c_str(), AUDIOFORMAT_MUSIC, true, &result));
    EXPECT_FALSE(core->ProbeMusic(media::WriteFile("bad.mod", std::string(3000, '\0')).c_str(), AUDIOFORMAT_MUSIC,
                                  true, &result));
    EXPECT_EQ(result, AUDIORESULT_UNSUPPORTED);
    EXPECT_EQ(core->GetChannelHandle(), playing);
    EXPECT_TRUE(core->IsPlaying());
}

// Each case puts the paused song at a known byte, applies one seek mode and compares both the
// returned code and the position reached. Targets beyond either end are pulled back into the song
// and not refused.
TEST_F(AudioCorePlayback, SeekModes)
{
    ASSERT_TRUE(Open(ThreeSeconds("a.wav"), AUDIOFORMAT_WAV));
    core->Pause(true);
    // One second is 176400 bytes and the whole song 529200, so a hundredth is 5292 bytes and a
    // twentieth 26460.
    const QWORD length = 3 * 44100 * 4;
    const QWORD second = 44100 * 4;
    struct Case {
        int mode;
        QWORD value;
        QWORD from;
        QWORD expected;
        int result;
    };
    // Mode 9 takes a percentage: 50 gives byte 264600, and 150 is held at the last byte, 529199,
    // which the frame rounding below turns into 529196. Mode 3 goes forward and mode 7 back by a
    // number of seconds, so 2 seconds back from second 1 ends at the start. The value ~0ull checks
    // that a huge number of seconds ends at the last byte and does not wrap round to a small
    // offset. Mode 11 is unknown and must leave the position as it was.
    const Case cases[] = {
        {9, 150, 0, length - 1, SEEK_INSIDE},
        {9, 50, 0, length / 2, SEEK_INSIDE},
        {4, 0, 1000, 0, SEEK_AT_START},
        {6, 0, second * 2, second, SEEK_INSIDE},
        {7, 2, second, 0, SEEK_AT_START},
        {0, 0, second, second + length / 100, SEEK_INSIDE},
        {1, 0, second, second + length / 20, SEEK_INSIDE},
        {2, 0, second, second * 2, SEEK_INSIDE},
        {3, 5, second, length - 1, SEEK_INSIDE},
        {3, ~0ull, second, length - 1, SEEK_INSIDE},
        {5, 0, second, second - length / 20, SEEK_INSIDE},
        {8, length * 2, 0, length - 1, SEEK_INSIDE},
        {10, 0, second, 0, SEEK_AT_START},
        {11, 0, second, second, SEEK_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
        // Only a refusal matters here, because a starting point of 0 rightly reports
        // SEEK_AT_START.
        ASSERT_NE(core->SetSeek(8, c.from), SEEK_REFUSED);
        EXPECT_EQ(core->SetSeek(c.mode, c.value), c.result);
        // The library places the position on a whole frame.
        EXPECT_EQ(core->GetPositionBytes(), c.expected / 4 * 4);
    }

    // Too short to seek in.
    ASSERT_TRUE(Open(media::Wav("short.wav", "0.5 sine 440"), AUDIOFORMAT_WAV));
    EXPECT_EQ(core->SetSeek(10, 0), SEEK_REFUSED);
    // With no channel open a seek is refused too, even the plain jump to the start.
    core->Close();
    EXPECT_EQ(core->SetSeek(10, 0), SEEK_REFUSED);
}

TEST_F(AudioCorePlayback, SpeedStaysWithinItsRange)
{
    // Long enough to be still playing at twice the speed however slowly the steps run.
    ASSERT_TRUE(Open(media::Wav("long.wav", "20 sine 440"), AUDIOFORMAT_WAV));
    // Mode 0 goes up one step per call. Forty-one steps must end at the upper limit of 2.0, which
    // plays 44100 Hz material at 88200 Hz.
    for (int i = 0; i < 41; ++i)
        core->SetSpeed(0, 0.0f);
    EXPECT_FLOAT_EQ(core->GetSpeed(), 2.0f);
    EXPECT_EQ(core->GetCurrentFrequency(), 88200);
    // Mode 3 sets the factor directly; zero is raised to the lower limit of 0.025.
    core->SetSpeed(3, 0.0f);
    EXPECT_FLOAT_EQ(core->GetSpeed(), 0.025f);
    // NaN compares false with everything, so it can slip through a clamp made of plain
    // comparisons. The speed must still be a real number afterwards.
    core->SetSpeed(3, NAN);
    EXPECT_FLOAT_EQ(core->GetSpeed(), 0.025f);
    core->SetSpeed(2, 0.0f);
    EXPECT_EQ(core->GetSpeed(), 1.0f);
    EXPECT_EQ(core->GetCurrentFrequency(), 44100);
    // The factor carries over to the next song.
    core->SetSpeed(3, 1.5f);
    // The new song starts at 44100 * 1.5 = 66150 Hz without another SetSpeed call.
    ASSERT_TRUE(Open(ThreeSeconds("b.wav"), AUDIOFORMAT_WAV));
    EXPECT_EQ(core->GetCurrentFrequency(), 66150);
}

TEST_F(AudioCorePlayback, EndOfStreamReachesTheEndSyncOnce)
{
    // At eight times the normal rate the 0.6 s song is over in about 75 ms.
    audiolib::Clock::SetRate(8.0);
    ASSERT_TRUE(Open(media::Flac("end.flac", "0.6 sine 440", 16, 2), AUDIOFORMAT_FLAC));
    EXPECT_TRUE(WaitFor([] { return g_posts.ends == 1; }));
    EXPECT_TRUE(WaitFor([&] { return core->IsStopped(); }));
    // Leaves time for a wrong second post to arrive before the count is checked again.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(g_posts.ends, 1);
}

TEST_F(AudioCorePlayback, FlacPositionsRunInStreamTime)
{
    // 24 bits on a 16-bit stream: the position must not run 1.5 times too fast.
    const std::string path = media::Flac("pos24.flac", "4 sine 440 sine 550", 24, 2);
    audiolib::Clock::SetRate(4.0);
    ASSERT_TRUE(Open(path, AUDIOFORMAT_FLAC));
    EXPECT_EQ(core->GetBitsPerSample(), 16);
    EXPECT_EQ(core->GetChannelCount(), 2);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(400ms);
    // The real time is measured because a sleep may overrun; times 4 it becomes stream time.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 4.0;
    // After 400 ms about 1.6 s of the stream have played. A position running 1.5 times too fast
    // would read about 2.4 s, well outside the tolerance.
    EXPECT_NEAR(core->GetPositionSeconds(), elapsed, 0.5);
    EXPECT_LT(core->GetPositionBytes(), 4ull * 44100 * 4);

    core->Pause(true);
    // 75 percent of 4 s is 3.0 s; the pause keeps the position still between the seek and the
    // reading.
    EXPECT_EQ(core->SetSeek(9, 75), SEEK_INSIDE);
    EXPECT_NEAR(core->GetPositionSeconds(), 3.0, 0.3);
}

TEST_F(AudioCorePlayback, ModulePositionsAndSeeks)
{
    // Four patterns of 1.28 s each.
    ASSERT_TRUE(core->OpenMusic(media::Mod("four.mod", 4, 4).c_str(), AUDIOFORMAT_MUSIC, FakeSync_End, nullptr));
    core->Pause(true);
    // The module lasts 4 * 1.28 = 5.12 s, so 50 percent is 2.56 s.
    EXPECT_EQ(core->SetSeek(9, 50), SEEK_INSIDE);
    EXPECT_NEAR(core->GetPositionSeconds(), 2.56, 0.05);
    EXPECT_EQ(core->SetSeek(10, 0), SEEK_AT_START);
    EXPECT_NEAR(core->GetPositionSeconds(), 0.0, 0.01);
}

TEST_F(AudioCorePlayback, FadeOutAtExitFreesOnlyAPlayingSong)
{
    ASSERT_TRUE(Open(ThreeSeconds("a.wav"), AUDIOFORMAT_WAV));
    core->Pause(true);
    // A paused song has nothing to fade, so the call leaves its channel in place.
    core->FadeOutAndClose();
    EXPECT_NE(core->GetChannelHandle(), 0u);
    core->Pause(false);
    const DWORD handle = core->GetChannelHandle();
    const auto start = std::chrono::steady_clock::now();
    // This call blocks until the fade is over and the channel is freed, which is why the handle
    // can be checked right after it without WaitFor.
    core->FadeOutAndClose();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);
    EXPECT_EQ(core->GetChannelHandle(), 0u);
    EXPECT_FALSE(Exists(handle));
}

// A disc image of two audio tracks (2 s and 1 s), listed as drive 0.
class AudioCoreCd : public AudioCoreTest {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = quorix::test::Home();
        // An audio sector is 2352 bytes and 75 of them make a second, so 225 sectors are 3 s. The
        // second track starts at 2 s, which leaves 150 sectors for the first and 75 for the
        // second.
        std::ofstream(folder / "disc.bin", std::ios::binary) << std::string(225 * 2352, '\0');
        std::ofstream(folder / "disc.cue") << "FILE \"disc.bin\" BINARY\n"
                                              "  TRACK 01 AUDIO\n"
                                              "    INDEX 01 00:00:00\n"
                                              "  TRACK 02 AUDIO\n"
                                              "    INDEX 01 00:02:00\n";
        // The list is separated by colons. Drive 1 points to a cue sheet that is never written and
        // so acts as a drive without a disc.
        const std::string drives = (folder / "disc.cue").string() + ":" + (folder / "nothing.cue").string();
        // The drive list has to be in the environment before the base fixture sets up the audio
        // side, and the disc id can be read only after that.
        setenv("QUORIX_CD_DRIVES", drives.c_str(), 1);
        AudioCoreTest::SetUp();
        id = BASS_CD_GetID(0, BASS_CDID_CDDB);
    }
    void TearDown() override
    {
        AudioCoreTest::TearDown();
        unsetenv("QUORIX_CD_DRIVES");
    }
    // The CDDB id of the image, which the opens and checks below hand in to show which disc they
    // mean.
    CString id;
};

// The old track's channel is already gone when the second open returns, and the new track starts
// at full volume with no slide.
TEST_F(AudioCoreCd, TracksNeverCrossfade)
{
    // Track lengths are given in bytes: 2 * 176400 = 352800, the same as 150 sectors of 2352.
    ASSERT_TRUE(core->OpenCDTrack(0, 0, id, 2 * 176400, FakeSync_End, nullptr, nullptr));
    const DWORD first = core->GetChannelHandle();
    int32_t result = 99;
    ASSERT_TRUE(core->OpenCDTrack(0, 1, id, 176400, nullptr, nullptr, &result));
    EXPECT_EQ(result, AUDIORESULT_OK);
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(VolumeOf(core->GetChannelHandle()), 100);
    EXPECT_TRUE(core->IsSeekable());
}

TEST_F(AudioCoreCd, CheckNamesWhatIsWrong)
{
    struct Case {
        DWORD drive;
        DWORD track;
        CString identity;
        DWORD length;
        int32_t result;
    };
    // Tracks count from 0, so track 2 does not exist on this disc. Track 1 lasts one second and
    // fails when two are claimed. Drive 1 is there but empty, while drive 7 is not in the list at
    // all, and the two give different codes.
    const Case cases[] = {
        {0, 0, id, 2 * 176400, AUDIORESULT_OK},     {0, 0, "0badbeef", 2 * 176400, AUDIORESULT_CD_CHECK},
        {0, 2, id, 176400, AUDIORESULT_CD_CHECK},   {0, 1, id, 2 * 176400, AUDIORESULT_CD_CHECK},
        {1, 0, id, 2 * 176400, AUDIORESULT_NO_CD}, {7, 0, id, 2 * 176400, AUDIORESULT_CD_DEVICE},
    };
    for (const Case& c : cases) {
        int32_t result = 99;
        EXPECT_EQ(core->CheckCDTrack(c.drive, c.track, c.identity, c.length, &result), c.result == AUDIORESULT_OK);
        EXPECT_EQ(result, c.result) << c.drive << "/" << c.track;
    }
    // An open whose check fails says so, whatever the check found, and stops the song.
    ASSERT_TRUE(core->OpenCDTrack(0, 0, id, 2 * 176400, FakeSync_End, nullptr, nullptr));
    int32_t result = 99;
    EXPECT_FALSE(core->OpenCDTrack(1, 0, id, 176400, FakeSync_End, nullptr, &result));
    EXPECT_EQ(result, AUDIORESULT_CD_CHECK);
    EXPECT_TRUE(core->IsStopped());
}

TEST_F(AudioCorePlayback, RadioStreamTitlesReachTheMetaCallback)
{
    audiolib::Clock::SetRate(4.0);
    media::IcyServer::Options options;
    options.body = ReadBytes(media::Mp3Of(media::Wav("radio.wav", "3.0 sine 440 vol 0.5"), "radio.mp3"));
    // The server puts a title block after each 8192 bytes of audio, so the body must be long
    // enough to reach the second title.
    options.metaInterval = 8192;
    options.titles = {"A - One", "B - Two"};
    media::IcyServer server(options);
    CStringArray headers;
    int32_t result = 99;
    ASSERT_TRUE(core->OpenURL(server.Url().c_str(), AUDIOFORMAT_RADIO, FakeSync_End, FakeSync_Meta, FakeSync_Stall,
                              nullptr, &headers, &result));
    EXPECT_EQ(result, AUDIORESULT_OK);
    bool named = false;
    for (INT_PTR i = 0; i < headers.GetSize(); ++i)
        named = named || headers[i] == "icy-name:Test Radio";
    EXPECT_TRUE(named);
    // A live stream has no position to go back to, so even the jump to the start is refused.
    EXPECT_FALSE(core->IsSeekable());
    EXPECT_EQ(core->SetSeek(10, 0), SEEK_REFUSED);
    ASSERT_TRUE(WaitFor([] {
        // The title is written by the meta callback while this condition polls it, hence the lock
        // around the string.
        std::lock_guard<std::mutex> guard(g_posts.lock);
        return g_posts.lastTitle.find("B - Two") != std::string::npos;
    }));
    EXPECT_NE(g_posts.lastTitle.find("StreamTitle='B - Two'"), std::string::npos);
}

TEST_F(AudioCorePlayback, InternetFileStallsResumesAndEnds)
{
    audiolib::Clock::SetRate(4.0);
    // The network buffer is set in milliseconds; a short one runs dry soon after the server stops
    // sending.
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 500);
    media::IcyServer::Options options;
    // A plain HTTP reply with a content type and no radio headers makes this an ordinary file
    // download.
    options.status = "HTTP/1.0 200 OK";
    options.headers = {"Content-Type: audio/mpeg"};
    options.body = ReadBytes(media::Mp3Of(media::Wav("file.wav", "2.0 sine 440 vol 0.5"), "file.mp3"));
    // The server sends 16384 bytes and then holds the rest back until Resume() is called.
    options.stallAfter = 16384;
    media::IcyServer server(options);
    int32_t result = 99;
    ASSERT_TRUE(core->OpenURL(server.Url().c_str(), AUDIOFORMAT_URL, FakeSync_End, FakeSync_Meta, FakeSync_Stall,
                              nullptr, nullptr, &result));
    EXPECT_EQ(result, AUDIORESULT_OK);
    ASSERT_TRUE(WaitFor([] { return g_posts.stalls == 1; }));
    EXPECT_EQ(core->GetState(), BASS_ACTIVE_STALLED);
    server.Resume();
    // The stall sync fires both when the data runs out and when playback picks up again, so one
    // interruption counts as two.
    ASSERT_TRUE(WaitFor([] { return g_posts.stalls == 2; }));
    ASSERT_TRUE(WaitFor([] { return g_posts.ends == 1; }));
    // A plain file carries no stream titles, so the meta callback stays unused.
    EXPECT_EQ(g_posts.titles, 0);
}

}  // namespace
