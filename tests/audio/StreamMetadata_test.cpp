/*
 * Checks how the headers and in-stream metadata of an Internet radio station become the fields and
 * titles of a CSong. ParseICYHeaders fills the station fields from the collected header lines,
 * SetStreamTitle stores the latest metadata block, and UpdateICY_Meta turns that block into the
 * display titles. The headers are parsed first because the station name becomes part of each
 * title. SetStreamTitle may be called from another thread, while the titles themselves are set by
 * the thread that calls UpdateICY_Meta. The fake services count the redraws that an update asks
 * for.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>

#include "audio/Song.h"
#include "tests/audio/AudioTestServices.h"

namespace {

using quorix::test::LoadSong;

void LoadStream(CSong& song, std::initializer_list<const char*> headers)
{
    LoadSong(song, SONGFORMAT_STREAM, "http://radio.example.org:8000/");
    for (const char* header : headers)
        song.m_arIcyHeaders.Add(header);
}

TEST(StreamMetadata, HeadersFillTheStationFields)
{
    CSong song;
    // The list covers the parser's special cases: a key in capitals, padding around a value, an
    // empty value, a value with a colon of its own, an unknown key, and a line without a colon. An
    // empty value leaves "N/A".
    LoadStream(song, {"ICY-NAME:  Radio X  ", "icy-genre:", "icy-pub:1", "icy-br:128", "icy-url:http://x.example",
                      "icy-irc:#x", "icy-icq:123", "icy-aim:x aim", "icy-notice1:ignored", "icy-na", "icy-name:Radio Y"});
    song.ParseICYHeaders();
    EXPECT_STREQ(song.m_strIcyName, "Radio Y");  // the later line wins
    EXPECT_STREQ(song.m_strIcyGenre, "N/A");
    EXPECT_STREQ(song.m_strIcyPub, "1");
    EXPECT_EQ(song.m_nBitrate, 128);
    EXPECT_STREQ(song.m_strBitrate, "128");
    EXPECT_STREQ(song.m_strIcyUrl, "http://x.example");
    EXPECT_STREQ(song.m_strIcyIrc, "#x");
    EXPECT_STREQ(song.m_strIcyIcq, "123");
    EXPECT_STREQ(song.m_strIcyAim, "x aim");

    // The padded name was overwritten by the later line above, so trimming needs a parse of its
    // own.
    song.m_arIcyHeaders.RemoveAll();
    song.m_arIcyHeaders.Add("icy-name:  Radio X  ");
    song.ParseICYHeaders();
    EXPECT_STREQ(song.m_strIcyName, "Radio X");
}

TEST(StreamMetadata, BitrateTexts)
{
    struct Case {
        const char* header;
        int16_t bitrate;
        const char* text;
    };
    // The number is read from the leading digits, so "abc" gives 0 and " 64kbit" gives 64. It is
    // then cut to 16 bits: 65664 - 65536 = 128, and 40000 - 65536 = -25536. The text shows the cut
    // value.
    const Case cases[] = {
        {"icy-br:128", 128, "128"}, {"icy-br:abc", 0, "0"},     {"icy-br: 64kbit", 64, "64"},
        {"icy-br:-32", -32, "-32"}, {"icy-br:65664", 128, "128"}, {"icy-br:40000", -25536, "-25536"},
    };
    for (const Case& c : cases) {
        CSong song;
        LoadStream(song, {c.header});
        song.ParseICYHeaders();
        EXPECT_EQ(song.m_nBitrate, c.bitrate) << c.header;
        EXPECT_STREQ(song.m_strBitrate, c.text) << c.header;
    }
}

TEST(StreamMetadata, NoHeadersOrNoStreamChangesLittle)
{
    CSong song;
    LoadStream(song, {});
    song.m_strIcyName = "old";
    song.m_nBitrate = 96;
    song.ParseICYHeaders();
    // Parsing sets the station fields back to "N/A" even without any header, but the bitrate
    // changes only when a bitrate line is present.
    EXPECT_STREQ(song.m_strIcyName, "N/A");
    EXPECT_EQ(song.m_nBitrate, 96);

    // An Internet entry of format 8 is left alone by both operations.
    CSong other;
    LoadSong(other, SONGFORMAT_INTERNET, "http://radio.example.org:8000/");
    other.m_arIcyHeaders.Add("icy-name:X");
    other.SetStreamTitle("StreamTitle='A';");
    other.m_strListTitle = "given";
    other.ParseICYHeaders();
    EXPECT_STREQ(other.m_strIcyName, "N/A");
    EXPECT_FALSE(other.UpdateICY_Meta());
    EXPECT_STREQ(other.m_strListTitle, "given");
}

TEST(StreamMetadata, StreamTitlesBecomeTheDisplayTitles)
{
    struct Case {
        const char* metadata;
        const char* title;
    };
    // The title runs from the opening quote to the first semicolon, less one character for the
    // closing quote. So "Rock;Roll" ends at "Rock" and loses the k as well, and a block without a
    // semicolon gives an empty title. The station name follows in brackets.
    const Case cases[] = {
        {"StreamTitle='A - B';StreamUrl='';", "A - B [X]"},
        {"StreamTitle='';", " [X]"},
        {"StreamTitle='Rock;Roll';", "Roc [X]"},
        {"StreamTitle='no end", " [X]"},
        {"StreamUrl='u';StreamTitle='T';", "T [X]"},
    };
    for (const Case& c : cases) {
        // New services for each case, so that the counters below start at zero.
        quorix::test::FakeAudioServices services;
        CSong song;
        LoadStream(song, {"icy-name:X"});
        song.ParseICYHeaders();
        song.SetStreamTitle(c.metadata);
        EXPECT_TRUE(song.UpdateICY_Meta()) << c.metadata;
        EXPECT_STREQ(song.m_strListTitle, c.title);
        EXPECT_STREQ(song.m_strGroupedTitle, c.title);
        EXPECT_STREQ(song.m_strSplashTitle, c.title);
        EXPECT_EQ(services.infoboxUpdates, 1);
        EXPECT_TRUE(services.infoboxArgsAsExpected);
        EXPECT_EQ(services.playlistDirty, 1);
    }
}

TEST(StreamMetadata, RepeatsAndMissingTitles)
{
    quorix::test::FakeAudioServices services;
    CSong song;
    LoadStream(song, {});
    song.ParseICYHeaders();
    song.m_strTitle = "Given";
    song.SetStreamTitle("StreamTitle='A - B';");
    // The result is true only when the titles changed through new metadata.
    EXPECT_TRUE(song.UpdateICY_Meta());
    EXPECT_STREQ(song.m_strListTitle, "A - B [N/A]");
    // The same block again changes nothing but still asks for both redraws.
    EXPECT_FALSE(song.UpdateICY_Meta());
    EXPECT_EQ(services.infoboxUpdates, 2);
    EXPECT_EQ(services.playlistDirty, 2);

    song.SetStreamTitle("no title here");
    // A block without a StreamTitle leaves the titles as they are and asks for no redraw; the
    // counters are still 2 at the end.
    EXPECT_FALSE(song.UpdateICY_Meta());
    EXPECT_STREQ(song.m_strListTitle, "A - B [N/A]");

    // Without metadata the given title, or else the URL, comes back, without redraws.
    song.SetStreamTitle("");
    EXPECT_FALSE(song.UpdateICY_Meta());
    EXPECT_STREQ(song.m_strListTitle, "Given");
    EXPECT_STREQ(song.m_strSplashTitle, "Given");
    song.m_strTitle.Empty();
    EXPECT_FALSE(song.UpdateICY_Meta());
    EXPECT_STREQ(song.m_strGroupedTitle, "http://radio.example.org:8000/");
    // Neither fallback counts as an update: both return false, and the count stays where the
    // repeated block left it.
    EXPECT_EQ(services.infoboxUpdates, 2);
}

// A station may send line breaks and other control characters in its name
// and titles: they arrive as spaces, so that no shown or saved title breaks a line.
TEST(StreamMetadata, ControlCharactersArriveAsSpaces)
{
    quorix::test::FakeAudioServices services;
    CSong song;
    LoadStream(song, {"icy-name:Evil\nRadio\t"});
    song.ParseICYHeaders();
    // The line break inside becomes a space, while the tab at the end disappears with the
    // trimming.
    EXPECT_STREQ(song.m_strIcyName, "Evil Radio");
    song.SetStreamTitle("StreamTitle='Innocent\r\n/tmp/x.mp3\r\n#EXTINF:0,x\x7F\x01';");
    EXPECT_TRUE(song.UpdateICY_Meta());
    // Each control character becomes one space, without merging: "\r\n" gives two. The last two
    // characters give two more, and the space before the bracket makes three.
    EXPECT_STREQ(song.m_strListTitle, "Innocent  /tmp/x.mp3  #EXTINF:0,x   [Evil Radio]");
}

// The audio library's thread replaces the metadata while the main thread
// reads it; under the sanitizers an unguarded hand-over shows up here.
TEST(StreamMetadata, StreamTitleHandOverIsGuarded)
{
    quorix::test::FakeAudioServices services;
    CSong song;
    LoadStream(song, {"icy-name:X"});
    song.ParseICYHeaders();
    // The writer switches between a long and a short text, so the stored string keeps changing its
    // size and its memory while it is being read.
    std::thread writer([&song] {
        for (int i = 0; i < 2000; ++i)
            song.SetStreamTitle(i % 2 ? "StreamTitle='first title, rather long to defeat small strings';"
                                      : "StreamTitle='second';");
    });
    for (int i = 0; i < 2000; ++i) {
        song.UpdateICY_Meta();
        const CString title = song.m_strListTitle;
        // Only whole titles are accepted; a mixture of both texts would match none of them. The
        // placeholder covers the rounds before the writer has stored its first block.
        EXPECT_TRUE(title == "first title, rather long to defeat small strings [X]" || title == "second [X]" ||
                    title == "<?>")
            << title.GetString();
    }
    // The writer uses the song by reference, so it has to end before the song does; a std::thread
    // destroyed while still joinable would also end the program.
    writer.join();
}

}  // namespace
