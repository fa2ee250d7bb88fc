/*
 * Drives the BASS playback interface from outside, on a device without sound, and checks handles,
 * error codes, positions, syncs, spectra and levels against media whose content is known. The
 * fixture opens the device before each test and frees it afterwards, and the rate of the clock
 * decides how quickly playback runs. Syncs arrive on another thread, so a test records them in
 * atomics, mostly through SyncLog, and waits for those with WaitFor before it looks at the result.
 * Tests that measure wall time keep the rate at 1, while those that only need the end of a stream
 * set it to 0.
 */
#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/TestFiles.h"
#include "tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using quorix::test::WaitFor;

class Bass : public testing::Test {
protected:
    void SetUp() override
    {
        // The rate is not tied to the device, so it would outlast a test that changed it. It is
        // put back both here and in TearDown.
        audiolib::Clock::SetRate(1.0);
        // A fatal failure here makes googletest skip the test body, so no test runs without a
        // device.
        ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    }
    void TearDown() override
    {
        BASS_Free();
        audiolib::Clock::SetRate(1.0);
    }
};

struct SyncLog {
    std::atomic<int> count {0};
    std::atomic<DWORD> data {0};
    std::atomic<DWORD> channel {0};
    // The thread and the time are plain fields. They may be read only once count has been seen to
    // rise, because Proc writes them before it raises count.
    std::thread::id thread;
    std::chrono::steady_clock::time_point when;

    static void CALLBACK Proc(HSYNC, DWORD channel, DWORD data, void* user)
    {
        SyncLog* log = static_cast<SyncLog*>(user);
        log->thread = std::this_thread::get_id();
        log->when = std::chrono::steady_clock::now();
        log->channel = channel;
        log->data = data;
        // Raised last on purpose: whoever sees the new count also sees the fields written above.
        // Moved up, a waiting test could read a time or thread that is not there yet.
        ++log->count;
    }
};

HSTREAM Open(const std::string& path)
{
    // Offset 0 and length 0 take the whole file, and flags 0 give 16-bit samples. A failure gives
    // handle 0, with the reason left in BASS_ErrorGetCode for the calling thread.
    return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
}

TEST(BassSetup, VersionsInitAndConfiguration)
{
    EXPECT_EQ(BASS_GetVersion(), 0x10002u);
    // No device is open yet, and that is reported ahead of the missing file: the code is
    // BASS_ERROR_INIT and not BASS_ERROR_FILEOPEN.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, "/nonexistent.mp3", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);

    ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    // A second Init is refused until the device has been freed. Free at the end of this test
    // follows the same rule: it succeeds once and then fails.
    EXPECT_FALSE(BASS_Init(0, 44100, 0, 0, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);

    BASS_INFO info {};
    info.size = 60;
    // Ties the literal size above to the struct, so a field added to or dropped from BASS_INFO
    // fails here.
    ASSERT_EQ(sizeof info, 60u);
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_GE(info.dsver, 8u);

    // SetConfig hands back the value now in force, not the one it replaced. An unknown option
    // gives all bits set and BASS_ERROR_ILLTYPE, as 9999 shows below.
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_MAXVOL, 100), 100u);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_CURVE_VOL, 0), 0u);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_CURVE_PAN, 0), 0u);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 3000), 3000u);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 5), 5u);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_NET_BUFFER), 3000u);
    EXPECT_EQ(BASS_SetConfig(9999, 1), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);

    EXPECT_TRUE(BASS_Stop());
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
}

TEST(BassSetup, ErrorCodeIsPerThread)
{
    // Runs without the fixture, so this call fails for want of a device and leaves BASS_ERROR_INIT
    // on this thread only.
    BASS_StreamCreateFile(FALSE, "/nonexistent.mp3", 0, 0, 0);
    // Starts at a value that neither expectation accepts, so the check cannot pass unless the
    // other thread wrote its own code.
    int other = -5;
    std::thread([&] { other = BASS_ErrorGetCode(); }).join();
    EXPECT_EQ(other, BASS_OK);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

TEST_F(Bass, OpenFailuresGiveTheirCodes)
{
    // A WAVE header over an encoding nothing here decodes (format tag 0x1234).
    const unsigned char header[] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    16, 0, 0, 0, 0x34, 0x12, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0,
                                    4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end. The broken Ogg below needs its 15 for the same reason: 4 letters, 4 zeros and 7 more
    // letters.
    const std::string wave(reinterpret_cast<const char*>(header), sizeof header);
    // The codes separate three stages: the path cannot be opened as a file (a folder counts as
    // that), the content is no known format, or the container is known but its encoding is not.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(media::Folder() / "missing.mp3").string(), BASS_ERROR_FILEOPEN},
        {media::Folder().string(), BASS_ERROR_FILEOPEN},
        {media::WriteFile("text.mp3", "This is a text file, not an MPEG stream.\n"), BASS_ERROR_FILEFORM},
        {media::WriteFile("empty.ogg", ""), BASS_ERROR_FILEFORM},
        {media::WriteFile("broken.ogg", std::string("OggS\0\0\0\0garbage", 15)), BASS_ERROR_FILEFORM},
        {media::WriteFile("odd.wav", wave), BASS_ERROR_FORMAT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Open(c.path), 0u) << c.path;
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.path;
    }
}

