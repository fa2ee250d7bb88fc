/*
 * Saves ID3 edits into mp3 files and checks the bytes on disk and what the readers make of them.
 * Test files are put together from real audio, hand-built tags and, in some tests, a trailing APE
 * tag or ID3v1 block. WriteId3Tags takes five fields as text, with "<?>" for one to leave alone,
 * while WriteId3TagEdit changes the fields set in an Id3TagEdit and gives a reason when it
 * refuses. After a save the file holds an ID3v2 tag, the audio with any APE tag unchanged, and an
 * ID3v1 block in the last 128 bytes.
 */
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/Id3v2Tag.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/TagReading.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

using quorix::test::Compressed;
using quorix::test::CompressedStream;
using quorix::test::DeflatedRun;
using quorix::test::Frame;
using quorix::test::FramesOf;
using quorix::test::Home;
using quorix::test::Media;
using quorix::test::Tag;

TEST(Id3TagWriter, WritesBothTagsAndKeepsTheAudio)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "song.mp3");
    const std::string audio = quorix::test::ReadBytes(mp3);
    // The album is unknown and gets no frame. The track is split at the slash: "3/12" is read back
    // as number "03" and total "12".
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
    // An ID3v1 block holds the track as one byte with the number, so the leading zero is gone.
    EXPECT_EQ(v1.tracknumber, "3");

    // Other programs read the UTF-16 title as it was meant.
    EXPECT_EQ(quorix::test::CommandOutput("ffprobe -loglevel error -show_entries format_tags=title -of "
                                          "default=nw=1:nk=1 '" + mp3.string() + "'"),
              "\xCE\xA9mega\n");
    const std::string tagged = quorix::test::ReadBytes(mp3);
    EXPECT_NE(tagged.find(audio.substr(0, 4096)), std::string::npos);
    // The song is the one entry left in the directory: the save leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home()), {}), 1);
}

TEST(Id3TagWriter, UnknownFieldsStayAsTheyWere)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "song.mp3");
    ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "Title", "Band", "Album", "<?>", "<?>"));
    // "7" has no slash, so the track is saved as "07" and no total is made up.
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
    // Fourteen bytes: four of id, four of size, two of flags, then the encoding byte and "Old".
    const std::string frame = std::string("TIT2\0\0\0\x04\0\0\0Old", 14);
    // Tag sizes have seven bits to a byte: 0x14 is 20, the frame's 14 bytes and six of junk, and
    // \0\x7F\0\x0E is 127 * 16384 + 14 = 2080782, more than the file holds. why is searched for as
    // a part of the reason given.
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

namespace {

// Compares the flag bytes too: a frame carried over with other flags would have its data read
// differently.
bool SameFrame(const Id3v2Tag::Frame& a, const Id3v2Tag::Frame& b)
{
    return a.id == b.id && a.data == b.data && a.flags[0] == b.flags[0] && a.flags[1] == b.flags[1];
}

}  // namespace

