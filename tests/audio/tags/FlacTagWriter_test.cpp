#include "audio/tags/FlacMetadata.h"
#include "audio/tags/FlacTagWriter.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using quorix::test::CommandOutput;
using quorix::test::Home;
using quorix::test::Media;

namespace {

std::filesystem::path TaggedFlac(const std::string& tags)
{
    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "song.flac");
    EXPECT_TRUE(quorix::test::RunQuiet("metaflac --remove-all-tags " + tags + " '" + flac.string() + "'"));
    return flac;
}

std::string Comments(const std::filesystem::path& flac)
{
    return CommandOutput("metaflac --export-tags-to=- '" + flac.string() + "'");
}

std::string AudioMd5(const std::filesystem::path& flac)
{
    return CommandOutput("flac -s -d -c --force-raw-format --endian=little --sign=signed '" + flac.string() +
                         "' | md5sum");
}

// Where the last metadata block's header starts in a FLAC file's bytes.
size_t LastBlockAt(const std::string& bytes)
{
    size_t at = 4;
    while (!(static_cast<unsigned char>(bytes[at]) & 0x80))
        at += 4 + ((static_cast<unsigned char>(bytes[at + 1]) << 16) | (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                   static_cast<unsigned char>(bytes[at + 3]));
    return at;
}

// A new title saved into a damaged song is refused and leaves it as it was; the reason given.
CString ExpectRefusedUnchanged(const std::filesystem::path& flac, const std::string& bytes)
{
    quorix::test::WriteBytes(flac, bytes);
    CString texts[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), texts);
    texts[TAG_TITLE] = "New";
    CString why;
    EXPECT_FALSE(FLAC_SaveTAG(flac.c_str(), texts, why));
    EXPECT_EQ(quorix::test::ReadBytes(flac), bytes);
    return why;
}

}  // namespace

TEST(FlacTagWriter, OnlyChangedTextsAreWritten)
{
    const auto flac = TaggedFlac("--set-tag=ARTIST=A --set-tag=PERFORMER=P --set-tag=TITLE=Old "
                                 "--set-tag=GENRE=Pop --set-tag=GENRE=Rock --set-tag=REPLAYGAIN_TRACK_GAIN=1");
    const std::string audio = AudioMd5(flac);
    CString texts[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), texts);
    ASSERT_EQ(texts[TAG_ARTIST], "A");
    texts[TAG_TITLE] = "New";
    texts[TAG_TRACK] = "3/12";
    texts[TAG_GENRE] = "";
    CString why;
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why));
    // Emptying the genre removes both its comments.
    EXPECT_EQ(Comments(flac), "ARTIST=A\nPERFORMER=P\nTITLE=New\nREPLAYGAIN_TRACK_GAIN=1\nTRACKNUMBER=3\n");
    EXPECT_EQ(AudioMd5(flac), audio);

    CString again[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), again);
    // A save replaces the file (a new inode); one with nothing changed writes nothing.
    struct stat before {}, after {};
    stat(flac.c_str(), &before);
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), again, why));
    stat(flac.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    again[TAG_ARTIST] = "B";
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), again, why));
    EXPECT_EQ(Comments(flac), "ARTIST=B\nPERFORMER=P\nTITLE=New\nREPLAYGAIN_TRACK_GAIN=1\nTRACKNUMBER=3\n");
}

TEST(FlacTagWriter, FileWithoutCommentBlockGetsOneAtTheEnd)
{
    const auto flac = TaggedFlac("");
    ASSERT_TRUE(quorix::test::RunQuiet("metaflac --remove --block-type=VORBIS_COMMENT '" + flac.string() + "'"));
    ASSERT_FALSE(FlacReadFirstBlock(flac.c_str(), FLAC__METADATA_TYPE_VORBIS_COMMENT));
    TagRecord record;
    record.title = "T\xC3\xADtulo";
    record.date = "2001";
    ASSERT_EQ(WriteFlacVorbisComments(flac.c_str(), record), 1);
    EXPECT_EQ(Comments(flac), "TITLE=T\xC3\xADtulo\nDATE=2001\n");
    const std::string list = CommandOutput("metaflac --list '" + flac.string() + "' | grep '^  type:'");
    EXPECT_EQ(list.substr(list.rfind("type:")), "type: 4 (VORBIS_COMMENT)\n") << list;
}

