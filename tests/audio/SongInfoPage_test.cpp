/*
 * Checks the metadata text that BuildInfoText writes into two strings, one of labels and one of
 * values, which belong together by line position. The fixture gives the fake services a label text
 * for each field, so a test can load or set up a song, build the text and look a value up by its
 * label. Songs are loaded through BASS, which the fixture starts before the test body and frees
 * after it. Expected values come from the song's fields, from the song IDs held by the services
 * and from the media file itself.
 */
#include "audio/AudioLibrary.h"
#include "audio/Song.h"
#include "tests/TestHome.h"
#include "tests/audio/AudioTestServices.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <cstring>

using quorix::test::FakeAudioServices;
using quorix::test::Home;
using quorix::test::Media;

namespace {

// Splits at each <br> and keeps empty lines, so "a<br><br>b<br>" gives "a", "", "b". Text after
// the last <br> fails the test and is left out of the result.
std::vector<std::string> Lines(const CString& text)
{
    std::vector<std::string> lines;
    std::string rest = text.GetString();
    for (size_t at; (at = rest.find("<br>")) != std::string::npos; rest.erase(0, at + 4))
        lines.push_back(rest.substr(0, at));
    EXPECT_TRUE(rest.empty()) << "every line ends with <br>";
    return lines;
}

// The value of the line with this label.
std::string ValueOf(const CString& labels, const CString& values, const std::string& label)
{
    const auto l = Lines(labels);
    const auto v = Lines(values);
    // A non-fatal check, because ASSERT macros need a void function; the loop below therefore
    // stops at the shorter list.
    EXPECT_EQ(l.size(), v.size());
    for (size_t i = 0; i < l.size() && i < v.size(); ++i)
        if (l[i] == label)
            return v[i];
    // Naming the label makes a failed comparison show which line was absent.
    return "(no line " + label + ")";
}

class SongInfoPage : public ::testing::Test {
protected:
    SongInfoPage()
    {
        // Each label becomes its key plus a colon, such as "URL:", which is what the tests search
        // for.
        for (const char* key : {"Filepath", "URL", "Filesize", "Streamsize", "Streamtype", "Length", "Bitrate",
                                "Channelmode", "Samplerate", "Frames", "Framesize", "Framesize.Minimum",
                                "Framesize.Maximum", "Blocksize", "Blocksize.Minimum", "Blocksize.Maximum",
                                "CompressionRatio", "Favorite", "PlayAsNext", "Repeat", "Channels", "Samples",
                                "Samplesize", "MD5"})
            services.language[std::string("QuorixLang.Metadata.General.Field|") + key] = std::string(key) + ":";
        services.language["QuorixLang.Metadata.General.Value|Yes"] = "yes";
        services.language["QuorixLang.Metadata.General.Value|No"] = "no";
        services.language["QuorixLang.Time.Unit|Second:Singular"] = "sec";
        services.language["QuorixLang.Time.Unit|Second:Plural"] = "secs";
    }
    // Device 0 is BASS's "no sound" device, so no audio hardware is needed.
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr)); }
    void TearDown() override { BASS_Free(); }

    FakeAudioServices services;
};

}  // namespace

TEST_F(SongInfoPage, InternetStreamHasFiveLines)
{
    CSong song;
    ASSERT_TRUE(song.LoadURL("http://radio.example/", "Radio"));
    // Has to follow the load and precede BuildInfoText: "yes" depends on this ID matching the
    // song's.
    services.repeatSongID = static_cast<int32_t>(song.m_nSongID);
    CString labels, values;
    song.BuildInfoText(labels, values);
    EXPECT_EQ(Lines(labels), (std::vector<std::string>{"URL:", "", "Favorite:", "PlayAsNext:", "Repeat:"}));
    EXPECT_EQ(Lines(values), (std::vector<std::string>{"<path=\"http://radio.example/\">", "", "no", "no", "yes"}));
}

TEST_F(SongInfoPage, NoTextForUnloadedMpegLayerIIAndGroupHeads)
{
    CSong unloaded;
    CSong head;
    head.SetGroupHead("Band");
    CSong mp2;
    ASSERT_TRUE(mp2.LoadStream(quorix::test::MakeMedia(Media::Mp2, Home() / "a.mp2").c_str()));
    for (CSong* song : {&unloaded, &head, &mp2}) {
        // The marker text shows that the strings are left untouched, not merely emptied.
        CString labels = "as passed", values = "as passed";
        song->BuildInfoText(labels, values);
        EXPECT_EQ(labels, "as passed");
        EXPECT_EQ(values, "as passed");
    }
}

