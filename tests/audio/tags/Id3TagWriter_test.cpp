#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/TagReading.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

using quorix::test::Home;
using quorix::test::Media;

TEST(Id3TagWriter, WritesBothTagsAndKeepsTheAudio)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "song.mp3");
    const std::string audio = quorix::test::ReadBytes(mp3);
    ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "\xCE\xA9mega", "Caf\xC3\xA9", "<?>", "2001", "3/12"));

    TagRecord v2;
    ReadId3v2Tag(mp3.c_str(), v2);
    EXPECT_EQ(v2.title, "\xCE\xA9mega");
    EXPECT_EQ(v2.performer, "Caf\xC3\xA9");
    EXPECT_FALSE(v2.album);
    EXPECT_EQ(v2.year, "2001");
    EXPECT_EQ(v2.tracknumber, "03");
    EXPECT_EQ(v2.tracktotal, "12");
    TagRecord v1;
    ReadId3v1Record(mp3.c_str(), v1);
    EXPECT_EQ(v1.tracknumber, "3");

    // Other programs read the UTF-16 title as it was meant.
    EXPECT_EQ(quorix::test::CommandOutput("ffprobe -loglevel error -show_entries format_tags=title -of "
                                          "default=nw=1:nk=1 '" + mp3.string() + "'"),
              "\xCE\xA9mega\n");
    const std::string tagged = quorix::test::ReadBytes(mp3);
    EXPECT_NE(tagged.find(audio.substr(0, 4096)), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home()), {}), 1);
}

TEST(Id3TagWriter, UnknownFieldsStayAsTheyWere)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "song.mp3");
    ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "Title", "Band", "Album", "<?>", "<?>"));
    ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "<?>", "Other", "<?>", "<?>", "7"));
    TagRecord v2;
    ReadId3v2Tag(mp3.c_str(), v2);
    EXPECT_EQ(v2.title, "Title");
    EXPECT_EQ(v2.performer, "Other");
    EXPECT_EQ(v2.album, "Album");
    EXPECT_EQ(v2.tracknumber, "07");
    EXPECT_FALSE(v2.tracktotal);
}
