/*
 * Checks the binary XPL playlist format in both directions. XPL_BuildImage turns state, two title
 * formats and songs into one string of bytes. XPL_ParseImage splits such a string into header,
 * formats and song block, and XPL_ReadRecords then creates the songs one by one. A damaged header
 * or block is refused by the parser, whereas a wrong song count shows only when the records are
 * read. Each test sets up FakeAudioServices before it touches songs or images.
 */
#include "audio/Song.h"
#include "playlist/files/XPLFile.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/audio/AudioTestServices.h"
#include "tests/playlist/PlaylistTestSongs.h"
#include "tests/playlist/XPLBytes.h"

#include <gtest/gtest.h>

using quorix::test::FakeAudioServices;
using quorix::test::OldFile;
using quorix::test::OldVersion;
using quorix::test::OldVersions;
using quorix::test::TestSongs;
using quorix::test::XPLBytes;

namespace {

// Collects the songs of a parsed image in file order. A record may arrive as null and is skipped,
// so the result can be shorter than the number of records. Returning true lets the reading go on.
std::vector<std::unique_ptr<CSong>> ReadAll(XPLImage& image)
{
    std::vector<std::unique_ptr<CSong>> songs;
    XPL_ReadRecords(image, [&](std::unique_ptr<CSong> song) {
        if (song)
            songs.push_back(std::move(song));
        return true;
    });
    return songs;
}

}  // namespace

TEST(XPLFile, WritesTheHeaderAndBothBlocksExactly)
{
    FakeAudioServices services;
    TestSongs songs;
    CSong* head = songs.AddGroupHead("Group");
    CSong* song = songs.Add("/music/a.mp3", "A - T", 215.5f);
    // The extra 0x80 bit shows that the whole flag value survives the round trip, not just the two
    // named flags.
    song->m_nFlags = SONGFLAG_LOADED | SONGFLAG_FAVORITE | 0x80;
    song->m_nFormat = SONGFORMAT_MP3;
    song->m_strTitle = "T";
    song->m_strDiscID = "";
    head->AddGroupMember(song);

    XPLHeader state;
    state.nGrouped = 1;
    state.nPlayedIndex = 1;
    // Eight different bytes, so a wrong byte order or a value cut to 32 bits would show.
    state.nPosition = 0x0102030405060708;
    state.fPitch = 1.25f;
    state.bPaused = true;
    state.bRepeat = false;
    state.nPlayAsNextIndex = -1;
    state.nSelectionIndex = 0;
    state.nScrollPosition = 7;
    // In the prefix FF FF 00 the first byte is a marker and the other two are 255, low byte first.
    const std::string longFormat(255, 'g');
    const std::string image = XPL_BuildImage(state, longFormat.c_str(), "%title", songs.entries);

    XPLBytes formats;
    formats.Str(longFormat).Str("%title");
    ASSERT_EQ(formats.bytes.substr(0, 3), std::string("\xFF\xFF\x00", 3));  // 255 takes the three-byte prefix
    XPLBytes expected;
    // The fields run from the magic at offset 0 to the scroll position at 64, with four zero bytes
    // filling the header up to 72. The version is at 4, the extension length at 12, the block
    // lengths at 20 and 24 and the record count at 28, the offsets patched in the damage test
    // below.
    expected.Append(std::string("XPL\0", 4)).I32(112).I32(1).I32(0).I32(0);
    expected.I32(static_cast<int32_t>(formats.bytes.size()));
    // Taken from the image itself: what remains behind the header and the formats must equal the
    // length stored at offset 24. The records are checked by reading them back, not byte by byte.
    const size_t songBlockLength = image.size() - 72 - formats.bytes.size();
    // The count is 2 because the group head is a record like the song.
    expected.I32(static_cast<int32_t>(songBlockLength)).I32(2).I32(1).I32(1);
    // The position begins at offset 40. The two flag bytes at 52 and 53 are followed by two zeros,
    // so that the next number starts at 56.
    expected.I64(0x0102030405060708).F32(1.25f).U8(1).U8(0).Zeros(2).I32(-1).I32(0).I32(7).Zeros(4);
    expected.Append(formats.bytes);
    ASSERT_EQ(image.substr(0, 72 + formats.bytes.size()), expected.bytes);

    XPLImage read;
    const char* error = nullptr;
    ASSERT_TRUE(XPL_ParseImage(image, read, error));
    EXPECT_EQ(read.strGroupFormat, longFormat.c_str());
    EXPECT_EQ(read.strSongFormat, "%title");
    EXPECT_EQ(read.header.nPosition, 0x0102030405060708);
    EXPECT_FLOAT_EQ(read.header.fPitch, 1.25f);
    EXPECT_TRUE(read.header.bPaused);
    EXPECT_EQ(read.header.nScrollPosition, 7);
    const auto back = ReadAll(read);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->m_nFlags & SONGFLAG_GROUPHEAD, SONGFLAG_GROUPHEAD);
    // A head keeps the ID 0, while the song is given one of its own.
    EXPECT_EQ(back[0]->m_nSongID, 0u);
    EXPECT_EQ(back[1]->m_strPath, "/music/a.mp3");
    EXPECT_EQ(back[1]->m_strListTitle, "A - T");
    EXPECT_EQ(back[1]->m_nFlags, SONGFLAG_LOADED | SONGFLAG_FAVORITE | 0x80);
    // 215.5 seconds are 3 minutes and 35.5 seconds, and the half is dropped.
    EXPECT_EQ(back[1]->m_strLength, "03:35");
    EXPECT_NE(back[1]->m_nSongID, 0u);
}

