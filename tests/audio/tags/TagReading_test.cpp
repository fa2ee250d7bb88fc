/*
 * Checks how tag fields are read from ID3v1 blocks, ID3v2 frames and FLAC comments, and which
 * source wins when one file carries several. The simpler tests hand records or blocks straight to
 * the parsing functions. The others build a file in layers: MakeMedia makes the song, then an
 * appended ID3v1 block, id3lib frames or the metaflac tool add the tags, and the readers are run
 * on the result. The last test also saves, to show that cleared fields stay cleared while the ID3
 * tags keep their bytes.
 */
#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v1Genres.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/TagReading.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

using quorix::test::Home;
using quorix::test::Media;

namespace {

// Builds the 128-byte ID3v1 block: the title from byte 3, the artist from 33, the year from 93,
// the comment from 97 and the genre in the last byte. The album, from byte 63, stays zero. Bytes
// 125 and 126 are left to the caller because they decide whether the block holds a track number.
Id3v1Block MakeId3v1(const char* title, const char* artist, int byte125, int byte126, int genre)
{
    Id3v1Block block{};
    std::memcpy(block.data(), "TAG", 3);
    // A longer text is cut to the field's 30 bytes and then has no null after it; a shorter one is
    // padded by the zeros the block starts with.
    std::memcpy(block.data() + 3, title, std::min<size_t>(30, std::strlen(title)));
    std::memcpy(block.data() + 33, artist, std::min<size_t>(30, std::strlen(artist)));
    std::memcpy(block.data() + 93, "1999", 4);
    std::memcpy(block.data() + 97, "a comment", 9);
    block[125] = static_cast<unsigned char>(byte125);
    block[126] = static_cast<unsigned char>(byte126);
    block[127] = static_cast<unsigned char>(genre);
    return block;
}

// An ID3v1 tag is looked for in the last 128 bytes, so the block has to be the last thing
// appended. The temporary stream closes at the end of the statement, so the bytes are in the file
// when the function returns.
void AppendBytes(const std::filesystem::path& path, const void* bytes, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::app).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// Writes raw ID3v2 text frames with id3lib, as another tagging program would.
void WriteId3v2Frames(const std::filesystem::path& path, std::initializer_list<std::pair<ID3_FrameID, const char*>> frames)
{
    ID3_Tag tag;
    // Limited to ID3v2 here and in Update, so that id3lib neither reads nor writes an ID3v1 block
    // at the end of the file.
    tag.Link(path.c_str(), ID3TT_ID3V2);
    for (const auto& [id, text] : frames)
        SetId3FrameText(tag, id, text);
    // Until this call the frames exist only in memory.
    tag.Update(ID3TT_ID3V2);
}

}  // namespace

TEST(TagRecord, MergeKeepsSetFieldsAndTakesTheRest)
{
    TagRecord a, b;
    a.title = "A";
    a.album = "";
    b.title = "B";
    b.album = "B album";
    b.genre = "Rock";
    a.Merge(b);
    EXPECT_EQ(a.title, "A");
    EXPECT_EQ(a.album, "");  // an empty text counts as set
    EXPECT_EQ(a.genre, "Rock");
    // Merge takes fields out of its argument: the genre that a lacked is gone from b afterwards,
    // while the title a did not need is still there.
    EXPECT_EQ(b.title, "B");
    EXPECT_FALSE(b.genre);
}