TEST(FlacTagWriter, NotAFlacFileIsLeftAlone)
{
    const auto path = Home() / "fake.flac";
    quorix::test::WriteBytes(path, "fLaC but not really");
    TagRecord record;
    record.title = "x";
    EXPECT_EQ(WriteFlacVorbisComments(path.c_str(), record), 0);
    EXPECT_EQ(quorix::test::ReadBytes(path), "fLaC but not really");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home()), {}), 1);
}

TEST(FlacTagWriter, AMetadataBlockRunningPastTheEndIsRefusedUnchanged)
{
    // libFLAC takes the cut block for a whole one and would write the file anew around it.
    const auto flac = TaggedFlac("--set-tag=TITLE=Old --add-padding=64");
    std::string bytes = quorix::test::ReadBytes(flac);
    bytes.replace(LastBlockAt(bytes) + 1, 3, "\x7F\xFF\xFF");
    ExpectRefusedUnchanged(flac, bytes);
}

TEST(FlacTagWriter, ABlockReadByItsLayoutOtherThanItsLengthIsRefusedUnchanged)
{
    // A second stream information block where the padding was: libFLAC reads
    // 34 of its 64 bytes, and the rest would be written back as audio.
    const auto flac = TaggedFlac("--set-tag=TITLE=Old --add-padding=64");
    std::string bytes = quorix::test::ReadBytes(flac);
    const size_t at = LastBlockAt(bytes);
    ASSERT_EQ(bytes.substr(at, 4), std::string("\x81\x00\x00\x40", 4)) << "the padding comes last";
    bytes[at] = '\x80';
    ExpectRefusedUnchanged(flac, bytes);
}

TEST(FlacTagWriter, ABlockWrittenBackAtAnotherLengthIsRefusedUnchanged)
{
    // Found by fuzzing: a second comment block whose fields do not fit its
    // length: libFLAC writes it back so that the audio would begin elsewhere.
    const std::string bytes(
        "\x66\x4c\x61\x43\x00\x00\x00\x22\x10\x00\x10\x00\x00\x07\x32\x00\x07\x36\x01\xf4\x00\xf0\x00\x00\x09\x60\x4a\xbd\x4b\x26\x7c\xc7"
        "\x70\xa2\x72\xea\x5d\x0e\xe3\x53\x80\x55\x04\x00\x00\x3f\x20\x00\x00\x00\x72\x65\x66\x65\x72\x65\x6e\x63\x65\x20\x6c\x69\x62\x46"
        "\x4c\x41\x43\x20\x30\x2e\x34\x2e\x32\x20\x32\x10\x00\x10\x00\x00\x07\x36\x00\x07\x36\x01\xf4\x00\xf0\x00\x00\x09\x60\x4a\xbd\x4b"
        "\x26\x7c\xc7\x70\xa2\x72\xea\x5d\x0e\xe3\x53\x80\x55\x04\x00\x00\x3f\x20\x00\x00\x20\x72\x65\x66\x65\x72\x65\x6e\x63\x65\x20\x6c"
        "\x69\x62\x46\x4c\x41\x43\x20\x30\x2e\x34\x2e\x32\x20\x32\x30\x32\x32\x31\x30\x32\x32\x02\x00\x00\x00\x07\x00\x00\x00\x54\x49\x54"
        "\x4c\x47\x3d\x78\x08\x00\x00\x00\x41\x52\x54\x49\x53\x01\x00\x00\x03\x00\x00\x00\xc0\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x4f\x3c\x00\x00\x00\xe2\x00\x00\x00\x00\x32\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
        221);
    ExpectRefusedUnchanged(Home() / "damaged.flac", bytes);
}