TEST(XPLFile, ReadsEveryOlderVersion)
{
    FakeAudioServices services;
    for (const OldVersion& v : OldVersions()) {
        SCOPED_TRACE(testing::Message() << v.major << "." << v.minor);
        XPLImage image;
        const char* error = nullptr;
        ASSERT_TRUE(XPL_ParseImage(OldFile(v, 0, true), image, error));
        EXPECT_EQ(image.header.nPlayedIndex, 0);
        EXPECT_EQ(image.header.nPosition, 4096);
        EXPECT_TRUE(image.header.bPaused);
        EXPECT_TRUE(image.header.bRepeat);
        EXPECT_EQ(image.header.nPlayAsNextIndex, -1);
        // Files before version 110 are expected to give the neutral pitch 1.0 and an empty song
        // format.
        EXPECT_FLOAT_EQ(image.header.fPitch, v.major >= 110 ? 1.5f : 1.0f);
        EXPECT_EQ(image.strSongFormat, v.major >= 110 ? "%title" : "");
        const auto songs = ReadAll(image);
        ASSERT_EQ(songs.size(), 1u);
        EXPECT_EQ(songs[0]->m_strPath, "/m/a.mp3");
        EXPECT_EQ(songs[0]->m_strYear, "1999");
        EXPECT_EQ(songs[0]->m_nFlags & SONGFLAG_FAVORITE, SONGFLAG_FAVORITE);
        // The header names song 0 as the played one, yet the song itself comes back without the
        // active flag.
        EXPECT_EQ(songs[0]->m_nFlags & SONGFLAG_ACTIVE, 0);
        EXPECT_EQ(songs[0]->m_fLength, 125.0f);
    }
}

TEST(XPLFile, DamagedFilesGiveTheirMessages)
{
    FakeAudioServices services;
    TestSongs songs;
    songs.Add("/m/a.mp3", "A", 1.0f);
    songs.Add("/m/b.mp3", "B", 2.0f);
    const std::string image = XPL_BuildImage(XPLHeader{}, "%artist", "%title", songs.entries);

    // Truncated anywhere: short header, or blocks longer than what is left.
    for (size_t size = 0; size < image.size(); ++size) {
        XPLImage read;
        const char* error = nullptr;
        ASSERT_FALSE(XPL_ParseImage(image.substr(0, size), read, error)) << size;
        // At exactly 72 bytes the header is whole but its blocks are missing, which already counts
        // as damage.
        EXPECT_STREQ(error, size < 72 ? XPL_ERROR_NOT_VALID : XPL_ERROR_DAMAGED) << size;
    }

    // Overwrites four bytes of a copy, low byte first, so the cases do not affect each other. The
    // value -8 becomes F8 FF FF FF; the cast to unsigned makes the shifts plain bit moves.
    const auto patched = [&](size_t offset, int32_t value) {
        std::string bytes = image;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
        return bytes;
    };
    struct Case {
        size_t offset;
        int32_t value;
        const char* error;
    };
    // Each case changes one header field of an otherwise good image. Version 113 is one above the
    // 112 that is written, and a format block of 3 bytes ends inside "%artist".
    const Case cases[] = {
        {0, 0x4C505859, XPL_ERROR_NOT_VALID},      // magic
        {4, 113, XPL_ERROR_NO_PARSER},             // version
        {12, -8, XPL_ERROR_DAMAGED},               // extension length backwards
        {12, 0x7FFFFFFF, XPL_ERROR_DAMAGED},       // extension beyond the file
        {20, -1, XPL_ERROR_DAMAGED},               // title-format block of 4 GB
        {24, 0x40000000, XPL_ERROR_DAMAGED},       // song block beyond the file
        {20, 3, XPL_ERROR_DAMAGED},                // title formats cut inside a string
    };
    for (const Case& c : cases) {
        XPLImage read;
        const char* error = nullptr;
        EXPECT_FALSE(XPL_ParseImage(patched(c.offset, c.value), read, error)) << c.offset;
        EXPECT_STREQ(error, c.error) << c.offset;
    }

    // A count beyond the records stops where the block ends; a negative count reads none.
    for (const auto& [count, expected] : std::vector<std::pair<int32_t, size_t>>{{2000000000, 2}, {1, 1}, {-5, 0}}) {
        XPLImage read;
        const char* error = nullptr;
        // The parser accepts all three counts at offset 28; the limit takes effect in ReadAll.
        ASSERT_TRUE(XPL_ParseImage(patched(28, count), read, error));
        EXPECT_EQ(ReadAll(read).size(), expected) << count;
    }
}

TEST(XPLFile, ReadImageFromDisk)
{
    FakeAudioServices services;
    const auto path = quorix::test::Home() / "list.xpl";
    XPLImage image;
    const char* error = nullptr;
    // A file that is not there has a result of its own, apart from the messages for bad content.
    EXPECT_EQ(XPL_ReadImage(path.c_str(), image, error), XPLReadResult::CannotOpen);
    // A playlist without songs is a valid file: both formats are stored, and the count and the
    // song block length are 0.
    quorix::test::WriteBytes(path, XPL_BuildImage(XPLHeader{}, "g", "s", {}));
    ASSERT_EQ(XPL_ReadImage(path.c_str(), image, error), XPLReadResult::Ok);
    EXPECT_EQ(image.strGroupFormat, "g");
    EXPECT_EQ(image.header.nCount, 0);
    EXPECT_EQ(image.header.nSongBlockLength, 0u);
}