TEST(TagRecord, CopyTrimmed)
{
    // The length bounds the field, and a null inside it ends the text. Trailing spaces are dropped
    // only at the end of the field: "AB" keeps its two because a null and more bytes follow them.
    // A field of spaces alone is set but empty, one of length 0 is unset.
    const struct {
        const char* bytes;
        size_t length;
        std::optional<std::string> expected;
    } cases[] = {
        {"Title   ", 8, "Title"},
        {"Ti\0le   ", 8, "Ti"},
        {"AB  \0xyz", 8, "AB  "},
        {"        ", 8, ""},
        {"x", 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyTrimmed(c.bytes, c.length), c.expected) << c.bytes;
}

TEST(Id3v1Genres, TableEdges)
{
    EXPECT_EQ(GetId3v1GenreName(0), "Blues");
    EXPECT_EQ(GetId3v1GenreName(83), "Fast Fusion");
    EXPECT_EQ(GetId3v1GenreName(147), "Synthpop");
    // 147 is the last number with a name; past it, as below 0, the plain lookup gives an empty
    // text.
    EXPECT_EQ(GetId3v1GenreName(148), "");
    EXPECT_EQ(GetId3v1GenreName(-1), "");
    // This variant tells two cases apart: a number without a name reads "Unknown", but 255 gives
    // an empty text.
    EXPECT_EQ(GetGenreNameOrUnknown(200), "Unknown");
    EXPECT_EQ(GetGenreNameOrUnknown(255), "");
}

TEST(Id3v1Tag, ParsesTrackCommentAndGenre)
{
    TagRecord withTrack;
    // A zero in byte 125 makes byte 126 the track number, here 7. The block's one artist field
    // fills both artist and performer.
    ParseId3v1Tag(withTrack, MakeId3v1("Song", "Band", 0, 7, 147));
    EXPECT_EQ(withTrack.title, "Song");
    EXPECT_EQ(withTrack.artist, "Band");
    EXPECT_EQ(withTrack.performer, "Band");
    EXPECT_EQ(withTrack.year, "1999");
    EXPECT_EQ(withTrack.tracknumber, "7");
    EXPECT_EQ(withTrack.comment, "a comment");
    EXPECT_EQ(withTrack.genre, "Synthpop");
    EXPECT_FALSE(withTrack.date);

    TagRecord noTrack;
    // With a non-zero byte 125 the comment runs on through 126, so the 7 is not a track; the
    // number then reads "0" and is not left unset.
    ParseId3v1Tag(noTrack, MakeId3v1("Song", "Band", 'x', 7, 255));
    EXPECT_EQ(noTrack.tracknumber, "0");
    EXPECT_EQ(noTrack.genre, "");
}

TEST(Id3v1Tag, Latin1BytesBecomeUtf8)
{
    TagRecord record;
    ParseId3v1Tag(record, MakeId3v1("Caf\xE9", "Band", 0, 1, 0));
    // The single byte E9 becomes the two bytes C3 A9, the UTF-8 form of the same letter.
    EXPECT_EQ(record.title, "Caf\xC3\xA9");
}

TEST(Id3v1Tag, FileShorterThanATagOrWithoutOne)
{
    const auto tiny = Home() / "tiny.mp3";
    // Begins with the right marker but has only 3 of the 128 bytes, so a reader that checked the
    // marker alone would accept it.
    quorix::test::WriteBytes(tiny, "TAG");
    Id3v1Block block;
    EXPECT_FALSE(ReadId3v1Tag(tiny.c_str(), block));
    const auto plain = quorix::test::MakeMedia(Media::Wav, Home() / "plain.wav");
    EXPECT_FALSE(ReadId3v1Tag(plain.c_str(), block));
    EXPECT_FALSE(ReadId3v1Tag((Home() / "missing.mp3").c_str(), block));
}

// A playlist entry may name anything: a FIFO or a folder named like a song
// gives no tag at once (opening a FIFO used to wait for a writer).
TEST(Id3Tags, AFifoOrAFolderNamedLikeASongHasNoTagsAndDoesNotBlock)
{
    const auto fifo = Home() / "fifo.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = Home() / "folder.mp3";
    std::filesystem::create_directory(folder);
    for (const auto& path : {fifo, folder}) {
        SCOPED_TRACE(path.string());
        Id3v1Block block;
        EXPECT_FALSE(ReadId3v1Tag(path.c_str(), block));
        EXPECT_TRUE(ReadId3v2Head(path.c_str(), 16384).empty());
        EXPECT_FALSE(Mp3Tags(path.c_str()).Title());
    }
}

TEST(Id3v2Tag, FieldRules)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3");
    // A number in brackets is looked up, but text after it wins: "(17)" gives "Rock" and "(17)Rock
    // Live" gives "Rock Live".
    const struct {
        const char* genre;
        const char* expected;
    } genres[] = {{"(17)", "Rock"}, {"(17)Rock Live", "Rock Live"}, {"(200)", "Unknown"}, {"Jazz", "Jazz"}};
    for (const auto& g : genres) {
        WriteId3v2Frames(mp3, {{ID3FID_TITLE, "  \xCE\xA9mega  "},
                               {ID3FID_LEADARTIST, "Caf\xC3\xA9"},
                               {ID3FID_COMPOSER, "Writer"},
                               {ID3FID_YEAR, "1999-04-01"},
                               {ID3FID_TRACKNUM, "3/12"},
                               {ID3FID_CONTENTTYPE, g.genre}});
        TagRecord record;
        ReadId3v2Tag(mp3.c_str(), record);
        EXPECT_EQ(record.genre, g.expected) << g.genre;
        EXPECT_EQ(record.title, "\xCE\xA9mega");
        // The lead artist goes into performer and the composer into artist, which is easy to take
        // the wrong way round.
        EXPECT_EQ(record.performer, "Caf\xC3\xA9");
        EXPECT_EQ(record.artist, "Writer");
        // The full date 1999-04-01 is cut to its year, for the date field as well.
        EXPECT_EQ(record.year, "1999");
        EXPECT_EQ(record.date, "1999");
        // "3/12" is split at the slash, and the track number, but not the total, is shown here
        // padded to two digits.
        EXPECT_EQ(record.tracknumber, "03");
        EXPECT_EQ(record.tracktotal, "12");
    }
}

