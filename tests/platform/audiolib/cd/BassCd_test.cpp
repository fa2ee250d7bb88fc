/*
 * Checks the CD calls against a disc image whose every audio sample can be recomputed. The fixture
 * writes the image and its cue sheet, names them in QUORIX_CD_DRIVES and starts BASS; the tests
 * then query drives and tracks, or play a track and compare what was heard with the formula that
 * filled the image. Image, sheet sizes and expected lengths are therefore tied together, and a
 * change to one needs the others changed. Clock rate and environment variable are process-wide, so
 * teardown puts them back.
 */
#include "platform/audiolib/cd/BassCd.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Left and right of a frame of track 1 (a 440 Hz and a 660 Hz sine) or
// track 2 (the same, louder), as 16-bit samples.
int16_t Sample(int track, size_t frame, int channel)
{
    const double frequency = channel == 0 ? 440.0 : 660.0;
    const double amplitude = track == 1 ? 8000.0 : 16000.0;
    // Writer and checks both call this, so rounding is identical and samples can be compared for
    // equality, without a tolerance.
    return static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * frequency * frame / 44100)));
}

// A disc image of two audio tracks (2 s and 1 s) and a data track of 10
// sectors, with CD-TEXT, listed as the only drive.
class BassCd : public testing::Test {
protected:
    void SetUp() override
    {
        // The files must be complete and the variable set before the tests ask for a drive.
        const std::filesystem::path folder = quorix::test::Home();
        std::ofstream bin(folder / "disc.bin", std::ios::binary);
        const auto audio = [&](int track, size_t frames) {
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c) {
                    // Going through unsigned keeps the bit pattern and makes the shift plain; the
                    // low byte goes first, so -2 (0xFFFE) is written as FE FF.
                    const uint16_t s = static_cast<uint16_t>(Sample(track, i, c));
                    bin.put(static_cast<char>(s & 0xFF)).put(static_cast<char>(s >> 8));
                }
        };
        // A sector holds 588 stereo frames (2352 bytes) and 75 sectors make a second: 150 * 588 =
        // 88200 frames, 2 s, which is why the sheet starts track 2 at 00:02:00.
        audio(1, 150 * 588);
        audio(2, 75 * 588);
        bin << std::string(10 * 2352, '\x55');
        // Closing flushes the buffer, so the image is whole before anything reads it.
        bin.close();
        std::ofstream(folder / "disc.cue") << "PERFORMER \"The Testers\"\n"
                                              "TITLE \"Test Disc\"\n"
                                              "FILE \"disc.bin\" BINARY\n"
                                              "  TRACK 01 AUDIO\n"
                                              "    TITLE \"First Song\"\n"
                                              "    INDEX 01 00:00:00\n"
                                              "  TRACK 02 AUDIO\n"
                                              "    TITLE \"Second Song\"\n"
                                              "    INDEX 01 00:02:00\n"
                                              "  TRACK 03 MODE1/2352\n"
                                              "    INDEX 01 00:03:00\n";
        // Paths are joined with a colon. The second sheet is never written, which makes drive 1 a
        // drive without a disc.
        const std::string drives = (folder / "disc.cue").string() + ":" + (folder / "nothing.cue").string();
        setenv("QUORIX_CD_DRIVES", drives.c_str(), 1);
        audiolib::Clock::SetRate(0);
        ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    }
    void TearDown() override
    {
        BASS_Free();
        unsetenv("QUORIX_CD_DRIVES");
        audiolib::Clock::SetRate(1.0);
    }
};

TEST_F(BassCd, DrivesTracksLengthsAndIdentity)
{
    // Drives are numbered from 0 and two are listed, so index 2 is the first that fails.
    EXPECT_NE(std::string(BASS_CD_GetDriveDescription(0)).find("disc.cue"), std::string::npos);
    EXPECT_EQ(BASS_CD_GetDriveLetter(1), 1u);
    EXPECT_EQ(BASS_CD_GetDriveDescription(2), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);

    // The data track counts as a track but has no audio length. Track numbers start at 0 here, so
    // 2 is the data track and 3 is past the end; each failure has its own error code.
    EXPECT_EQ(BASS_CD_GetTracks(0), 3u);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 0), 150u * 2352);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 1), 75u * 2352);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAUDIO);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_CDTRACK);

    // Track starts 2, 4 and 5 s (with the lead-in), 5 - 2 = 3 s long, 3 tracks.
    EXPECT_STREQ(BASS_CD_GetID(0, BASS_CDID_CDDB), "0b000303");
    // The text is a run of zero-terminated strings closed by an empty one, so each step skips the
    // string's length plus its terminator. Track 3 has no title in the sheet and gives no entry.
    const char* text = BASS_CD_GetID(0, BASS_CDID_TEXT);
    ASSERT_NE(text, nullptr);
    std::vector<std::string> entries;
    for (; *text; text += entries.back().size() + 1)
        entries.emplace_back(text);
    const std::vector<std::string> expected = {"TITLE0=Test Disc", "PERFORMER0=The Testers", "TITLE1=First Song",
                                               "TITLE2=Second Song"};
    EXPECT_EQ(entries, expected);
}

