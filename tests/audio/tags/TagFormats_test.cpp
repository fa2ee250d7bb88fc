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

// The source converted by ffmpeg with these options (the output format among them).
std::string Converted(Media source, const std::string& options)
{
    const auto in = quorix::test::MakeMedia(source, Home() / "source");
    const auto out = Home() / "converted";
    EXPECT_TRUE(quorix::test::RunQuiet("ffmpeg -nostdin -y -i '" + in.string() + "' " + options + " '" +
                                       out.string() + "'"));
    return quorix::test::ReadBytes(out);
}

// An AAC stream in an MP4 container, as ffmpeg writes it.
std::string Mp4Bytes() { return Converted(Media::Wav, "-c:a aac -b:a 64k -f mp4"); }

// The length of the MPEG frame at at in the bytes, of lame's 128 kbit/s at 44.1 kHz.
size_t FrameLength(const std::string& bytes, size_t at)
{
    return 144 * 128000 / 44100 + ((static_cast<unsigned char>(bytes[at + 2]) >> 1) & 1);
}

// An APE tag holding a title, with its header or without.
std::string ApeTag(bool header)
{
    auto number = [](uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i, value >>= 8)
            bytes += static_cast<char>(value & 0xFF);
        return bytes;
    };
    const std::string item = number(3) + number(0) + std::string("Title\0", 6) + "Old";
    auto frame = [&](uint32_t flags) {
        return std::string("APETAGEX") + number(2000) + number(static_cast<uint32_t>(item.size() + 32)) + number(1) +
               number(flags | (header ? 0x80000000 : 0)) + std::string(8, '\0');
    };
    return (header ? frame(0x20000000) : "") + item + frame(0);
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
    const std::string flac = MediaBytes(Media::Flac);
    const std::string wavMp3 = Converted(Media::Mp3, "-c:a copy -f wav");
    // lame's first frames at 128 kbit/s and 44.1 kHz: songs of one and two frames.
    const std::string oneFrame = mp3.substr(0, FrameLength(mp3, 0));
    const std::string twoFrames = mp3.substr(0, oneFrame.size() + FrameLength(mp3, oneFrame.size()));
    const std::string threeFrames = mp3.substr(0, twoFrames.size() + FrameLength(mp3, twoFrames.size()));
    const std::string titleTag = quorix::test::Tag(3, quorix::test::Frame(3, "TIT2", std::string("\0Old", 4)));
    const std::string id3v1 = "TAG" + std::string("Old title") + std::string(116, '\0');
    const std::string lyrics3 = "LYRICSBEGININD0000210LYR00005words";
    const std::string noMpeg = "it holds no MPEG audio";
    const struct {
        const char* kind;
        std::string bytes;
        Writer format;      // the writer whose format it is
        bool any;           // whether that writer takes it
        std::string id3Why; // the ID3 writer's reason when it refuses
    } files[] = {
        {"mp3", mp3, Writer::Id3, true, ""},
        {"mp2", MediaBytes(Media::Mp2), Writer::Id3, true, ""},
        {"mp3 of one frame", oneFrame, Writer::Id3, true, ""},
        {"mp3 after stray bytes", std::string(700, 'x') + mp3, Writer::Id3, true, ""},
        {"mp3 with an ID3v2 tag", titleTag + mp3, Writer::Id3, true, ""},
        {"mp3 with a second ID3v2 tag holding a cover over 64 KiB", titleTag + quorix::test::CoverTag(80000) + mp3,
         Writer::Id3, true, ""},
        {"mp3 whose two ID3v2 tags have zero bytes after them",
         titleTag + std::string(300, '\0') + quorix::test::CoverTag(80000) + std::string(700, '\0') + mp3,
         Writer::Id3, true, ""},
        {"mp3 of one frame and an APE tag", oneFrame + ApeTag(true), Writer::Id3, true, ""},
        {"mp3 of two frames, an APE tag and an ID3v1 block", twoFrames + ApeTag(false) + id3v1, Writer::Id3, true,
         ""},
        {"mp3 of one frame and an ID3v1 block", oneFrame + id3v1, Writer::Id3, true, ""},
        {"mp3 of two frames and zero bytes", twoFrames + std::string(2000, '\0'), Writer::Id3, true, ""},
        {"mp3 of one frame, zero bytes and an ID3v1 block", oneFrame + std::string(40, '\0') + id3v1, Writer::Id3,
         true, ""},
        {"mp3 of one frame, a Lyrics3 tag and an ID3v1 block", oneFrame + lyrics3 + "000034LYRICS200" + id3v1,
         Writer::Id3, true, ""},
        {"mp3 of one frame and bytes that are no tag", oneFrame + std::string(64, 'x'), Writer::Id3, false, noMpeg},
        {"wav", wav, Writer::Id3, false, "it is a WAV file, not an MP3"},
        {"wav with an ID3v2 tag", titleTag + wav, Writer::Id3, false, "it is a WAV file, not an MP3"},
        {"wav holding mp3", wavMp3, Writer::Id3, false, "it is a WAV file, not an MP3"},
        {"wav holding mp3 after an ID3v2 tag and zero bytes", titleTag + std::string(100, '\0') + wavMp3,
         Writer::Id3, false, "it is a WAV file, not an MP3"},
        {"wav header and three mp3 frames", wav.substr(0, 44) + threeFrames, Writer::Id3, false,
         "it is a WAV file, not an MP3"},
        {"flac header and three mp3 frames", flac.substr(0, 42) + threeFrames, Writer::Id3, false,
         "it is a FLAC file, not an MP3"},
        {"mp4", Mp4Bytes(), Writer::Id3, false, "it is an MP4 file, not an MP3"},
        {"mp4 holding mp3, moov last", Converted(Media::Mp3, "-c:a copy -f mp4"), Writer::Id3, false,
         "it is an MP4 file, not an MP3"},
        {"mp4 holding mp3, moov first", Converted(Media::Mp3, "-c:a copy -movflags +faststart -f mp4"), Writer::Id3,
         false, "it is an MP4 file, not an MP3"},
        {"mp4 holding mp3 with an ID3v2 tag", titleTag + Converted(Media::Mp3, "-c:a copy -f mp4"), Writer::Id3,
         false, "it is an MP4 file, not an MP3"},
        {"mp4 box header and three mp3 frames", std::string("\0\0\0\x10" "ftypisom\0\0\0\0", 16) + threeFrames,
         Writer::Id3, false, "it is an MP4 file, not an MP3"},
        {"matroska holding mp3", Converted(Media::Mp3, "-c:a copy -f matroska"), Writer::Id3, false,
         "it is a Matroska file, not an MP3"},
        {"empty", "", Writer::Id3, false, noMpeg},
        {"ogg", MediaBytes(Media::Ogg), Writer::Vorbis, true, "it is an Ogg file, not an MP3"},
        {"flac", flac, Writer::Flac, true, "it is a FLAC file, not an MP3"},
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
                const std::string written = quorix::test::ReadBytes(path);
                EXPECT_TRUE(written != file.bytes) << "nothing was written";
                // An ID3 save keeps every byte after the first ID3v2 tag up to an ID3v1 block.
                if (writer == Writer::Id3) {
                    const bool v1 = file.bytes.size() >= 128 && file.bytes.compare(file.bytes.size() - 128, 3, "TAG") == 0;
                    const size_t first = file.bytes.compare(0, 3, "ID3") == 0 ? titleTag.size() : 0;
                    const std::string kept = file.bytes.substr(first, file.bytes.size() - first - (v1 ? 128 : 0));
                    EXPECT_NE(written.find(kept), std::string::npos) << "the audio was not kept whole";
                }
                continue;
            }
            EXPECT_TRUE(quorix::test::ReadBytes(path) == file.bytes) << "the file changed";
            EXPECT_FALSE(why.IsEmpty());
            if (writer == Writer::Id3) {
                EXPECT_EQ(std::string(why.GetString()), file.id3Why);
            }
        }
    }
}

// The parser's writer, which gives no reason, writes nothing into a file of another format either.
TEST(TagFormats, TheParsersId3WriterLeavesAFileOfAnotherFormatAlone)
{
    const auto path = Home() / "Band - Song.mp3";
    for (const std::string& bytes : {MediaBytes(Media::Wav), MediaBytes(Media::Ogg), Mp4Bytes(),
                                     Converted(Media::Mp3, "-c:a copy -f mp4")}) {
        quorix::test::WriteBytes(path, bytes);
        EXPECT_FALSE(WriteId3Tags(path.c_str(), "Song", "Band", "<?>", "<?>", "<?>"));
        EXPECT_TRUE(quorix::test::ReadBytes(path) == bytes) << "the file changed";
    }
}
