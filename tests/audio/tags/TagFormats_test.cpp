// Each tag writer writes only into a file whose content is of its tag's
// format: ID3 into MPEG audio, Vorbis comments into an Ogg Vorbis stream,
// FLAC comments into a FLAC stream. Any other file, whatever its name, is
// refused with the reason and stays byte for byte as it was.

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TestHome.h"
#include "tests/audio/TestMedia.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <string>

using quorix::test::Home;
using quorix::test::Media;

namespace {

enum class Writer { Id3, Vorbis, Flac };

std::string MediaBytes(Media kind)
{
    return quorix::test::ReadBytes(quorix::test::MakeMedia(kind, Home() / "source"));
}

// An AAC stream in an MP4 container, as ffmpeg writes it.
std::string Mp4Bytes()
{
    const auto wav = quorix::test::MakeMedia(Media::Wav, Home() / "source.wav");
    const auto mp4 = Home() / "source.m4a";
    EXPECT_TRUE(quorix::test::RunQuiet("ffmpeg -nostdin -y -i '" + wav.string() + "' -c:a aac -b:a 64k '" +
                                       mp4.string() + "'"));
    return quorix::test::ReadBytes(mp4);
}

// Saves the title "Written" through the writer; why receives the reason of a refusal.
bool Save(Writer writer, const std::string& path, CString& why)
{
    why.Empty();
    CString texts[TAG_TEXT_COUNT];
    texts[TAG_TITLE] = "Written";
    TagTextsEdited edited{};
    edited[TAG_TITLE] = true;
    switch (writer) {
    case Writer::Id3: {
        Id3TagEdit edit;
        edit.title = CString("Written");
        return WriteId3TagEdit(path.c_str(), edit, why);
    }
    case Writer::Vorbis: return VorbisTAG_Save(path.c_str(), texts, why, &edited);
    case Writer::Flac: return FLAC_SaveTAG(path.c_str(), texts, why, &edited);
    }
    return false;
}

}  // namespace

TEST(TagFormats, EachWriterWritesOnlyIntoAFileOfItsFormat)
{
    const std::string mp3 = MediaBytes(Media::Mp3);
    const std::string wav = MediaBytes(Media::Wav);
    // lame's first frame at 128 kbit/s and 44.1 kHz, without padding: a song of one frame.
    const std::string oneFrame = mp3.substr(0, 144 * 128000 / 44100);
    ASSERT_EQ(static_cast<unsigned char>(mp3[2]) & 0x02, 0);
    const struct {
        const char* kind;
        std::string bytes;
        Writer format;  // the writer whose format it is
        bool any;       // whether that writer takes it
    } files[] = {
        {"mp3", mp3, Writer::Id3, true},
        {"mp2", MediaBytes(Media::Mp2), Writer::Id3, true},
        {"mp3 of one frame", oneFrame, Writer::Id3, true},
        {"mp3 after stray bytes", std::string(700, 'x') + mp3, Writer::Id3, true},
        {"mp3 with an ID3v2 tag", quorix::test::Tag(3, quorix::test::Frame(3, "TIT2", std::string("\0Old", 4))) + mp3,
         Writer::Id3, true},
        {"wav", wav, Writer::Id3, false},
        {"wav with an ID3v2 tag", quorix::test::Tag(3, quorix::test::Frame(3, "TIT2", std::string("\0Old", 4))) + wav,
         Writer::Id3, false},
        {"mp4", Mp4Bytes(), Writer::Id3, false},
        {"empty", "", Writer::Id3, false},
        {"ogg", MediaBytes(Media::Ogg), Writer::Vorbis, true},
        {"flac", MediaBytes(Media::Flac), Writer::Flac, true},
    };
    const auto path = Home() / "song.mp3";
    for (const auto& file : files) {
        for (const Writer writer : {Writer::Id3, Writer::Vorbis, Writer::Flac}) {
            SCOPED_TRACE(std::string(file.kind) + " by writer " + std::to_string(static_cast<int>(writer)));
            quorix::test::WriteBytes(path, file.bytes);
            CString why;
            const bool takes = file.any && writer == file.format;
            EXPECT_EQ(Save(writer, path.string(), why), takes) << why.GetString();
            if (takes) {
                EXPECT_NE(quorix::test::ReadBytes(path), file.bytes);
                continue;
            }
            EXPECT_EQ(quorix::test::ReadBytes(path), file.bytes);
            EXPECT_FALSE(why.IsEmpty());
            if (writer == Writer::Id3)
                EXPECT_EQ(why, "it holds no MPEG audio");
        }
    }
}

// The parser's writer, which gives no reason, writes nothing into a file of another format either.
TEST(TagFormats, TheParsersId3WriterLeavesAFileOfAnotherFormatAlone)
{
    const auto path = Home() / "Band - Song.mp3";
    for (const std::string& bytes : {MediaBytes(Media::Wav), MediaBytes(Media::Ogg), Mp4Bytes()}) {
        quorix::test::WriteBytes(path, bytes);
        EXPECT_FALSE(WriteId3Tags(path.c_str(), "Song", "Band", "<?>", "<?>", "<?>"));
        EXPECT_EQ(quorix::test::ReadBytes(path), bytes);
    }
}
