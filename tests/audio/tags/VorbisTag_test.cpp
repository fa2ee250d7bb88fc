/*
 * Checks how Ogg Vorbis comments are loaded and saved, on real files in the test home. A test
 * makes an Ogg file, gives it chosen comments with the vorbiscomment tool or by changing its
 * bytes, and runs VorbisTAG_Load or VorbisTAG_Save on it. The result is then read back through the
 * tool, a second load or the raw bytes, so that a mistake shared by load and save does not hide
 * itself. A refused save has to leave the bytes as they were.
 */
#include "audio/tags/VcEdit.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

using quorix::test::CommandOutput;
using quorix::test::Home;
using quorix::test::Media;

namespace {

// Replaces the comments of a fresh song with the given lines, one NAME=value each. -R makes the
// tool take the text as UTF-8 instead of converting it from the locale's character set. The list
// file stays in the home folder beside the song.
std::filesystem::path TaggedOgg(const std::string& comments)
{
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "song.ogg");
    const auto list = Home() / "comments.txt";
    quorix::test::WriteBytes(list, comments);
    EXPECT_TRUE(quorix::test::RunQuiet("vorbiscomment -w -R -c '" + list.string() + "' '" + ogg.string() + "'"));
    return ogg;
}

// Length in samples over all links of the stream, or -1 if the file does not open as Vorbis.
// Comparing it before and after a save shows whether audio was lost.
ogg_int64_t PcmLength(const std::filesystem::path& path)
{
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return -1;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    return total;
}

bool NoTemporaryFilesLeft()
{
    for (const auto& entry : std::filesystem::directory_iterator(Home()))
        if (entry.path().filename().string().find(".quorix-") != std::string::npos)
            return false;
    return true;
}

}  // namespace

// Names match in any case. COMMENT and DESCRIPTION feed the same text and the later one wins, here
// "second". A name without a text of its own goes to others as the whole NAME=value line.
TEST(VorbisTag, LoadMapsNamesAndKeepsOthers)
{
    const auto ogg = TaggedOgg("title=Song\nARTIST=Band\nComment=first\nDESCRIPTION=second\nTRACKNUMBER=7\n"
                               "REPLAYGAIN_TRACK_GAIN=-3.2 dB\n");
    CString texts[TAG_TEXT_COUNT];
    CStringArray others;
    CString error;
    ASSERT_TRUE(VorbisTAG_Load(ogg.c_str(), texts, &others, error)) << error.GetString();
    EXPECT_EQ(texts[TAG_TITLE], "Song");
    EXPECT_EQ(texts[TAG_ARTIST], "Band");
    EXPECT_EQ(texts[TAG_COMMENT], "second");
    EXPECT_EQ(texts[TAG_TRACK], "7");
    ASSERT_EQ(others.GetSize(), 1);
    EXPECT_EQ(others[0], "REPLAYGAIN_TRACK_GAIN=-3.2 dB");
}

// TITLE changes where it stands, COMMENT goes because its text is empty, and the empty album adds
// nothing. New fields follow the kept ones in the writer's own order: GENRE comes before DATE
// although the year precedes the genre in texts.
TEST(VorbisTag, SaveChangesCommentsInPlaceAndAppendsNewOnes)
{
    const auto ogg = TaggedOgg("TITLE=Old\nREPLAYGAIN_TRACK_GAIN=-3.2 dB\nCOMMENT=gone\n");
    const ogg_int64_t length = PcmLength(ogg);

    CString texts[TAG_TEXT_COUNT] = {"T\xC3\xADtulo", "Band", "", "2001", "3", "Rock", ""};
    CString error;
    ASSERT_TRUE(VorbisTAG_Save(ogg.c_str(), texts, error)) << error.GetString();
    EXPECT_EQ(CommandOutput("vorbiscomment -l '" + ogg.string() + "'"),
              "TITLE=T\xC3\xADtulo\nREPLAYGAIN_TRACK_GAIN=-3.2 dB\nARTIST=Band\nGENRE=Rock\nDATE=2001\n"
              "TRACKNUMBER=3\n");
    EXPECT_EQ(PcmLength(ogg), length);
    EXPECT_TRUE(NoTemporaryFilesLeft());
}