TEST(Id3TagWriter, TheCommentIsEveryOneWithoutADescriptionInAnyLanguageAndOnlyTheyAreEditedOrCleared)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    for (const int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const std::string id = version == 2 ? "COM" : "COMM";
        // Described comments as rippers and shops write them, one in UTF-16, around the plain ones.
        const std::string normalisation = std::string("\0engiTunNORM\0 00000A2B 00000B3C", 31);
        // The literals are split because "e" and "0" are hex digits and would be read as part of
        // the escape before them.
        const std::string gapless = std::string("\x01" "eng\xFF\xFEi\0d\0\0\0\xFF\xFE" "0\0", 16);
        const std::string french = std::string("\0fradesc\0Un commentaire", 23);
        // Plain comments in two languages, the first of an ID3v2.4 tag with a data length indicator.
        const std::string plain = std::string("\0deu\0Plain comment", 18);
        // The indicator holds the size of what follows, 0x12 = 18 bytes, and format flag 0x01 in
        // the frame below announces it.
        const std::string stored = version == 4 ? std::string("\0\0\0\x12", 4) + plain : plain;
        const std::string english = std::string("\0eng\0English comment", 20);
        // Described comments take places 0, 2 and 4, plain ones 1 and 3; the checks below go by
        // these places.
        const std::string frames = Frame(version, id, normalisation) +
                                   Frame(version, id, stored, version == 4 ? 0x01 : 0) + Frame(version, id, gapless) +
                                   Frame(version, id, english) + Frame(version, id, french);
        const auto mp3 = Home() / "song.mp3";
        quorix::test::WriteBytes(mp3, Tag(version, frames) + audio);
        EXPECT_EQ(Mp3Tags(mp3.c_str()).Comment(), "Plain comment");
        const std::vector<Id3v2Tag::Frame> before = FramesOf(mp3);
        ASSERT_EQ(before.size(), 5u);
        // edited is 1 after an edit, which leaves one plain comment between the first two
        // described ones, and 0 after a clear. An ASSERT ends just the lambda, so code that
        // indexes the frames afterwards has to check their number again.
        auto expectDescribedKept = [&](const std::vector<Id3v2Tag::Frame>& after, size_t edited) {
            ASSERT_EQ(after.size(), 3u + edited);
            EXPECT_TRUE(SameFrame(after[0], before[0]));
            EXPECT_TRUE(SameFrame(after[1 + edited], before[2]));
            EXPECT_TRUE(SameFrame(after[2 + edited], before[4]));
        };

        Id3TagEdit edit;
        edit.comment = CString("Edited");
        CString why;
        ASSERT_TRUE(WriteId3TagEdit(mp3.c_str(), edit, why)) << why.GetString();
        EXPECT_EQ(Mp3Tags(mp3.c_str()).Comment(), "Edited");
        std::vector<Id3v2Tag::Frame> after = FramesOf(mp3);
        expectDescribedKept(after, 1);
        // One frame at the first one's place, in its language.
        ASSERT_EQ(after.size(), 4u);
        EXPECT_EQ(after[1].data, std::string("\0deu\0Edited", 11));

        // An empty text asks for the comment to be removed, whereas an edit.comment left unset
        // keeps it.
        edit.comment = CString("");
        ASSERT_TRUE(WriteId3TagEdit(mp3.c_str(), edit, why)) << why.GetString();
        EXPECT_FALSE(Mp3Tags(mp3.c_str()).Comment());
        expectDescribedKept(FramesOf(mp3), 0);
        const std::string saved = quorix::test::ReadBytes(mp3);
        // The save puts an ID3v1 block of 128 bytes at the end, so the audio is looked for right
        // before it.
        EXPECT_EQ(saved.substr(saved.size() - 128 - audio.size(), audio.size()), audio);
    }
}

namespace {

// An APEv2 tag of one item, with its header and footer.
std::string ApeTag()
{
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const std::string item = le32(4) + le32(0) + "Artist" + '\0' + "Ape!";
    // The size covers the item and the 32-byte footer but not the header.
    const uint32_t size = static_cast<uint32_t>(item.size() + 32);
    auto part = [&](uint32_t flags) {
        return "APETAGEX" + le32(2000) + le32(size) + le32(1) + le32(flags) + std::string(8, '\0');
    };
    // Bit 31 says that the tag has a header and bit 29 that this part is it, hence 0xA0000000 in
    // front and 0x80000000 at the end.
    return part(0xA0000000) + item + part(0x80000000);
}

}  // namespace

// With no ID3v2 tag yet, a save of one field would hide the other ID3v1 fields from readers that
// prefer the new tag, so they are copied into it.
TEST(Id3TagWriter, ANewId3v2TagStartsWithTheFieldsOfTheId3v1Block)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    Id3v1Block block{};
    // The fields stand at fixed offsets, title 3, artist 33, album 63, year 93 and comment 97, and
    // the rest stays zero from the initialiser.
    std::memcpy(block.data(), "TAGOld title", 12);
    std::memcpy(block.data() + 33, "V1 Artist", 9);
    std::memcpy(block.data() + 63, "V1 Album", 8);
    std::memcpy(block.data() + 93, "1987", 4);
    std::memcpy(block.data() + 97, "V1 comment", 10);
    // The zero at 125 marks byte 126 as a track number and not the end of the comment; 17 in the
    // last byte is Rock.
    block[126] = 6;
    block[127] = 17;
    const std::string v1(reinterpret_cast<const char*>(block.data()), block.size());
    // Once with the audio alone and once with an APE tag after it, which has to stay between the
    // audio and the ID3v1 block.
    for (const std::string& between : {audio, audio + ApeTag()}) {
        SCOPED_TRACE(between.size() - audio.size());
        const auto mp3 = Home() / "song.mp3";
        quorix::test::WriteBytes(mp3, between + v1);
        Id3TagEdit edit;
        edit.title = CString("New title");
        CString why;
        ASSERT_TRUE(WriteId3TagEdit(mp3.c_str(), edit, why)) << why.GetString();

        TagRecord v2;
        ReadId3v2Tag(mp3.c_str(), v2);
        EXPECT_EQ(v2.title, "New title");
        EXPECT_EQ(v2.performer, "V1 Artist");
        EXPECT_EQ(v2.album, "V1 Album");
        EXPECT_EQ(v2.year, "1987");
        EXPECT_EQ(v2.tracknumber, "06");
        EXPECT_EQ(v2.genre, "Rock");
        EXPECT_EQ(v2.comment, "V1 comment");
        TagRecord after;
        ReadId3v1Record(mp3.c_str(), after);
        EXPECT_EQ(after.title, "New title");
        EXPECT_EQ(after.artist, "V1 Artist");
        const std::string saved = quorix::test::ReadBytes(mp3);
        EXPECT_EQ(saved.substr(saved.size() - 128 - between.size(), between.size()), between);
    }
}

