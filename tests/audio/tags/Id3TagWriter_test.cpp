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

TEST(Id3TagWriter, ATagThatCannotBeCarriedOverWholeIsNotWrittenAndSaysWhy)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const std::string frame = std::string("TIT2\0\0\0\x04\0\0\0Old", 14);
    const struct {
        std::string tag;
        const char* why;
    } cases[] = {
        {std::string("ID3\x02\x00\x40\0\0\0\x0A", 10) + std::string(10, 'x'), "compressed"},
        {std::string("ID3\x05\x00\x00\0\0\0\x0E", 10) + frame, "version"},
        {std::string("ID3\x03\x00\x00\0\0\0\x14", 10) + frame + "junk!!", "no frame"},
        {std::string("ID3\x03\x00\x00\0\x7F\0\x0E", 10) + frame, "longer than the file"},
        {std::string("ID3\x03\x00\x01\0\0\0\x0E", 10) + frame, "flags"},
    };
    for (const auto& c : cases) {
        const auto mp3 = Home() / "song.mp3";
        quorix::test::WriteBytes(mp3, c.tag + audio);
        Id3TagEdit edit;
        edit.title = CString("New");
        CString why;
        EXPECT_FALSE(WriteId3TagEdit(mp3.c_str(), edit, why)) << c.why;
        EXPECT_NE(why.Find(c.why), -1) << why.GetString();
        EXPECT_EQ(quorix::test::ReadBytes(mp3), c.tag + audio) << c.why;
    }
}