TEST(VorbisTag, OtherCommentsKeepTheirBytes)
{
    // Not valid UTF-8: a code-page round trip would change it.
    const std::string raw("LEGACY=caf\xE9\0x", 13);
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "song.ogg");
    const auto edited = Home() / "edited.ogg";
    {
        // The block closes both files before the save below opens edited.ogg; until then part of
        // the output could still sit in the stdio buffer.
        const std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(ogg.c_str(), "rb"), std::fclose);
        const std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(edited.c_str(), "wb"), std::fclose);
        VcEdit_State state;
        ASSERT_EQ(state.Open(in.get()), 0);
        // Added with its length, since the comment holds a NUL: 7 bytes of "LEGACY=", 3 of "caf",
        // then E9, NUL and x make 13.
        VcEdit_AddRawComment(state.Comments(), raw.data(), static_cast<int>(raw.size()));
        ASSERT_EQ(state.Write(out.get()), 0);
    }
    CString texts[TAG_TEXT_COUNT] = {"Title"};
    CString error;
    ASSERT_TRUE(VorbisTAG_Save(edited.c_str(), texts, error)) << error.GetString();
    CString read[TAG_TEXT_COUNT];
    CStringArray others;
    ASSERT_TRUE(VorbisTAG_Load(edited.c_str(), read, &others, error));
    EXPECT_EQ(read[TAG_TITLE], "Title");
    ASSERT_EQ(others.GetSize(), 1);
    // Built from pointer and length, because a plain C string comparison would stop at the NUL and
    // miss the final x.
    EXPECT_EQ(std::string(others[0].GetString(), static_cast<size_t>(others[0].GetLength())), raw);
    EXPECT_EQ(PcmLength(edited), PcmLength(ogg));
}

TEST(VorbisTag, ErrorTexts)
{
    // Both files hold only the letter x, so the size alone decides the message: 100 bytes count as
    // truncated, 5000 as the wrong format.
    const struct {
        size_t size;
        const char* ending;
    } cases[] = {{100, "File truncated or empty."}, {5000, "File is not an OGG-Bitstream."}};
    for (const auto& c : cases) {
        const auto path = Home() / "bad.ogg";
        quorix::test::WriteBytes(path, std::string(c.size, 'x'));
        CString texts[TAG_TEXT_COUNT];
        CString error;
        EXPECT_FALSE(VorbisTAG_Load(path.c_str(), texts, nullptr, error));
        // The message names the file without its folder.
        EXPECT_EQ(error, CString("Loading VorbisTAG of 'bad.ogg' failed: ") + c.ending);
        const std::string before = quorix::test::ReadBytes(path);
        EXPECT_FALSE(VorbisTAG_Save(path.c_str(), texts, error));
        EXPECT_EQ(quorix::test::ReadBytes(path), before);
    }
    EXPECT_TRUE(NoTemporaryFilesLeft());

    CString texts[TAG_TEXT_COUNT];
    CString error;
    // A file that cannot be opened says what the system says.
    EXPECT_FALSE(VorbisTAG_Load((Home() / "missing.ogg").c_str(), texts, nullptr, error));
    EXPECT_EQ(error, CString("Loading VorbisTAG of 'missing.ogg' failed: the system could not open it (No such file "
                             "or directory)."));
}

TEST(VorbisTag, TruncatedStreamFailsWithoutHarm)
{
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "song.ogg");
    std::string bytes = quorix::test::ReadBytes(ogg);
    // The first page holds the identification header; the setup header follows later.
    bytes.resize(200);
    quorix::test::WriteBytes(ogg, bytes);
    CString texts[TAG_TEXT_COUNT] = {"x"};
    CString error;
    EXPECT_FALSE(VorbisTAG_Save(ogg.c_str(), texts, error));
    // The save gives the loading message, because it has to read the old headers before it can
    // write new ones.
    EXPECT_EQ(error, "Loading VorbisTAG of 'song.ogg' failed: EOF before end of vorbis headers.");
    EXPECT_EQ(quorix::test::ReadBytes(ogg), bytes);
    EXPECT_TRUE(NoTemporaryFilesLeft());
}

TEST(VorbisTag, AStreamThatCannotBeRewrittenWholeIsRefusedUnchanged)
{
    // Bytes before the first page would be lost by a rewrite.
    const auto ogg = TaggedOgg("TITLE=Old\n");
    const std::string bytes = "not a page" + quorix::test::ReadBytes(ogg);
    quorix::test::WriteBytes(ogg, bytes);
    CString texts[TAG_TEXT_COUNT], error;
    // Loading still works, as the reader skips the 10 leading bytes to find the first page. Only
    // the save refuses.
    ASSERT_TRUE(VorbisTAG_Load(ogg.c_str(), texts, nullptr, error)) << error.GetString();
    texts[TAG_TITLE] = "New";
    EXPECT_FALSE(VorbisTAG_Save(ogg.c_str(), texts, error));
    EXPECT_NE(error.Find("cannot be rewritten whole"), -1) << error.GetString();
    EXPECT_EQ(quorix::test::ReadBytes(ogg), bytes);
}