TEST_F(Bass, LengthAndInfoPerFormat)
{
    const struct {
        std::string path;
        DWORD ctype;
        QWORD tolerance;  // frames; the lossy codecs pad or trim a little
    } cases[] = {
        {media::SineWav(), BASS_CTYPE_STREAM_WAV, 0},
        {media::SineMp3(), BASS_CTYPE_STREAM_MP3, 0},
        {media::SineOgg(), BASS_CTYPE_STREAM_OGG, 0},
    };
    for (const auto& c : cases) {
        const HSTREAM stream = Open(c.path);
        ASSERT_NE(stream, 0u) << c.path << " error " << BASS_ErrorGetCode();
        BASS_CHANNELINFO info {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_EQ(info.chans, 2u);
        EXPECT_EQ(info.flags, 0u);  // 16-bit
        EXPECT_EQ(info.ctype, c.ctype);
        const QWORD length = BASS_StreamGetLength(stream);
        // One second is 44100 frames of 4 bytes, 176400 bytes in all. With a tolerance of 0 the
        // lossy files have to match that exactly too, without the padding their encoders add.
        EXPECT_NEAR(static_cast<double>(length), 44100.0 * 4, c.tolerance * 4.0) << c.path;
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, length), 1.0, 0.001);
        EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
        EXPECT_TRUE(BASS_StreamFree(stream));
        // A handle is dead once freed, so freeing it again must fail with BASS_ERROR_HANDLE and
        // not succeed quietly.
        EXPECT_FALSE(BASS_StreamFree(stream));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
}

// The MPEG decoder a thread is done with is kept for its next file: each
// file still gets its own rate, layout and length, after a file of another
// format and after one that failed to open.
TEST_F(Bass, Mp3FilesOneAfterAnotherKeepTheirOwnFormats)
{
    const std::string stereo = media::SineMp3();
    const std::string mono = media::Mp3Of(media::Wav("mono22k.wav", "1.0 sine 440 vol 0.5", 22050, 1), "mono22k.mp3");
    const std::string broken = media::WriteFile("broken.mp3", "This is a text file, not an MPEG stream.\n");
    const struct {
        std::string path;
        DWORD rate, channels;
    } cases[] = {{stereo, 44100, 2}, {mono, 22050, 1}, {broken, 0, 0}, {stereo, 44100, 2}, {mono, 22050, 1}};
    for (const auto& c : cases) {
        const HSTREAM stream = Open(c.path);
        // Rate 0 marks the file that must not open. The good files after it show that a failed
        // open leaves nothing behind for the next one.
        if (c.rate == 0) {
            EXPECT_EQ(stream, 0u);
            continue;
        }
        ASSERT_NE(stream, 0u) << c.path << " error " << BASS_ErrorGetCode();
        BASS_CHANNELINFO info {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.freq, c.rate) << c.path;
        EXPECT_EQ(info.chans, c.channels) << c.path;
        // Bytes turn into seconds by the stream's own rate and layout. The mono file is 22050
        // frames of 2 bytes, 44100 bytes; counted as 44.1 kHz stereo it would come out as 0.25 s.
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_StreamGetLength(stream)), 1.0, 0.001) << c.path;
        EXPECT_TRUE(BASS_StreamFree(stream));
    }
}

// The mp3 again with the padding its Info frame tells set anew (LAME pads
// more than the decoder's delay of 529 samples, which a shorter padding
// gives way to).
std::string WithPadding(const std::string& mp3, const std::string& name, int padding)
{
    std::ifstream in(mp3, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The tag is searched for because its offset depends on the frame header in front of it. A
    // file without one is answered with an empty file.
    const size_t tag = bytes.find("Info");
    if (tag == std::string::npos)
        return media::WriteFile(name, "");
    const auto flags = static_cast<unsigned char>(bytes[tag + 7]);
    // The tag and its flags take 8 bytes and the frame count 4, which is taken to be present. The
    // byte count, the seek table and the quality follow only if their flags are set, and the
    // delays stand 21 bytes further on. With all flags set that is 12 + 4 + 100 + 4 + 21 = 141
    // bytes after the tag.
    const size_t delays = tag + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0) + 21;
    // Delay and padding are 12 bits each, packed into three bytes. The upper half of the middle
    // byte belongs to the delay and is kept; padding 100 (0x064) puts 0 into the lower half and
    // 0x64 into the last byte. The padding must lie between 0 and 4095.
    bytes[delays + 1] = static_cast<char>((bytes[delays + 1] & 0xF0) | (padding >> 8));
    bytes[delays + 2] = static_cast<char>(padding & 0xFF);
    return media::WriteFile(name, bytes);
}