TEST(FlacTagWriter, AStreamInformationBlockLongerThanItsFixedSizeIsRefusedUnchanged)
{
    // libFLAC reads the block's fixed 34 bytes and the rest as a last, empty
    // padding block: the song's other blocks would be kept as audio.
    const auto flac = TaggedFlac("--set-tag=TITLE=Old");
    std::string bytes = quorix::test::ReadBytes(flac);
    ASSERT_EQ(bytes.substr(4, 4), std::string("\x00\x00\x00\x22", 4));
    bytes[7] = 0x26;
    bytes.insert(8 + 34, std::string("\x81\x00\x00\x00", 4));
    ExpectRefusedUnchanged(flac, bytes);
}

// Each damage of a FLAC file's metadata that refuses reading or writing its
// comments: the refusal names the damage, and the file stays as it was.
TEST(FlacTagWriter, EveryRefusalOfADamagedFileSaysWhy)
{
    const auto flac = TaggedFlac("--set-tag=TITLE=Old --add-padding=64");
    const std::string whole = quorix::test::ReadBytes(flac);
    const size_t last = LastBlockAt(whole);
    std::string pastEnd = whole;
    pastEnd.replace(last + 1, 3, "\x7F\xFF\xFF");
    std::string infoSecond = whole;
    infoSecond.insert(4, std::string("\x01\x00\x00\x00", 4));
    const std::string title = quorix::test::Frame(4, "TIT2", std::string("\0Tagged", 7));
    // An ID3v2.4 tag with its footer, which FLAC readers do not pass over.
    std::string footed = quorix::test::Tag(4, title);
    footed[5] = 0x10;
    footed += "3DI" + footed.substr(3, 7);
    std::string damagedTag = quorix::test::Tag(4, title);
    damagedTag[6] = '\x80';
    const struct {
        const char* name;
        std::string bytes;
        const char* read;  // why reading is refused; null when it is not
        const char* write;
    } cases[] = {
        {"a block past the end", pastEnd, nullptr, "a metadata block runs past the end of the file"},
        {"cut metadata", whole.substr(0, last + 2), nullptr, "the file ends within its metadata"},
        {"stream information second", infoSecond, "its first metadata block is no whole stream information block",
         "its first metadata block is no whole stream information block"},
        {"no FLAC stream", "OggS and no FLAC stream at all", "it is no FLAC stream", "it is no FLAC stream"},
        {"an ID3v2 tag in front", footed + whole, "an ID3v2 tag stands before its FLAC stream",
         "an ID3v2 tag stands before its FLAC stream"},
        {"a damaged ID3v2 tag in front", damagedTag + whole, "the ID3v2 tag before its FLAC stream is damaged",
         "the ID3v2 tag before its FLAC stream is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorix::test::WriteBytes(flac, c.bytes);
        CString texts[TAG_TEXT_COUNT], why;
        EXPECT_EQ(FlacLoadTag(flac.c_str(), texts, why), c.read == nullptr);
        EXPECT_STREQ(why, c.read ? c.read : "");
        why.Empty();
        texts[TAG_TITLE] = "New";
        EXPECT_FALSE(FLAC_SaveTAG(flac.c_str(), texts, why));
        EXPECT_STREQ(why, c.write);
        EXPECT_TRUE(quorix::test::ReadBytes(flac) == c.bytes) << "the file changed";
    }
}

TEST(FlacTagWriter, AnEditSetsARepeatedCommentWholeAtItsFirstPlace)
{
    const auto flac = TaggedFlac("--set-tag=TITLE=Old --set-tag=OTHER=kept --set-tag=title=Older "
                                 "--set-tag=ARTIST=First --set-tag=ARTIST=Second --set-tag=ALBUM=A --set-tag=ALBUM=B");
    CString texts[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), texts);
    ASSERT_EQ(texts[TAG_ARTIST], "Second");
    texts[TAG_TITLE] = "New";
    texts[TAG_ARTIST] = "";
    CString why;
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why));
    // The album was not edited: both its comments stay.
    EXPECT_EQ(Comments(flac), "TITLE=New\nOTHER=kept\nALBUM=A\nALBUM=B\n");
}