namespace {

// The plain comments of the song's tag (no description), as stored.
std::vector<std::string> PlainComments(const std::filesystem::path& mp3, int version)
{
    std::vector<std::string> plain;
    // One budget serves the whole tag, as inflated bytes are counted over all its frames.
    Id3InflateBudget budget;
    for (const Id3v2Tag::Frame& frame : FramesOf(mp3)) {
        const auto content = Id3FrameContent(version, frame.flags[1], frame.data, budget);
        // The prefix covers COM of ID3v2.2 and COMM of the later versions; a frame whose content
        // cannot be had is left out.
        if (frame.id.starts_with("COM") && content && Id3CommentIsPlain(*content))
            plain.push_back(*content);
    }
    return plain;
}

// Saves the comment as the song information dialog does.
::testing::AssertionResult SaveComment(const std::filesystem::path& mp3, const char* comment)
{
    Id3TagEdit edit;
    edit.comment = CString(comment);
    CString why;
    if (WriteId3TagEdit(mp3.c_str(), edit, why))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why.GetString();
}

// Both readers must give the same comment; std::nullopt stands for none, not for an empty one.
void ExpectComment(const std::filesystem::path& mp3, const std::optional<std::string>& comment)
{
    EXPECT_EQ(Mp3Tags(mp3.c_str()).Comment(), comment);
    TagRecord record;
    ReadId3v2Tag(mp3.c_str(), record);
    EXPECT_EQ(record.comment, comment);
}

}  // namespace

TEST(Id3TagWriter, TheCommentShownIsTheFirstPlainOneWithATextAndAnEditTakesItsLanguage)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const auto mp3 = Home() / "song.mp3";
    for (const int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        auto comment = [&](const std::string& data) { return Frame(version, version == 2 ? "COM" : "COMM", data); };
        // The first plain comment has no text, so the second is shown and its language "deu" is
        // the one that an edit keeps.
        const std::string frames = comment(std::string("\0eng\0", 5)) + comment(std::string("\0deu\0Hallo Welt", 15));
        quorix::test::WriteBytes(mp3, Tag(version, frames) + audio);
        ExpectComment(mp3, "Hallo Welt");

        ASSERT_TRUE(SaveComment(mp3, "Hallo Welt!"));
        ExpectComment(mp3, "Hallo Welt!");
        EXPECT_EQ(PlainComments(mp3, version), std::vector<std::string>{std::string("\0deu\0Hallo Welt!", 16)});
    }
}