// A playlist's probe tells the length of an mp3 that its stream tells, for
// every kind of mp3, whether the probe reads it from an Info frame or from
// the decoder: on a path, and on a file whose head and tail were read.
TEST_F(Bass, ProbeOfAnMp3TellsWhatItsStreamTells)
{
    const std::string sine = media::SineWav();
    const std::string shortSine = media::Wav("short.wav", "0.37 sine 440 vol 0.5");
    const std::string mono22k = media::Wav("mono22k.wav", "1.0 sine 440 vol 0.5", 22050, 1);
    // The path of the source is quoted for the shell, so a folder name with spaces stays one
    // argument.
    const auto lame = [](const std::string& wav, const std::string& name, const std::string& options) {
        return media::Make(name, "lame --quiet " + options + " '" + wav + "' " + name);
    };
    const std::string files[] = {
        media::SineMp3(),                                           // constant bitrate, Info frame
        lame(sine, "vbr.mp3", "-V 2"),                              // Xing frame
        lame(sine, "noinfo.mp3", "-b 128 -t"),                      // no Info frame: scanned
        lame(sine, "crc.mp3", "-b 128 -p"),                         // frames with checksums
        lame(shortSine, "short.mp3", "-b 128"),                     // a short song
        WithPadding(media::SineMp3(), "padding.mp3", 100),          // padding shorter than the decoder's delay
        lame(mono22k, "mono22k.mp3", "-b 128"),                     // MPEG-2, mono
        lame(sine, "mpeg25.mp3", "--resample 8 -b 16"),             // MPEG-2.5
        lame(sine, "tagged.mp3", "-b 192 --add-id3v2 --tt Title"),  // an ID3v2 tag in front
    };
    for (const std::string& path : files) {
        const HSTREAM stream = Open(path);
        ASSERT_NE(stream, 0u) << path << " error " << BASS_ErrorGetCode();
        const QWORD length = BASS_StreamGetLength(stream);
        // Narrowed to float because the probe reports its seconds as float; the comparison below
        // is then between equal types.
        const float seconds = static_cast<float>(BASS_ChannelBytes2Seconds(stream, length));
        BASS_StreamFree(stream);

        QWORD probed = 0;
        float probedSeconds = 0;
        ASSERT_TRUE(BASS_StreamProbeFile(path.c_str(), &probed, &probedSeconds)) << path;
        EXPECT_EQ(probed, length) << path;
        EXPECT_FLOAT_EQ(probedSeconds, seconds) << path;

        // The second way to probe: the caller has the file open and has already read up to 4096
        // bytes of its head and 128 of its tail. For a smaller file the two pieces shrink to the
        // file's size and may overlap.
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        const size_t head = std::min<size_t>(bytes.size(), 4096);
        const size_t tail = std::min<size_t>(bytes.size(), 128);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // Cleared so that the length left by the first probe cannot pass for the answer of the
        // second.
        probed = 0;
        EXPECT_TRUE(BASS_StreamProbeOpenFile(fd, bytes.size(), bytes.data(), head, bytes.data() + bytes.size() - tail,
                                             tail, &probed, &probedSeconds));
        ::close(fd);
        EXPECT_EQ(probed, length) << path;
    }
}

// The sine the media were made of: 440 Hz at half scale.
float Expected(QWORD frame)
{
    // The phase is 0 at frame 0, so the value depends on the absolute frame number. Being a single
    // frame off changes the steepest part by about 0.031, already more than the 0.03 the seeking
    // test allows.
    return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * frame / 44100.0));
}

TEST_F(Bass, SeekingIsSampleAccurate)
{
    // Slow enough that the stream cannot end before the test pauses it, even on a busy machine.
    audiolib::Clock::SetRate(2.0);
    for (const std::string& path : {media::SineWav(), media::SineMp3(), media::SineOgg()}) {
        const HSTREAM stream = Open(path);
        ASSERT_NE(stream, 0u) << path;
        // Frame 12345 of 16-bit stereo is byte 49380. Positions are counted in bytes, 4 to a frame
        // here.
        const QWORD target = 12345 * 4;
        ASSERT_TRUE(BASS_ChannelSetPosition(stream, target));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), target);
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        // Playing 2048 frames past the target makes sure that the 1024 frames compared below were
        // all decoded after the seek.
        ASSERT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(stream) >= target + 2048 * 4; }));
        ASSERT_TRUE(BASS_ChannelPause(stream));
        // The last 1024 frames heard end at the position and follow the sine.
        const QWORD end = BASS_ChannelGetPosition(stream) / 4;
        int16_t pcm[1024 * 2];
        ASSERT_EQ(BASS_ChannelGetData(stream, pcm, sizeof pcm), sizeof pcm);
        double worst = 0;
        // Compares the left channel only, over 1024 frames or about ten periods of the sine, so
        // its steep parts, where a shift shows most, are covered many times.
        for (QWORD i = 0; i < 1024; ++i)
            worst = std::max(worst, std::fabs(pcm[2 * i] / 32768.0 - Expected(end - 1024 + i)));
        EXPECT_LT(worst, 0.03) << path;
        BASS_StreamFree(stream);
    }
}

