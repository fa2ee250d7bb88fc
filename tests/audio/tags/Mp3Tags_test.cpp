#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Mp3Tags.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"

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