TEST(Id3TagWriter, ACompressedPlainCommentIsReadAndGivesWayToAnEditOrAClear)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const std::string packed = std::string("\0eng\0Gepackt", 12);
    const std::string open = std::string("\0deu\0Offen", 10);
    const std::string described = std::string("\0engiTunNORM\0 00000A2B", 22);
    for (const int version : {3, 4}) {
        for (const bool grouped : {false, true}) {
            // Both orders, since the first plain comment with a text decides what is shown and
            // which language the edit takes: "eng" when the packed one leads, "deu" otherwise.
            for (const bool packedFirst : {true, false}) {
                SCOPED_TRACE(std::to_string(version) + (grouped ? " grouped" : "") + (packedFirst ? " first" : ""));
                const auto [data, format] = Compressed(version, packed, packed.size(), grouped);
                const std::string compressed = Frame(version, "COMM", data, format);
                const std::string plain = Frame(version, "COMM", open);
                const auto mp3 = Home() / "song.mp3";
                const std::string frames = packedFirst ? compressed + plain : plain + compressed;
                quorix::test::WriteBytes(mp3, Tag(version, Frame(version, "COMM", described) + frames) + audio);
                ExpectComment(mp3, packedFirst ? "Gepackt" : "Offen");
                EXPECT_EQ(PlainComments(mp3, version).size(), 2u);

                ASSERT_TRUE(SaveComment(mp3, "Neu"));
                ExpectComment(mp3, "Neu");
                const std::string language = packedFirst ? "eng" : "deu";
                EXPECT_EQ(PlainComments(mp3, version), std::vector<std::string>{'\0' + language + '\0' + "Neu"});

                // The file is built anew, since the edit above has left one plain comment; a clear
                // has to remove both.
                quorix::test::WriteBytes(mp3, Tag(version, Frame(version, "COMM", described) + compressed + plain) +
                                                  audio);
                ASSERT_TRUE(SaveComment(mp3, ""));
                ExpectComment(mp3, std::nullopt);
                const std::vector<Id3v2Tag::Frame> left = FramesOf(mp3);
                ASSERT_EQ(left.size(), 1u);
                EXPECT_EQ(left[0].data, described);
            }
        }
    }
}

TEST(Id3TagWriter, ACompressedFrameInflatesNoFurtherThanItDeclaresAndIsElseKeptAsItIs)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const std::string packed = std::string("\0eng\0", 5) + std::string(5000, 'x');
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        // Declared one byte short of what the stream holds; a cut stream; a stream that is none.
        const auto [shortData, format] = Compressed(version, packed, packed.size() - 1, false);
        const auto [whole, unused] = Compressed(version, packed, packed.size(), false);
        // Cutting eight bytes takes off the checksum that ends a zlib stream, so the stream does
        // not complete.
        const std::string cut = whole.substr(0, whole.size() - 8);
        const std::string junk = whole.substr(0, 4) + "no zlib stream";
        for (const std::string& data : {shortData, cut, junk}) {
            const std::string bad = Frame(version, "COMM", data, format);
            const auto mp3 = Home() / "song.mp3";
            quorix::test::WriteBytes(
                mp3, Tag(version, bad + Frame(version, "COMM", std::string("\0deu\0Offen", 10))) + audio);
            ExpectComment(mp3, "Offen");

            // Whether the broken frame is a plain comment cannot be told, so the edit replaces the
            // readable one and leaves the other with its data and flags as they were.
            ASSERT_TRUE(SaveComment(mp3, "Neu"));
            ExpectComment(mp3, "Neu");
            const std::vector<Id3v2Tag::Frame> frames = FramesOf(mp3);
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[0].data, data);
            EXPECT_EQ(frames[0].flags[1], format);
        }
    }
    // A size far beyond the stream allocates nothing by it: the stream's own content is read.
    const auto [huge, format] = Compressed(3, std::string("\0eng\0Klein", 10), 0xFFFFFFF0, false);
    const auto mp3 = Home() / "song.mp3";
    quorix::test::WriteBytes(mp3, Tag(3, Frame(3, "COMM", huge, format)) + audio);
    ExpectComment(mp3, "Klein");
}

TEST(Id3TagWriter, ACommentEditIsRefusedWhileACompressedCommentPastTheInflateLimitWouldStay)
{
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const auto mp3 = Home() / "song.mp3";
    // A plain comment that inflates past the limit, before one that is read.
    const std::string stream = DeflatedRun(std::string("\0eng\0", 5), kId3InflateLimit, 'x');
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        // Five bytes of head and kId3InflateLimit of text come to five more than a tag may inflate
        // to. The stream is the same for both versions; what is wrapped around it differs.
        const auto [bomb, format] = CompressedStream(version, stream, kId3InflateLimit + 5, false);
        const std::string frames = Frame(version, "COMM", bomb, format) +
                                   Frame(version, "COMM", std::string("\0deu\0Offen", 10)) +
                                   Frame(version, "TIT2", std::string("\0Old", 4));
        const std::string before = Tag(version, frames) + audio;
        quorix::test::WriteBytes(mp3, before);
        ExpectComment(mp3, "Offen");
        // Replacing and clearing are refused alike: the frame too large to inflate would stay, and
        // with it a plain comment that the edit was meant to replace.
        for (const char* comment : {"Neu", ""}) {
            Id3TagEdit edit;
            edit.comment = CString(comment);
            CString why;
            EXPECT_FALSE(WriteId3TagEdit(mp3.c_str(), edit, why)) << comment;
            EXPECT_STREQ(why.GetString(),
                         "its compressed comments inflate to more than the 16 MiB this program reads of a tag");
            EXPECT_EQ(quorix::test::ReadBytes(mp3), before);
        }
        // An edit that leaves the comments alone is saved, with every comment as it was.
        Id3TagEdit edit;
        edit.title = CString("New");
        CString why;
        ASSERT_TRUE(WriteId3TagEdit(mp3.c_str(), edit, why)) << why.GetString();
        EXPECT_EQ(Mp3Tags(mp3.c_str()).Title(), "New");
        const std::vector<Id3v2Tag::Frame> after = FramesOf(mp3);
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0].data, bomb);
        EXPECT_EQ(after[1].data, std::string("\0deu\0Offen", 10));
    }
}