TEST_F(SongInfoPage, LengthUnits)
{
    const struct {
        float length;
        const char* unit;
    } cases[] = {{1.0f, "sec)"}, {-1.0f, "sec)"}, {1.5f, "secs)"}, {245.3f, "secs)"}};
    for (const auto& c : cases) {
        CSong song;
        quorix::test::LoadSong(song, SONGFORMAT_WAV, "/x.wav");
        song.m_fLength = c.length;
        CString labels, values;
        song.BuildInfoText(labels, values);
        const std::string length = ValueOf(labels, values, "Length:");
        // Comparing the tail tells the units apart: the last four characters of "secs)" are
        // "ecs)", not "sec)".
        EXPECT_EQ(length.substr(length.size() - std::strlen(c.unit)), c.unit) << length;
    }
    CSong song;
    quorix::test::LoadSong(song, SONGFORMAT_WAV, "/x.wav");
    song.m_fLength = 245.3f;
    CString labels, values;
    song.BuildInfoText(labels, values);
    EXPECT_NE(ValueOf(labels, values, "Length:").find(" (245.30 secs)"), std::string::npos);
}

TEST_F(SongInfoPage, MpegHeaderFromTheFrames)
{
    CSong song;
    ASSERT_TRUE(song.LoadStream(quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3").c_str()));
    services.playAsNextSongID = static_cast<int32_t>(song.m_nSongID);
    CString labels, values;
    song.BuildInfoText(labels, values);
    EXPECT_EQ(ValueOf(labels, values, "Streamtype:"), "MPEG 1.0 Layer III");
    EXPECT_EQ(ValueOf(labels, values, "Samplerate:"), "44.100 Hz");
    EXPECT_EQ(ValueOf(labels, values, "Bitrate:"), "128 kBit/s");
    const std::string frames = ValueOf(labels, values, "Frames:");
    // 2 x 44100 / 1152 is about 76.6; the upper bound leaves room for frames the encoder adds.
    EXPECT_GE(std::stoi(frames), 76) << frames;  // 2 s of 1152-sample frames
    EXPECT_LE(std::stoi(frames), 80) << frames;
    const std::string frameSize = ValueOf(labels, values, "Framesize:");
    // 144 x 128000 / 44100 is about 417.96, so frames hold 417 bytes, or 418 with the padding
    // byte.
    EXPECT_TRUE(frameSize == "417 byte" || frameSize == "418 byte") << frameSize;
    EXPECT_EQ(ValueOf(labels, values, "PlayAsNext:"), "yes");
    EXPECT_EQ(ValueOf(labels, values, "Repeat:"), "no");
}

TEST_F(SongInfoPage, FlacStreamInfo)
{
    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "a.flac");
    CSong song;
    ASSERT_TRUE(song.LoadStream(flac.c_str()));
    const struct {
        int16_t bitrate;
        // At 16 bits, 44100 Hz stereo is 1411.2 kbit/s: 900 gives 63.77 %, shown cut to 63.7, and
        // 5000 shows that ratios above 100 % are not capped.
        const char* ratio;
    } ratios[] = {{900, "63.7 %"}, {5000, "354.3 %"}};
    for (const auto& r : ratios) {
        song.m_nBitrate = r.bitrate;
        CString labels, values;
        song.BuildInfoText(labels, values);
        EXPECT_EQ(ValueOf(labels, values, "CompressionRatio:"), r.ratio);
        EXPECT_EQ(ValueOf(labels, values, "Channels:"), "2 ");
        // Unlike the MPEG text, which expects "44.100 Hz", this one has no separator.
        EXPECT_EQ(ValueOf(labels, values, "Samplerate:"), "44100 Hz");
        EXPECT_EQ(ValueOf(labels, values, "Samples:"), "88200");
        EXPECT_EQ(ValueOf(labels, values, "Blocksize:"), "4096 samples");
        const std::string largest = ValueOf(labels, values, "Framesize.Maximum:");
        EXPECT_EQ(largest.substr(largest.size() - 5), " byte") << largest;
    }
}

TEST_F(SongInfoPage, MalformedStreamInfoShowsAnUnknownRatio)
{
    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "a.flac");
    CSong song;
    ASSERT_TRUE(song.LoadStream(flac.c_str()));
    // STREAMINFO's 20-bit sample rate starts 18 bytes into the file.
    std::string bytes = quorix::test::ReadBytes(flac);
    // The rate fills bytes 18 and 19 and the upper half of byte 20; the mask keeps the lower half,
    // which holds other fields. Damaging the file after the load means the rate has to come from a
    // fresh read of it.
    bytes[18] = 0;
    bytes[19] = 0;
    bytes[20] = static_cast<char>(bytes[20] & 0x0F);
    quorix::test::WriteBytes(flac, bytes);
    CString labels, values;
    song.BuildInfoText(labels, values);
    EXPECT_EQ(ValueOf(labels, values, "CompressionRatio:"), "unknown");
}