TEST(FlacTagWriter, ACommentBlockWhoseEntryRunsPastItIsRefusedUnchanged)
{
    // libFLAC keeps the entries before the damaged one and drops the rest.
    const auto flac = TaggedFlac("--set-tag=TITLE=Old --set-tag=ARTIST=A --set-tag=ALBUM=B --set-tag=GENRE=C");
    std::string bytes = quorix::test::ReadBytes(flac);
    const size_t vendor = bytes.find("reference libFLAC");
    ASSERT_NE(vendor, std::string::npos);
    const size_t vendorLength = static_cast<unsigned char>(bytes[vendor - 4]);
    // The second entry (ARTIST=A) claims far more than the block holds.
    const size_t second = vendor + vendorLength + 4 + 4 + std::string("TITLE=Old").size();
    ASSERT_EQ(bytes.substr(second + 4, 8), "ARTIST=A");
    bytes.replace(second, 4, std::string("\x00\x01\x00\x00", 4));
    EXPECT_NE(ExpectRefusedUnchanged(flac, bytes).Find("Vorbis comment block is damaged"), -1);
}

TEST(FlacTagWriter, CommentAndDescriptionAreOneTextAsInOgg)
{
    // COMMENT, as most taggers write it, is shown, set in its place and cleared.
    auto flac = TaggedFlac("--set-tag=COMMENT=Tagged --set-tag=OTHER=kept");
    CString texts[TAG_TEXT_COUNT], why;
    FlacReadTag(flac.c_str(), texts);
    EXPECT_EQ(texts[TAG_COMMENT], "Tagged");
    texts[TAG_COMMENT] = "New";
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why)) << why.GetString();
    EXPECT_EQ(Comments(flac), "COMMENT=New\nOTHER=kept\n");
    texts[TAG_COMMENT] = "";
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why)) << why.GetString();
    EXPECT_EQ(Comments(flac), "OTHER=kept\n");
    // Without either a new one is a DESCRIPTION.
    texts[TAG_COMMENT] = "Added";
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why)) << why.GetString();
    EXPECT_EQ(Comments(flac), "OTHER=kept\nDESCRIPTION=Added\n");

    // With both names the later comment is shown; an edit takes the first one's place and name.
    flac = TaggedFlac("--set-tag=Description=first --set-tag=OTHER=kept --set-tag=comment=second");
    FlacReadTag(flac.c_str(), texts);
    EXPECT_EQ(texts[TAG_COMMENT], "second");
    texts[TAG_COMMENT] = "Note";
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why)) << why.GetString();
    EXPECT_EQ(Comments(flac), "Description=Note\nOTHER=kept\n");
}

TEST(FlacTagWriter, ACommentThatFillsTheBlockIsSavedAndOneByteMoreIsRefusedWithTheReason)
{
    const auto flac = TaggedFlac("--set-tag=OTHER=kept");
    const std::string bytes = quorix::test::ReadBytes(flac);
    const size_t vendor = bytes.find("reference libFLAC");
    ASSERT_NE(vendor, std::string::npos);
    const size_t vendorLength = static_cast<unsigned char>(bytes[vendor - 4]);
    // The block's 24-bit length covers the vendor string, the count and each comment after its length.
    const size_t room = (size_t{1} << 24) - 1 - (4 + vendorLength + 4 + 4 + std::string("OTHER=kept").size() + 4 +
                                                 std::string("DESCRIPTION=").size());
    CString texts[TAG_TEXT_COUNT], why;
    FlacReadTag(flac.c_str(), texts);
    texts[TAG_COMMENT] = CString(std::string(room + 1, 'x').c_str());
    EXPECT_FALSE(FLAC_SaveTAG(flac.c_str(), texts, why));
    EXPECT_STREQ(why.GetString(), "the comments would exceed the 16 MiB a FLAC comment block holds");
    EXPECT_EQ(quorix::test::ReadBytes(flac), bytes);

    texts[TAG_COMMENT] = CString(std::string(room, 'x').c_str());
    ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why)) << why.GetString();
    CString again[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), again);
    EXPECT_EQ(static_cast<size_t>(again[TAG_COMMENT].GetLength()), room);
}