TEST_F(Bass, EndSyncFiresOnceOnAnotherThreadAtTheTrueEnd)
{
    const HSTREAM stream = Open(media::SineWav());
    ASSERT_NE(stream, 0u);
    SyncLog log;
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, SyncLog::Proc, &log), 0u);
    // Taken before Play, so the measured time includes the start. The file lasts one second; the
    // limits leave 20 ms below that and more above it, for a thread that wakes late.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(WaitFor([&] { return log.count > 0; }));
    const double seconds = std::chrono::duration<double>(log.when - start).count();
    EXPECT_GT(seconds, 0.98);
    EXPECT_LT(seconds, 1.25);
    EXPECT_NE(log.thread, std::this_thread::get_id());
    EXPECT_EQ(log.channel, stream);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // The position stays at the end after the channel has stopped; it does not jump back to 0.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), BASS_StreamGetLength(stream));
    // Gives a second call time to arrive; without the wait, a sync that fires twice could go
    // unnoticed.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.count, 1);
}

TEST_F(Bass, EveryFormatPlaysToItsEnd)
{
    audiolib::Clock::SetRate(0);
    // A variable-rate mp3 without the Info frame that gives the frame count:
    // its length is found by a scan, not guessed from its first frame.
    const std::string vbrWithoutInfo = media::Make("vbr-noinfo.mp3", "lame --quiet -t -V 2 '" + media::SineWav() + "' vbr-noinfo.mp3");
    for (const std::string& path : {media::SineWav(), media::SineMp3(), vbrWithoutInfo, media::SineOgg()}) {
        const HSTREAM stream = Open(path);
        SyncLog log;
        // Set without BASS_SYNC_ONETIME, so the same sync fires again at the end of the second
        // run, which is what the wait for a count above 1 relies on.
        BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &log);
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        ASSERT_TRUE(WaitFor([&] { return log.count > 0; })) << path;
        EXPECT_EQ(BASS_ChannelGetPosition(stream), BASS_StreamGetLength(stream)) << path;
        // Playing again after the end starts from the beginning.
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        ASSERT_TRUE(WaitFor([&] { return log.count > 1; })) << path;
        BASS_StreamFree(stream);
    }
}

TEST_F(Bass, PauseKeepsThePositionAndPlayResumes)
{
    const HSTREAM stream = Open(media::SineWav());
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    const QWORD paused = BASS_ChannelGetPosition(stream);
    // 0.15 s is 26460 bytes. The sleep lasted 200 ms, so there are 50 ms to spare for the start of
    // playback.
    EXPECT_GT(paused, 0.15 * 44100 * 4);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), paused);
    // Pausing a channel that is already paused is an error, not a call without effect.
    EXPECT_FALSE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);

    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    std::this_thread::sleep_for(100ms);
    const QWORD resumed = BASS_ChannelGetPosition(stream);
    EXPECT_GT(resumed, paused);
    // Resuming must go on from the pause. At most half a second may have been added by a sleep of
    // 100 ms, which leaves room for a slow machine.
    EXPECT_LT(resumed, paused + 0.5 * 44100 * 4);

    // Playing on at once, the device may already have taken a block of the new start.
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_LT(BASS_ChannelGetPosition(stream), paused);
}

// The device mixes a block at a time, but positions and the moment of a
// change follow its clock: every reading lies between the clock's readings
// just before and just after it, counted from the start.
TEST_F(Bass, PositionsFollowTheClockNotTheBlock)
{
    // Two seconds long, so the stream cannot end during the roughly 210 ms of sleeps in which it
    // plays.
    const HSTREAM stream = Open(media::Wav("clock.wav", "2.0 sine 440"));
    using audiolib::Clock;
    const double frameSeconds = 1.0 / 44100;
    // The exact moment of the start cannot be seen from outside, so it is enclosed between one
    // clock reading before Play and one after it.
    double startedFrom = Clock::Now();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    double startedBy = Clock::Now();
    double offset = 0;  // seconds played before the latest start
    const auto expectBetweenClockReadings = [&](const char* when) {
        const double before = Clock::Now();
        const double seconds = BASS_ChannelGetPosition(stream) / 4 * frameSeconds;
        const double after = Clock::Now();
        // The least that can have been heard: from the latest possible start to the reading taken
        // before the position. The upper limit pairs the earliest start with the later reading.
        // Two frames on either side absorb rounding to whole frames.
        EXPECT_GE(seconds, offset + before - startedBy - 2 * frameSeconds) << when;
        EXPECT_LE(seconds, offset + after - startedFrom + 2 * frameSeconds) << when;
    };
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(7ms);
        expectBetweenClockReadings("playing");
    }
    const double pausedFrom = Clock::Now();
    ASSERT_TRUE(BASS_ChannelPause(stream));
    const double pausedBy = Clock::Now();
    const double paused = BASS_ChannelGetPosition(stream) / 4 * frameSeconds;
    EXPECT_GE(paused, offset + pausedFrom - startedBy - 2 * frameSeconds);
    EXPECT_LE(paused, offset + pausedBy - startedFrom + 2 * frameSeconds);
    std::this_thread::sleep_for(60ms);
    // Exact equality is intended: a paused position must not move by even one frame.
    EXPECT_EQ(BASS_ChannelGetPosition(stream) / 4 * frameSeconds, paused);

    // Time played before the pause carries over. The lambda captures by reference, so it uses this
    // offset and the new start readings from here on.
    offset = paused;
    startedFrom = Clock::Now();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    startedBy = Clock::Now();
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(7ms);
        expectBetweenClockReadings("resumed");
    }
}