namespace {

std::string Le32(uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// An APEv2 tag of one item; a header, a footer or both.
std::string ApeTag(const std::string& key, const std::string& value, bool header, bool footer)
{
    const std::string items = Le32(static_cast<uint32_t>(value.size())) + Le32(0) + key + '\0' + value;
    // Bit 31 is set when the tag has a header, bit 30 when it has no footer; part adds bit 29 in
    // the header itself.
    const uint32_t hasHeader = header ? 0x80000000u : 0, noFooter = footer ? 0 : 0x40000000u;
    auto part = [&](uint32_t isHeader) {
        // The size leaves out the header: with a footer, a "Comment" item of 51 bytes gives 8 + 8
        // + 51 + 32 = 99, and with its header the whole tag is 131.
        return "APETAGEX" + Le32(2000) + Le32(static_cast<uint32_t>(items.size() + (footer ? 32 : 0))) + Le32(1) +
               Le32(hasHeader | noFooter | isHeader) + std::string(8, '\0');
    };
    return (header ? part(0x20000000u) : "") + items + (footer ? part(0) : "");
}

}  // namespace

// An APE tag ends many mp3 files, before their ID3v1 block if they have one.
// Bytes of it are never taken for an ID3v1 block, wherever a "TAG" falls in
// it (the "APETAGEX" of the header of a tag 131 bytes long, an item's text):
// the song has no tag, and a save keeps the APE tag whole and puts a new
// ID3v1 block after it. An ID3v1 block after an APE tag is read and replaced.
TEST(Id3TagWriter, AnApeTagIsNoId3v1BlockAndASaveKeepsIt)
{
    // Long enough that 128 bytes before the end is still inside the value: the footer takes 32 of
    // them, the value the other 96.
    const std::string longItem(150, 'x');
    // At 131 bytes the tag's own header puts a "TAG" where an ID3v1 block would start, as
    // "APETAGEX" has it at offset 3 and 131 - 3 = 128. With header and footer 51 bytes of value
    // give that length, with a header alone 83.
    const struct {
        const char* name;
        std::string ape;
        bool tagIntoItem;  // a "TAG" is written into the item, 128 bytes before the end of the song
        const char* v1Title;  // an ID3v1 block after the APE tag
    } cases[] = {
        {"header and footer, 131 bytes", ApeTag("Comment", std::string(51, 'c'), true, true), false, nullptr},
        {"header only, 131 bytes", ApeTag("Comment", std::string(83, 'c'), true, false), false, nullptr},
        {"TAG in an item, with a header", ApeTag("Comment", longItem, true, true), true, nullptr},
        {"TAG in an item, without a header", ApeTag("Comment", longItem, false, true), true, nullptr},
        {"followed by an ID3v1 block", ApeTag("Comment", std::string(51, 'c'), true, true), false, "Old title"},
    };
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ape = c.ape;
        if (c.tagIntoItem)
            ape.replace(ape.size() - 128, 3, "TAG");
        // Makes sure the case is a real trap: the three bytes that open an ID3v1 block do stand
        // 128 bytes before the end.
        if (!c.v1Title) {
            ASSERT_EQ(ape.compare(ape.size() - 128, 3, "TAG"), 0);
        }
        std::string v1;
        if (c.v1Title) {
            // The title and its zeros fill 125 bytes, which with "TAG" make 128; the last one is
            // then the genre, 255 for none.
            v1 = "TAG" + std::string(c.v1Title) + std::string(125 - std::strlen(c.v1Title), '\0');
            v1.back() = '\xFF';
        }
        const auto mp3 = Home() / "song.mp3";
        quorix::test::WriteBytes(mp3, audio + ape + v1);

        Id3v1Block block;
        EXPECT_EQ(ReadId3v1Tag(mp3.c_str(), block), c.v1Title != nullptr);
        EXPECT_EQ(Mp3Tags(mp3.c_str()).Title(), c.v1Title ? std::optional<std::string>(c.v1Title) : std::nullopt);

        ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "New title", "<?>", "<?>", "<?>", "<?>"));
        const std::string saved = quorix::test::ReadBytes(mp3);
        ASSERT_GT(saved.size(), audio.size() + ape.size() + 128);
        // Counted from the end: the APE tag directly before the last 128 bytes also shows that an
        // old ID3v1 block was replaced and not followed by a second one.
        EXPECT_EQ(saved.substr(saved.size() - 128 - ape.size() - audio.size(), audio.size() + ape.size()), audio + ape);
        EXPECT_EQ(saved.compare(saved.size() - 128, 12, "TAGNew title"), 0);
        EXPECT_EQ(Mp3Tags(mp3.c_str()).Title(), "New title");
    }
}