TEST_F(BassCd, MissingDiscAndDrive)
{
    // Drive 1 is listed but empty and reports no disc, while drive 5 is not listed at all and
    // reports a bad device.
    EXPECT_EQ(BASS_CD_GetTracks(1), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCD);
    EXPECT_EQ(BASS_CD_GetID(1, BASS_CDID_CDDB), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCD);
    EXPECT_EQ(BASS_CD_GetTracks(5), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    const struct {
        DWORD drive;
        DWORD track;
        int error;
    } cases[] = {{0, 2, BASS_ERROR_NOTAUDIO}, {0, 7, BASS_ERROR_CDTRACK}, {1, 0, BASS_ERROR_NOCD}, {9, 0, BASS_ERROR_DEVICE}};
    // Opening a stream must tell apart the same cases: data track, track out of range, no disc, no
    // such drive.
    for (const auto& c : cases) {
        EXPECT_EQ(BASS_CD_StreamCreate(c.drive, c.track, 0x10000), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.drive << ":" << c.track;
    }
}

TEST_F(BassCd, TrackPlaysItsExactSamplesAndSeeks)
{
    const HSTREAM stream = BASS_CD_StreamCreate(0, 1, 0x10000);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    // Positions and lengths are in bytes, 4 to a stereo frame. Frame 12345 lies 585 frames into
    // sector 20 (20 * 588 = 11760), so the seek can't be met by starting at a sector boundary.
    EXPECT_EQ(BASS_StreamGetLength(stream), 75u * 2352);
    // Somewhere inside a sector, then a while of playing, then the last frames heard.
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 12345 * 4));
    // At the real pace the pause comes over half a second before the track's end,
    // however late this thread wakes on a loaded machine.
    audiolib::Clock::SetRate(1.0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // From 12345 to 17000 is 4655 frames, more than the 4096 compared below, so the whole window
    // was played after the seek.
    while (BASS_ChannelGetPosition(stream) < 17000 * 4)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    const QWORD end = BASS_ChannelGetPosition(stream) / 4;
    std::vector<int16_t> pcm(4096 * 2);
    // On the paused channel this returns the last frames heard, ending at the current position;
    // hence the first one is frame end - 4096 of the track.
    ASSERT_EQ(BASS_ChannelGetData(stream, pcm.data(), pcm.size() * 2), pcm.size() * 2);
    for (size_t i = 0; i < 4096; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(pcm[2 * i + c], Sample(2, end - 4096 + i, c)) << "frame " << end - 4096 + i;

    audiolib::Clock::SetRate(0);
    // The callback captures nothing and gets the counter through its user pointer; the counter is
    // atomic because this thread polls it meanwhile.
    std::atomic<int> ended {0};
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &ended);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // The wait is bounded, so a missing end sync fails the test instead of hanging it.
    for (int i = 0; i < 5000 && ended == 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 75u * 2352);
}

// Sheets over the one image of the fixture, none named as the image: the
// first two tracks; the whole disc from a sub-folder beside an unrelated
// file of the sheet's name; and the fixture's own sheet again.
TEST_F(BassCd, SheetsSharingOneImageEachListTheirTracksAndPlay)
{
    const std::filesystem::path folder = quorix::test::Home();
    // With no data track listed, track 2 runs to the end of the image: 75 + 10 = 85 sectors, the
    // length expected of drive 1.
    std::ofstream(folder / "two songs.cue") << "FILE \"disc.bin\" BINARY\n"
                                               "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                               "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n";
    std::filesystem::create_directory(folder / "sheets");
    std::ofstream(folder / "sheets" / "whole.bin") << "not this";
    // This sheet has an unquoted name, CRLF line ends and a path relative to its own folder.
    std::ofstream(folder / "sheets" / "whole.cue") << "FILE ../disc.bin BINARY\r\n"
                                                      "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                                      "  TRACK 02 AUDIO\r\n    INDEX 01 00:02:00\r\n"
                                                      "  TRACK 03 MODE1/2352\r\n    INDEX 01 00:03:00\r\n";
    const std::string drives = (folder / "disc.cue").string() + ":" + (folder / "two songs.cue").string() + ":" +
                               (folder / "sheets" / "whole.cue").string() + ":" + (folder / "disc.cue").string();
    // The list is replaced after BASS_Init, so the test relies on the new value being taken up
    // without another init.
    setenv("QUORIX_CD_DRIVES", drives.c_str(), 1);
    const struct {
        DWORD drive;
        DWORD tracks;
        DWORD secondLength;
    } cases[] = {{0, 3, 75 * 2352}, {1, 2, 85 * 2352}, {2, 3, 75 * 2352}, {3, 3, 75 * 2352}, {1, 2, 85 * 2352}};
    // Drive 1 comes round again at the end, to show that using the other sheets over the same
    // image left its track list alone.
    for (const auto& c : cases) {
        EXPECT_EQ(BASS_CD_GetTracks(c.drive), c.tracks) << "drive " << c.drive << ", error " << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_CD_GetTrackLength(c.drive, 1), c.secondLength) << "drive " << c.drive;
    }

    // The image is read through the alias while the track plays, long after it was opened.
    const HSTREAM stream = BASS_CD_StreamCreate(1, 0, 0x10000);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    audiolib::Clock::SetRate(1.0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // At least 4096 frames must have played, or the unsigned end - 4096 below would wrap.
    ASSERT_TRUE(quorix::test::WaitFor([&] { return BASS_ChannelGetPosition(stream) >= 4096 * 4; }));
    ASSERT_TRUE(BASS_ChannelPause(stream));
    const QWORD end = BASS_ChannelGetPosition(stream) / 4;
    std::vector<int16_t> pcm(4096 * 2);
    ASSERT_EQ(BASS_ChannelGetData(stream, pcm.data(), pcm.size() * 2), pcm.size() * 2);
    // Only the left channel is compared, hence the step of two.
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(pcm[2 * i], Sample(1, end - 4096 + i, 0)) << "frame " << end - 4096 + i;
}

}  // namespace