TEST_F(Bass, VolumeSlideToSilenceStopsTheChannelAndFiresItsSync)
{
    audiolib::Clock::SetRate(5.0);
    const HSTREAM stream = Open(media::SineWav());
    SyncLog slide;
    SyncLog end;
    BASS_ChannelSetSync(stream, BASS_SYNC_SLIDE | BASS_SYNC_ONETIME, 0, SyncLog::Proc, &slide);
    BASS_ChannelSetSync(stream, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, SyncLog::Proc, &end);
    // Set before playing, the slide runs over exactly the first 300 ms heard.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(stream, -1, -2, -101, 300));
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return slide.count > 0; }));
    EXPECT_EQ(slide.data, static_cast<DWORD>(BASS_SLIDE_VOL));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    const QWORD position = BASS_ChannelGetPosition(stream);
    // 0.3 s is 52920 bytes, and the tolerance of 11 ms is about 1940 bytes.
    EXPECT_NEAR(static_cast<double>(position), 0.3 * 44100 * 4, 0.011 * 44100 * 4);
    // Starts at 1 so that the 0 expected below must have been written by the call. The null
    // pointers leave out the attributes that are not wanted.
    DWORD volume = 1;
    BASS_ChannelGetAttributes(stream, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, 0u);
    std::this_thread::sleep_for(50ms);
    // Being stopped by a slide is not reaching the end, so the end sync must stay silent even
    // after a short wait.
    EXPECT_EQ(end.count, 0);
}

TEST_F(Bass, AttributesWithUnchangedValues)
{
    const HSTREAM stream = Open(media::SineWav());
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 22050, 40, -30));
    // These are the values for "leave as it is". The pan uses -101 because -1 is a valid pan,
    // while a rate or volume of -1 is not.
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, -1, -1, -101));
    DWORD freq = 0;
    DWORD volume = 0;
    int pan = 0;
    ASSERT_TRUE(BASS_ChannelGetAttributes(stream, &freq, &volume, &pan));
    EXPECT_EQ(freq, 22050u);
    EXPECT_EQ(volume, 40u);
    EXPECT_EQ(pan, -30);
    // Rate 0 is not "unchanged": it brings back the file's own rate, here 44100.
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 0, -1, -101));
    BASS_ChannelGetAttributes(stream, &freq, nullptr, nullptr);
    EXPECT_EQ(freq, 44100u);
    // 101 is just above the highest volume, and the call is refused instead of being cut down to
    // 100.
    EXPECT_FALSE(BASS_ChannelSetAttributes(stream, -1, 101, -101));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(Bass, FrequencyChangesTheSpeed)
{
    audiolib::Clock::SetRate(2.0);
    const HSTREAM stream = Open(media::SineWav());
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 88200, -1, -101));
    // Static because the callback captures nothing, as a plain function pointer requires. It is
    // set again on the next line since a repeated run of the test would find the old time in it.
    static std::atomic<double> endedAt;
    endedAt = -1;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void*) { endedAt = audiolib::Clock::Now(); },
                        nullptr);
    // Both times come from the device clock and not from the wall clock, so the rate of 2 set
    // above does not enter into the result.
    const double start = audiolib::Clock::Now();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return endedAt >= 0; }));
    // One second of sound at twice the rate ends after half a second of device time.
    EXPECT_NEAR(endedAt - start, 0.5, 0.1);
    // Positions count bytes of the source, so playing at twice the rate still ends at the full
    // length.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), BASS_StreamGetLength(stream));
}