namespace {

// A frame's text as mutagen reads it, in UTF-8.
std::string MutagenText(const std::filesystem::path& mp3, const char* id)
{
    // The text goes out as UTF-8 bytes through stdout.buffer, whatever the locale's encoding.
    // Errors are discarded, so a frame that is missing gives an empty string and fails the
    // comparison.
    return quorix::test::CommandOutput("/usr/bin/python3 -c 'import sys, mutagen.id3; "
                                       "sys.stdout.buffer.write(str(mutagen.id3.ID3(sys.argv[1])[sys.argv[2]]).encode())' '" +
                                       mp3.string() + "' " + id + " 2>/dev/null");
}

}  // namespace

// In an ID3v2.4 tag whose header marks unsynchronisation every frame is
// unsynchronised, though no frame's own flag says so: its title is read as
// other readers read it, and a save of another field carries it over into
// the new ID3v1 block as it is.
TEST(Id3TagWriter, AVersion4TagUnsynchronisedByItsHeaderIsReadAndSavedAsItsFramesSay)
{
    if (!quorix::test::RunQuiet("/usr/bin/python3 -c 'import mutagen'"))
        GTEST_SKIP() << "python3-mutagen is not installed";
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    // "Grÿén" in ISO-8859-1: the 0xFF before 0xE9 takes a zero after it.
    const std::string title = "Gr\xFF\xE9n";
    const std::string frames = Frame(4, "TIT2", std::string(1, '\0') + Id3Unsynchronise(title));
    // 0x80 in the header is the unsynchronisation flag, and the size counts the 64 bytes of
    // padding.
    const std::string tag = std::string("ID3\x04\x00\x80", 6) + Id3SyncSafeBytes(frames.size() + 64) + frames +
                            std::string(64, '\0');
    const auto mp3 = Home() / "unsynchronised.mp3";
    quorix::test::WriteBytes(mp3, tag + audio);
    const std::string utf8 = "Gr\xC3\xBF\xC3\xA9n";
    // Checks the hand-made tag first: if mutagen disagreed, the tag would be wrong and the checks
    // after it would mean nothing.
    ASSERT_EQ(MutagenText(mp3, "TIT2"), utf8);
    EXPECT_EQ(Mp3Tags(mp3.c_str()).Title(), utf8);

    Id3TagEdit edit;
    edit.artist = CString("Band");
    CString why;
    ASSERT_TRUE(WriteId3TagEdit(mp3.c_str(), edit, why)) << why.GetString();
    const std::string saved = quorix::test::ReadBytes(mp3);
    // The ID3v1 title starts at byte 3 and is ISO-8859-1, here the five bytes without the inserted
    // zero, and a zero to end it.
    EXPECT_EQ(saved.substr(saved.size() - 128 + 3, title.size() + 1), title + '\0');
    EXPECT_EQ(MutagenText(mp3, "TIT2"), utf8);
    EXPECT_EQ(MutagenText(mp3, "TPE1"), "Band");
    EXPECT_EQ(Mp3Tags(mp3.c_str()).Title(), utf8);
}
