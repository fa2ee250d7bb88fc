#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Mp3Tags.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <cstring>

using quorix::test::Home;
using quorix::test::Media;

TEST(Mp3Tags, Id3v2WinsAndId3v1FillsTheRest)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3");
    {
        Mp3Tags none(mp3.c_str());
        EXPECT_FALSE(none.Title());
        EXPECT_EQ(none.GenreNumber(), 255);
        ASSERT_TRUE(none.GetMp3HeaderInfo());
        EXPECT_EQ(none.GetMp3HeaderInfo()->bitrate, 128000);
    }
    Id3v1Block block{};
    std::memcpy(block.data(), "TAGOld title", 12);
    std::memcpy(block.data() + 63, "Old album", 9);
    block[126] = 4;
    block[127] = 17;
    std::ofstream(mp3, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(block.data()), 128);
    {
        Mp3Tags v1(mp3.c_str());
        EXPECT_EQ(v1.Title(), "Old title");
        EXPECT_EQ(v1.Track(), "4");
        EXPECT_EQ(v1.GenreNumber(), 17);
    }
    // The ID3 writer replaces the ID3v1 block too, so the ID3v2 frames are read beside a new one.
    ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "New title", "<?>", "<?>", "<?>", "<?>"));
    Mp3Tags both(mp3.c_str());
    EXPECT_EQ(both.Title(), "New title");
    EXPECT_EQ(both.Album(), "Old album");
    ASSERT_TRUE(both.GetMp3HeaderInfo());
    EXPECT_EQ(both.GetMp3HeaderInfo()->bitrate, 128000);
}

TEST(Mp3Tags, TagSizeBeyondTheFile)
{
    const auto path = Home() / "hostile.mp3";
    // A header claiming a 256 MB tag in a file of 20 bytes.
    quorix::test::WriteBytes(path, std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + "TIT2garbage");
    Mp3Tags tags(path.c_str());
    EXPECT_FALSE(tags.Artist());
    EXPECT_FALSE(tags.GetMp3HeaderInfo());
}

TEST(Mp3Tags, ACompressedFrameThatDoesNotInflateIsNotReadButItsTitleCanBeReplaced)
{
    // An ID3v2.3 tag whose TIT2 frame is flagged compressed and claims 2.8 GB once inflated.
    std::string frame = std::string("TIT2\x00\x00\x00\x0A\x00\x80", 10) + std::string("\xAA\xAA\xAA\xAA", 4) + "xxxxxx";
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x00", 9) + static_cast<char>(frame.size()) + frame;
    const auto path = Home() / "hostile.mp3";
    quorix::test::WriteBytes(path, tag + quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3")));
    const std::string before = quorix::test::ReadBytes(path);

    TagRecord record;
    ReadId3v2Tag(path.c_str(), record);
    EXPECT_FALSE(record.title);
    Mp3Tags tags(path.c_str());
    EXPECT_FALSE(tags.Title());
    // A title that does not inflate is replaced all the same, and the audio stays.
    ASSERT_TRUE(WriteId3Tags(path.c_str(), "Title", "<?>", "<?>", "<?>", "<?>"));
    EXPECT_EQ(Mp3Tags(path.c_str()).Title(), "Title");
    const std::string after = quorix::test::ReadBytes(path);
    const std::string audio = before.substr(tag.size());
    EXPECT_NE(after.find(audio), std::string::npos);
}

TEST(Mp3Tags, Id3v24TagOfAnotherProgram)
{
    const auto plain = quorix::test::MakeMedia(Media::Mp3, Home() / "plain.mp3");
    const auto mp3 = Home() / "v24.mp3";
    ASSERT_TRUE(quorix::test::RunQuiet("ffmpeg -nostdin -y -i '" + plain.string() +
                                       "' -c copy -id3v2_version 4 -metadata title='\xCE\xA9mega' "
                                       "-metadata date=2004-05-06 -metadata track=2/9 -metadata genre='(17)' '" +
                                       mp3.string() + "'"));
    Mp3Tags tags(mp3.c_str());
    EXPECT_EQ(tags.Title(), "\xCE\xA9mega");
    EXPECT_EQ(tags.Year(), "2004-05-06");
    EXPECT_EQ(tags.Track(), "2/9");
    EXPECT_EQ(tags.GenreNumber(), 17);
    ASSERT_TRUE(tags.GetMp3HeaderInfo());
    EXPECT_EQ(tags.GetMp3HeaderInfo()->bitrate, 128000);
}

// A tagger that puts a new tag in front of an old one leaves two in a row: the
// stream details are those of the first frame after both, past the zero
// bytes between them, whatever the older one's cover holds.
TEST(Mp3Tags, TheFirstFrameIsReadAfterEveryTagInARow)
{
    const std::string mp3 = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3"));
    const std::string title = quorix::test::Tag(3, quorix::test::Frame(3, "TIT2", std::string("\0New", 4)));
    const auto path = Home() / "stacked.mp3";
    for (const std::string& between : {std::string(), std::string(100, '\0')}) {
        quorix::test::WriteBytes(path, title + between + quorix::test::CoverTag(80000) + mp3);
        Mp3Tags tags(path.c_str());
        EXPECT_EQ(tags.Title(), "New");
        const Mp3_Headerinfo* header = tags.GetMp3HeaderInfo();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->version, MPEGVERSION_1);
        EXPECT_EQ(header->layer, MPEGLAYER_III);
        EXPECT_EQ(header->bitrate, 128000);
        EXPECT_EQ(header->frequency, 44100u);
    }
}