TEST_F(Bass, ChannelMayBeFreedInsideItsOwnSync)
{
    audiolib::Clock::SetRate(0);
    const HSTREAM stream = Open(media::SineWav());
    static std::atomic<int> freed;
    // -1 is neither TRUE nor FALSE, so the wait below ends only when the callback has stored what
    // the free returned.
    freed = -1;
    const auto proc = [](HSYNC, DWORD channel, DWORD, void*) { freed = BASS_StreamFree(channel); };
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, proc, nullptr);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return freed != -1; }));
    EXPECT_EQ(freed, TRUE);
    // Asking a freed handle for its state answers "stopped", whereas trying to play it is an
    // error.
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_FALSE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(Bass, RemovedSyncDoesNotFire)
{
    audiolib::Clock::SetRate(0);
    const HSTREAM stream = Open(media::SineWav());
    SyncLog removed;
    SyncLog kept;
    const HSYNC sync = BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &removed);
    // Registered for the same end as the removed sync. When this one fires, the end has been
    // handled, and only then does a count of 0 on the other one mean something.
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &kept);
    ASSERT_TRUE(BASS_ChannelRemoveSync(stream, sync));
    EXPECT_FALSE(BASS_ChannelRemoveSync(stream, sync));
    // 77 is no sync type, so nothing is registered and the kept log still receives only the end
    // sync from above.
    EXPECT_EQ(BASS_ChannelSetSync(stream, 77, 0, SyncLog::Proc, &kept), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return kept.count > 0; }));
    EXPECT_EQ(removed.count, 0);
}

// Plays a stream for a moment and pauses it, so that what was heard stays put.
void PlayAWhile(HSTREAM stream)
{
    audiolib::Clock::SetRate(2.0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // 0.3 s in bytes, counted for 16-bit stereo at 44.1 kHz; a stream of another format would be
    // paused after a different time. A failed assertion leaves only this helper, and the calling
    // test goes on.
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(stream) >= 0.3 * 44100 * 4; }));
    ASSERT_TRUE(BASS_ChannelPause(stream));
}

TEST_F(Bass, SpectrumOfASinePeaksInItsBinAtFullScale)
{
    // 1033.59375 Hz lies on bin 12 of 512 points (and 24 of 1024, ...); 1 kHz between bins.
    const HSTREAM centred = Open(media::Wav("bin12.wav", "1.0 sine 1033.59375"));
    const HSTREAM between = Open(media::Wav("sine1k.wav", "1.0 sine 1000"));
    PlayAWhile(centred);
    PlayAWhile(between);
    for (DWORD kind = 0; kind < 4; ++kind) {
        // The four kinds follow one another and double in size: 512, 1024, 2048 and 4096 points.
        const size_t size = size_t {512} << kind;
        // One element more than the size / 2 magnitudes, filled with -1. If it has changed after
        // the call, the call wrote too much.
        std::vector<float> bins(size / 2 + 1, -1.0f);
        ASSERT_EQ(BASS_ChannelGetData(centred, bins.data(), BASS_DATA_FFT512 + kind), size / 2 * sizeof(float));
        EXPECT_EQ(bins[size / 2], -1.0f) << "wrote past its magnitudes";
        const size_t peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
        // The bins get half as wide with each doubling, so the same tone moves from bin 12 to 24,
        // 48 and 96.
        EXPECT_EQ(peak, 12u << kind);
        EXPECT_NEAR(bins[peak], 1.0, 0.02) << size;
        // Twice the bin is twice the frequency, where distortion of the sine would show first.
        EXPECT_LT(bins[peak * 2], 0.01) << size;

        ASSERT_NE(BASS_ChannelGetData(between, bins.data(), BASS_DATA_FFT512 + kind), 0xFFFFFFFFu);
        // Leaves out the extra element at the end, which holds no magnitude.
        const size_t near = std::max_element(bins.begin(), bins.end() - 1) - bins.begin();
        // The tone falls between two bins and the nearer one must win: 1000 * 512 / 44100 is 11.6,
        // so bin 12, and with 1024 points 23.2, so bin 23. Its energy is shared with the
        // neighbour, hence the lower limit of 0.8 below.
        EXPECT_EQ(near, static_cast<size_t>(std::lround(1000.0 * size / 44100)));
        EXPECT_GT(bins[near], 0.8);
        EXPECT_LE(bins[near], 1.0);
    }
}

TEST_F(Bass, IndividualSpectraAreInterleavedByChannel)
{
    const HSTREAM stream = Open(media::Wav("left.wav", "1.0 sine 1033.59375 sine 0"));
    PlayAWhile(stream);
    // 256 magnitudes for each of two channels. Bin b of channel c stands at 2 * b + c, so bin 12
    // is at 24 for the left and at 25 for the silent right.
    std::vector<float> bins(256 * 2);
    ASSERT_EQ(BASS_ChannelGetData(stream, bins.data(), BASS_DATA_FFT512 | BASS_DATA_FFT_INDIVIDUAL),
              bins.size() * sizeof(float));
    EXPECT_NEAR(bins[12 * 2], 1.0, 0.02);
    EXPECT_LT(bins[12 * 2 + 1], 0.001);
}