// Load shows the last of repeated fields: "Old two", "Second", "d" and "B". A save without an
// edited list leaves a field alone if its text equals the one shown. A changed text takes the
// place of the field's first comment and the further ones go, whatever their case or alias, so
// DESCRIPTION goes when COMMENT is set. An empty text removes them all.
TEST(VorbisTag, AnEditSetsARepeatedFieldWholeAtItsFirstPlace)
{
    const auto ogg = TaggedOgg("TITLE=Old one\nOTHER=kept\nTitle=Old two\nARTIST=First\nARTIST=Second\n"
                               "COMMENT=c\nDESCRIPTION=d\nALBUM=A\nALBUM=B\n");
    CString texts[TAG_TEXT_COUNT], error;
    ASSERT_TRUE(VorbisTAG_Load(ogg.c_str(), texts, nullptr, error)) << error.GetString();
    ASSERT_EQ(texts[TAG_ARTIST], "Second");
    texts[TAG_TITLE] = "New";
    texts[TAG_ARTIST] = "";
    texts[TAG_COMMENT] = "Note";
    ASSERT_TRUE(VorbisTAG_Save(ogg.c_str(), texts, error)) << error.GetString();
    // The album was not edited: both its comments stay.
    EXPECT_EQ(CommandOutput("vorbiscomment -l '" + ogg.string() + "'"),
              "TITLE=New\nOTHER=kept\nCOMMENT=Note\nALBUM=A\nALBUM=B\n");

    // An album edited to the text shown is set whole all the same.
    TagTextsEdited edited{};
    // The text "B" alone would look unedited, so the flag is what makes the save reduce the two
    // ALBUM comments to one.
    edited[TAG_ALBUM] = true;
    texts[TAG_ALBUM] = "B";
    ASSERT_TRUE(VorbisTAG_Save(ogg.c_str(), texts, error, &edited)) << error.GetString();
    EXPECT_EQ(CommandOutput("vorbiscomment -l '" + ogg.string() + "'"), "TITLE=New\nOTHER=kept\nCOMMENT=Note\nALBUM=B\n");
}

// Puts a NUL inside the vendor string and expects the save to carry length and bytes over
// unchanged. Code that treated the vendor as a C string would cut it at the third byte.
TEST(VorbisTag, AVendorHoldingANulKeepsItsBytes)
{
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "song.ogg");
    std::string bytes = quorix::test::ReadBytes(ogg);
    // The comment header starts the second page; its vendor follows "\x03vorbis" and the length.
    const size_t page = bytes.find("OggS", 4);
    const size_t header = bytes.find("\x03vorbis", page);
    ASSERT_NE(header, std::string::npos);
    // The packet type and "vorbis" take 7 bytes, then comes a 4-byte little-endian length. Its
    // lowest byte is enough while the vendor is shorter than 256 bytes.
    const size_t vendorLength = static_cast<unsigned char>(bytes[header + 7]);
    ASSERT_GT(vendorLength, 4u);
    // The vendor text starts at header + 11, so this is its third byte. The check above ensures
    // that it lies within the vendor.
    bytes[header + 11 + 2] = '\0';
    ogg_page og{};
    og.header = reinterpret_cast<unsigned char*>(bytes.data() + page);
    // An Ogg page header has 27 fixed bytes, the last of them the number of segments, followed by
    // one size byte for each segment. The body length is the sum of those sizes.
    og.header_len = 27 + static_cast<unsigned char>(bytes[page + 26]);
    og.body = og.header + og.header_len;
    for (long i = 0; i < og.header_len - 27; ++i)
        og.body_len += og.header[27 + i];
    // The changed byte invalidates the page's checksum, and libogg drops a page whose checksum is
    // wrong. The page points into bytes, so the new checksum lands there and must be set before
    // the file is written.
    ogg_page_checksum_set(&og);
    quorix::test::WriteBytes(ogg, bytes);
    const std::string vendor = bytes.substr(header + 7, 4 + vendorLength);

    CString texts[TAG_TEXT_COUNT] = {"Title"};
    CString error;
    ASSERT_TRUE(VorbisTAG_Save(ogg.c_str(), texts, error)) << error.GetString();
    EXPECT_NE(quorix::test::ReadBytes(ogg).find(vendor), std::string::npos);
    CString read[TAG_TEXT_COUNT];
    ASSERT_TRUE(VorbisTAG_Load(ogg.c_str(), read, nullptr, error)) << error.GetString();
    EXPECT_EQ(read[TAG_TITLE], "Title");
}