TEST(CombinedTag, FlacCommentWinsOverId3v1)
{
    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "a.flac");
    const auto block = MakeId3v1("B", "Band", 0, 5, 17);
    AppendBytes(flac, block.data(), block.size());

    TagRecord before;
    ReadCombinedTag(flac.c_str(), before);
    EXPECT_EQ(before.title, "B");
    EXPECT_EQ(before.tracknumber, "5");

    // The key matches in any case, but only as a whole: "Title" counts as the title, while
    // "titles" must not, or x would take its place.
    ASSERT_TRUE(quorix::test::RunQuiet("metaflac --set-tag=Title=A --set-tag=titles=x '" + flac.string() + "'"));
    TagRecord after;
    ReadCombinedTag(flac.c_str(), after);
    EXPECT_EQ(after.title, "A");
    // The comments hold no genre, so number 17 of the ID3v1 block still fills it: the sources are
    // joined field by field.
    EXPECT_EQ(after.genre, "Rock");

    CString texts[TAG_TEXT_COUNT];
    EXPECT_TRUE(FlacReadTag(flac.c_str(), texts));
    EXPECT_EQ(texts[TAG_TITLE], "A");
    EXPECT_EQ(texts[TAG_ARTIST], "Band");
    EXPECT_EQ(texts[TAG_TRACK], "5");
}

TEST(CombinedTag, FlacArtistIsShownBeforeAPerformer)
{
    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "a.flac");
    ASSERT_TRUE(quorix::test::RunQuiet("metaflac --set-tag=ARTIST=A --set-tag=PERFORMER=P '" + flac.string() + "'"));
    CString texts[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), texts);
    EXPECT_EQ(texts[TAG_ARTIST], "A");
}

TEST(CombinedTag, Id3TrackTotalAndPerformer)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3");
    WriteId3v2Frames(mp3, {{ID3FID_TRACKNUM, "3/12"}, {ID3FID_LEADARTIST, "Lead"}, {ID3FID_COMPOSER, "Writer"}});
    CString texts[TAG_TEXT_COUNT];
    FlacReadTag(mp3.c_str(), texts);
    // The padded number and the total are joined again for display, here from an MP3, which
    // FlacReadTag reads too.
    EXPECT_EQ(texts[TAG_TRACK], "03/12");
    // For ID3 the performer, filled by the lead artist, is shown before the composer, unlike a
    // FLAC file's own ARTIST comment in the test above.
    EXPECT_EQ(texts[TAG_ARTIST], "Lead");
}

TEST(CombinedTag, FieldsClearedInAFlacFileStayClearedOverItsId3Tags)
{
    for (const bool id3v2 : {true, false}) {
        SCOPED_TRACE(id3v2 ? "ID3v2 in front" : "ID3v1 at the end");
        const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "a.flac");
        ASSERT_TRUE(quorix::test::RunQuiet("metaflac --set-tag=TITLE=Own --set-tag=TRACKNUMBER=5 '" + flac.string() + "'"));
        if (id3v2) {
            WriteId3v2Frames(flac, {{ID3FID_TITLE, "ID3 title"}, {ID3FID_LEADARTIST, "Lead"}, {ID3FID_ALBUM, "ID3 album"},
                                    {ID3FID_YEAR, "1999"}, {ID3FID_TRACKNUM, "3/12"}, {ID3FID_CONTENTTYPE, "(17)"}});
        } else {
            const auto block = MakeId3v1("V1 title", "V1 artist", 0, 3, 17);
            AppendBytes(flac, block.data(), block.size());
        }
        const std::string before = quorix::test::ReadBytes(flac);
        // The length of the ID3v2 tag in front of the stream. In the ID3v1 round it is 0, and
        // there the comparison of the last 128 bytes checks the tag.
        const size_t stream = before.find("fLaC");
        CString texts[TAG_TEXT_COUNT];
        FlacReadTag(flac.c_str(), texts);
        EXPECT_EQ(texts[TAG_TITLE], "Own");
        // A track total of the ID3 tag does not join the comment's own track number.
        EXPECT_EQ(texts[TAG_TRACK], "5");
        // The comments name no artist, so this text comes from the ID3 tag. It shows that the tag
        // does fill gaps before the save; otherwise the empty fields below would prove nothing.
        ASSERT_FALSE(texts[TAG_ARTIST].IsEmpty());

        for (CString& text : texts)
            text.Empty();
        CString why;
        // Saves all fields empty. The file has to record that they were cleared, since the ID3 tag
        // still holds texts that would fill them again.
        ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), texts, why)) << why.GetString();
        CString read[TAG_TEXT_COUNT];
        FlacReadTag(flac.c_str(), read);
        for (int t = 0; t < TAG_TEXT_COUNT; ++t)
            EXPECT_EQ(read[t], "") << t;
        // The ID3 tags stay as they were.
        const std::string after = quorix::test::ReadBytes(flac);
        EXPECT_EQ(after.substr(0, after.find("fLaC")), before.substr(0, stream));
        EXPECT_EQ(after.substr(after.size() - 128), before.substr(before.size() - 128));

        // Setting one field later must not bring the others back: the title stays empty, and the
        // track reads "7" without the ID3v2 tag's total of 12.
        read[TAG_TRACK] = "7";
        ASSERT_TRUE(FLAC_SaveTAG(flac.c_str(), read, why)) << why.GetString();
        FlacReadTag(flac.c_str(), read);
        EXPECT_EQ(read[TAG_TRACK], "7");
        EXPECT_EQ(read[TAG_TITLE], "");
    }
}