TEST_F(Bass, LevelsOfWhatIsHeard)
{
    const HSTREAM square = Open(media::Wav("square.wav", "1.0 square 100 sine 0 gain 1"));
    const HSTREAM silence = Open(media::Wav("silence.wav", "1.0 sine 440 vol 0"));
    // There is no level before the channel has played. All bits set is the error value; a level of
    // 0 means silence, as the second file shows.
    EXPECT_EQ(BASS_ChannelGetLevel(square), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    PlayAWhile(square);
    PlayAWhile(silence);
    const DWORD level = BASS_ChannelGetLevel(square);
    // The low word is the left channel and the high word the right. Full scale is 32768, one more
    // than a signed 16-bit sample can hold, so the words must be read as unsigned.
    EXPECT_EQ(LOWORD(level), 32768);
    EXPECT_EQ(HIWORD(level), 0);
    EXPECT_EQ(BASS_ChannelGetLevel(silence), 0u);
}

// Half a second of silence, then half scale for good (16-bit mono).
DWORD CALLBACK SilenceThenSound(HSTREAM, void* buffer, DWORD length, void* user)
{
    // The count of samples runs on from call to call through the user pointer, so the change at
    // sample 22050 falls in the right place however large the requested blocks are.
    auto* written = static_cast<std::atomic<DWORD>*>(user);
    auto* samples = static_cast<int16_t*>(buffer);
    // The length is in bytes, two for each mono sample.
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = (*written)++ < 22050 ? 0 : 16384;
    return length;
}

TEST_F(Bass, VisualDataDescribesWhatIsHeardNotWhatWasMixedLast)
{
    // The no-sound device mixes well behind its clock between its wake-ups:
    // read just after the sound began, the level must already show it.
    std::atomic<DWORD> written{0};
    const HSTREAM stream = BASS_StreamCreate(44100, 1, 0, SilenceThenSound, &written);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // 26460 frames of 2 bytes are 0.6 s, so by then a tenth of a second of the loud part has been
    // heard.
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(stream) >= 2 * 26460; }));
    EXPECT_EQ(LOWORD(BASS_ChannelGetLevel(stream)), 16384) << "0.6 s heard, the sound began at 0.5 s";
}

TEST_F(Bass, ModulePositionsByOrderAndRow)
{
    const std::string path = media::Mod("song.mod", 4, 3);
    const HMUSIC music = BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0xAA400, 0);
    ASSERT_NE(music, 0u) << BASS_ErrorGetCode();
    EXPECT_STREQ(BASS_MusicGetName(music), "testsong");
    // FALSE asks for the length in orders, TRUE for the length in bytes.
    EXPECT_EQ(BASS_MusicGetLength(music, FALSE), 3u);
    const QWORD length = BASS_MusicGetLength(music, TRUE);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(music, length), 3 * 1.28, 0.02);
    // A module handle is not a stream: its stream length is the all-ones error value, and only
    // BASS_MusicFree releases it.
    EXPECT_EQ(BASS_StreamGetLength(music), ~QWORD {0});
    EXPECT_FALSE(BASS_StreamFree(music));

    ASSERT_TRUE(BASS_MusicSetAttribute(music, BASS_MUSIC_ATTRIB_PSCALER, 8));
    ASSERT_TRUE(BASS_ChannelSetPosition(music, MAKELONG(1, 32)));
    // The scaler applies to positions that are read, not to those that are set: row 32 goes in and
    // 32 * 8 = 256 comes back, in the high word above order 1.
    EXPECT_EQ(BASS_ChannelGetPosition(music), static_cast<QWORD>(MAKELONG(1, 32 * 8)));
    // Three orders are numbered 0 to 2, so order 3 is the first one outside.
    EXPECT_FALSE(BASS_ChannelSetPosition(music, MAKELONG(3, 0)));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);

    audiolib::Clock::SetRate(0);
    SyncLog end;
    BASS_ChannelSetSync(music, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, SyncLog::Proc, &end);
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    ASSERT_TRUE(WaitFor([&] { return end.count > 0; }));
    EXPECT_TRUE(BASS_MusicFree(music));
}

TEST_F(Bass, ModuleLoadFailures)
{
    const std::string text = media::WriteFile("text.mod", "not a module at all");
    EXPECT_EQ(BASS_MusicLoad(FALSE, text.c_str(), 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_MusicLoad(FALSE, "/nonexistent.it", 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

// A stream procedure that counts 16-bit stereo frames up to a limit, and may
// claim more bytes than it was asked for.
struct Counter {
    DWORD frames = 0;
    DWORD limit = 0;
    DWORD extra = 0;
    // Bytes really written to the buffers, without the extra that is claimed on top, so a test can
    // compare it with the position reached.
    QWORD delivered = 0;

    static DWORD CALLBACK Proc(HSTREAM, void* buffer, DWORD length, void* user)
    {
        Counter* counter = static_cast<Counter*>(user);
        int16_t* samples = static_cast<int16_t*>(buffer);
        DWORD bytes = 0;
        // Only whole frames of 4 bytes are written, so the loop stays inside the buffer even when
        // the length is no multiple of 4.
        while (bytes + 4 <= length && counter->frames < counter->limit) {
            samples[bytes / 2] = samples[bytes / 2 + 1] = static_cast<int16_t>(counter->frames++ & 0x7FFF);
            bytes += 4;
        }
        counter->delivered += bytes;
        const bool ended = counter->frames >= counter->limit;
        // The end flag is combined with the byte count in one value, so the last call can deliver
        // data and announce the end together.
        return (bytes + counter->extra) | (ended ? BASS_STREAMPROC_END : 0);
    }
};

TEST_F(Bass, StreamProcedureFeedsUntilItsEndFlag)
{
    audiolib::Clock::SetRate(0);
    Counter counter;
    counter.limit = 30000;
    const HSTREAM stream = BASS_StreamCreate(22050, 2, 0, Counter::Proc, &counter);
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info {};
    BASS_ChannelGetInfo(stream, &info);
    EXPECT_EQ(info.freq, 22050u);
    EXPECT_EQ(info.flags, 0u);
    SyncLog end;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &end);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return end.count > 0; }));
    // Reaching exactly the delivered amount shows that the data returned along with the end flag
    // was played too. 30000 frames make 120000 bytes.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), counter.delivered);
    EXPECT_EQ(counter.delivered, 30000u * 4);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, counter.delivered), 30000.0 / 22050, 1e-4);
}

TEST_F(Bass, StreamProcedureClaimingTooMuchIsHeldToItsBuffer)
{
    audiolib::Clock::SetRate(0);
    Counter counter;
    counter.limit = 10000;
    // Each call now claims 100000 bytes more than it wrote. The stream still has to come to its
    // end in the ordinary way.
    counter.extra = 100000;
    // The procedure writes the same 16-bit pattern although the stream asks for float samples;
    // only the number of bytes matters in this test, not the sound.
    const HSTREAM stream = BASS_StreamCreate(44100, 2, BASS_SAMPLE_FLOAT, Counter::Proc, &counter);
    SyncLog end;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &end);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return end.count > 0; }));
    // A stream without channels is refused when it is created, before its procedure is of any use.
    EXPECT_EQ(BASS_StreamCreate(44100, 0, 0, Counter::Proc, &counter), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(Bass, DamagedFilesPlayToTheirLastGoodFrame)
{
    audiolib::Clock::SetRate(0);
    // Noise, so that the compressed files have many frames and pages to lose.
    const std::string wav = media::Wav("noise.wav", "3.0 pinknoise vol 0.5");
    for (const std::string& path : {media::Mp3Of(wav, "noise.mp3"), media::OggOf(wav, "noise.ogg"), wav}) {
        // The first 60 % of the file, with 600 bytes of noise at 40 %.
        const std::string bytes = quorix::test::ReadBytes(path);
        std::string damaged = bytes.substr(0, bytes.size() * 6 / 10);
        // The damaged stretch starts at 40 % and the cut is at 60 %, so the 600 bytes stay inside
        // the shortened copy for any file of at least 3000 bytes.
        for (size_t i = bytes.size() * 4 / 10; i < bytes.size() * 4 / 10 + 600; ++i)
            damaged[i] = static_cast<char>(i * 7);
        const std::string name = "damaged" + std::filesystem::path(path).extension().string();
        const HSTREAM stream = Open(media::WriteFile(name, damaged));
        ASSERT_NE(stream, 0u) << name << " error " << BASS_ErrorGetCode();
        SyncLog end;
        BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, SyncLog::Proc, &end);
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        ASSERT_TRUE(WaitFor([&] { return end.count > 0; })) << name;
        // Of the 3 s, about 1.2 s lie before the noise and 1.8 s before the cut. The limits of 0.9
        // and 2.0 therefore hold whether a decoder gives up at the noise or plays on beyond it.
        const double played = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream));
        EXPECT_GT(played, 0.9) << name;
        EXPECT_LT(played, 2.0) << name;
        BASS_StreamFree(stream);
    }
}

TEST_F(Bass, StreamsFromMemoryAndWindowsOfFiles)
{
    const std::string bytes = quorix::test::ReadBytes(media::SineWav());
    // With TRUE the second argument is the data itself and not a path, and the length has to be
    // given.
    const HSTREAM memory = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
    ASSERT_NE(memory, 0u);
    EXPECT_EQ(BASS_StreamGetLength(memory), 44100u * 4);
    // The same file behind 100 bytes of something else.
    const std::string padded = media::WriteFile("padded.bin", std::string(100, 'x') + bytes);
    // Offset and length select the embedded file, so the header is looked for at byte 100 and the
    // stream is as long as the plain file's.
    const HSTREAM window = BASS_StreamCreateFile(FALSE, padded.c_str(), 100, bytes.size(), 0);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(BASS_StreamGetLength(window), 44100u * 4);
    // The padded file is only 100 bytes longer than the original, so this offset lies 100 bytes
    // past its end and the open must fail.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, padded.c_str(), bytes.size() + 200, 0, 0), 0u);
}

}  // namespace
