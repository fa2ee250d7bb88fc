// A file named like an mp3 is one when its MPEG frames begin where its ID3v2
// tags and their padding end (or after stray bytes a decoder skips): then it
// loads and takes a tag. A file of another format that holds MPEG frames
// inside keeps its bytes, and the refusal names the format.

#include "audio/AudioLibrary.h"
#include "audio/Song.h"
#include "audio/tags/Id3TagWriter.h"
#include "tests/TestHome.h"
#include "tests/audio/AudioTestServices.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using quorix::test::FakeAudioServices;
using quorix::test::Home;

namespace {

// 144 * 128000 / 44100 is 417.96, cut to 417 because the header in Frames leaves the padding bit
// clear. A different length would put the next header where no decoder looks for it.
constexpr size_t kFrameLength = 417;  // MPEG 1 layer 3 at 128 kbit/s and 44.1 kHz

// Frames of silence: a header, then side information and data that are all zero.
std::string Frames(int count)
{
    // The header ends in a zero byte, so its length of 4 is given explicitly; built from a plain
    // literal it would lose that byte and shift the frames that follow.
    std::string frames;
    for (int i = 0; i < count; ++i)
        frames += std::string("\xFF\xFB\x90\x00", 4) + std::string(kFrameLength - 4, '\0');
    return frames;
}

// Writes the low bytes of value, lowest first, and drops what does not fit: 44100 in four bytes is
// 44 AC 00 00.
std::string LittleEndian(uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i, value >>= 8)
        out += static_cast<char>(value & 0xFF);
    return out;
}

// The same bytes in reverse order: 417 in four bytes is 00 00 01 A1.
std::string BigEndian(uint64_t value, int bytes)
{
    std::string out = LittleEndian(value, bytes);
    return std::string(out.rbegin(), out.rend());
}

// The format block of a WAV holding MPEG layer 3 (tag 0x55), little-endian.
std::string MpegFormat()
{
    // In order: format tag, channels, sample rate, bytes per second (128000 / 8 = 16000), block
    // size, bits per sample and the size of extra data, 18 bytes in all.
    return LittleEndian(0x55, 2) + LittleEndian(2, 2) + LittleEndian(44100, 4) + LittleEndian(16000, 4) +
           LittleEndian(1, 2) + LittleEndian(0, 2) + LittleEndian(0, 2);
}

// The size counts what follows it, the form and the chunks, but not the id or itself. The fixed 4
// stands for the form, which must therefore have four characters.
std::string Riff(const char* id, const std::string& form, const std::string& chunks)
{
    return id + LittleEndian(4 + chunks.size(), 4) + form + chunks;
}

// RIFF pads chunks of odd length and this adds no padding, so bodies must be of even length. Those
// passed here are: 18 bytes of format, 28 of ds64, 60 for the AVI header list and 16684 for its
// frames.
std::string Chunk(const char* id, const std::string& body) { return id + LittleEndian(body.size(), 4) + body; }

std::string Wave64(const std::string& audio)
{
    const std::string guid = std::string("\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A", 12);
    auto chunk = [&](const char* id, const std::string& body) {
        // Unlike in RIFF, ids are 16 bytes long, sizes take 8 bytes, and a size includes its own
        // header of 16 + 8 = 24.
        return id + guid + LittleEndian(24 + body.size(), 8) + body;
    };
    // Wave64 chunks are aligned to 8 bytes. Six zeros bring the 18 bytes of format to 24, so the
    // data chunk starts on such a boundary.
    const std::string chunks = "wave" + guid + chunk("fmt ", MpegFormat() + std::string(6, '\0')) + chunk("data", audio);
    return "riff" + std::string("\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00", 12) +
           LittleEndian(24 + chunks.size(), 8) + chunks;
}

std::string Bw64(const std::string& audio)
{
    // The 32-bit size fields further down hold only FF bytes, which sends a reader to this chunk
    // for the real ones. Only the data size is filled in; the file size, the sample count and the
    // table length are zero.
    const std::string ds64 = Chunk("ds64", LittleEndian(0, 8) + LittleEndian(audio.size(), 8) + LittleEndian(0, 8) +
                                               LittleEndian(0, 4));
    return "BW64" + std::string(4, '\xFF') + "WAVE" + ds64 + Chunk("fmt ", MpegFormat()) + "data" +
           std::string(4, '\xFF') + audio;
}

std::string Rifx(const std::string& audio)
{
    // Every number is big-endian here, so neither MpegFormat nor Chunk can be reused.
    const std::string format = BigEndian(0x55, 2) + BigEndian(2, 2) + BigEndian(44100, 4) + BigEndian(16000, 4) +
                               BigEndian(1, 2) + BigEndian(0, 2) + BigEndian(0, 2);
    const std::string chunks = "fmt " + BigEndian(format.size(), 4) + format + "data" + BigEndian(audio.size(), 4) + audio;
    return "RIFX" + BigEndian(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// The size includes the 8 bytes of size and type, so an atom with an empty body has size 8.
std::string Atom(const char* type, const std::string& body) { return BigEndian(8 + body.size(), 4) + type + body; }

// An MPEG program stream: a pack header, then one audio packet.
std::string ProgramStream(const std::string& audio)
{
    const std::string pack = std::string("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8", 14);
    // Three bytes of flags and header length, then the five bytes of time stamp that this length
    // announces.
    const std::string pes = std::string("\x81\x80\x05\x21\x00\x01\x00\x01", 8) + audio;
    // The packet length has two bytes and covers the 8 header bytes too, so the audio can be at
    // most 65527 bytes long; three frames need 1251 + 8 = 1259.
    return pack + std::string("\x00\x00\x01\xC0", 4) + BigEndian(pes.size(), 2) + pes + std::string("\x00\x00\x01\xB9", 4);
}

// An MPEG transport stream: the audio in packets of 188 bytes.
std::string TransportStream(const std::string& audio)
{
    std::string packets;
    for (size_t at = 0; at < audio.size(); at += 184) {
        const std::string payload = audio.substr(at, 184);
        // Four header bytes and 184 of payload make 188. The low four bits of the fourth byte
        // count the packets and wrap after 16. Forty frames are 16680 bytes, so the 91st packet
        // holds the last 120 and is filled up with 64 bytes of FF.
        packets += std::string("\x47\x01\x00", 3) + static_cast<char>(0x10 | (at / 184 & 0x0F)) + payload +
                   std::string(184 - payload.size(), '\xFF');
    }
    return packets;
}

std::string Flv(const std::string& audio)
{
    // The first body byte describes the sound as MP3, and the frames follow directly.
    const std::string body = "\x2F" + audio;
    // The tag header is type, three bytes of size and seven zeros, 11 bytes, which the closing
    // size counts in addition to the body.
    return std::string("FLV\x01\x04\x00\x00\x00\x09", 9) + BigEndian(0, 4) + "\x08" + BigEndian(body.size(), 3) +
           std::string(7, '\0') + body + BigEndian(11 + body.size(), 4);
}

std::string Nut(const std::string& audio)
{
    // The length of 25 keeps the zero byte that ends the signature.
    return std::string("nut/multimedia container\0", 25) + "\x4E\x4D\x7A\x56\x1F\x5F\x04\xAD" +
           std::string(16, '\x01') + audio;
}

class MpegAudioLayouts : public ::testing::Test {
protected:
    // Device 0 is the BASS device without sound, so files can be decoded on a machine that has no
    // audio output. If it fails, the ASSERT keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr)); }
    void TearDown() override { BASS_Free(); }

    // As a member it exists before SetUp and outlives TearDown.
    FakeAudioServices services;
};

}  // namespace

TEST_F(MpegAudioLayouts, AnMp3LoadsAndTakesATagAndAnotherFormatIsRefusedByName)
{
    const std::string tag = quorix::test::Tag(3, quorix::test::Frame(3, "TIT2", std::string("\0Old", 4)));
    const std::string cover = quorix::test::CoverTag(80000);
    // An ID3v1 block is exactly 128 bytes: 3 + 9 + 116.
    const std::string id3v1 = "TAG" + std::string("Old title") + std::string(116, '\0');
    const std::string mp3 = Frames(40);
    const std::string zeros(300, '\0');
    const struct {
        const char* layout;
        std::string bytes;
        const char* format;  // the format a refusal names; none for an mp3
    } files[] = {
        {"frames alone", mp3, nullptr},
        {"one frame", Frames(1), nullptr},
        {"a tag and one frame", tag + Frames(1), nullptr},
        {"one frame and an ID3v1 block", Frames(1) + id3v1, nullptr},
        {"a tag, the frames and an ID3v1 block", tag + mp3 + id3v1, nullptr},
        {"stray bytes before the frames", std::string(700, 'x') + mp3, nullptr},
        {"a tag, zero bytes, a cover tag", tag + zeros + cover + mp3, nullptr},
        {"a tag, zero bytes, a cover tag, zero bytes", tag + zeros + cover + zeros + mp3, nullptr},
        {"a tag, zero bytes, a cover tag, one frame", tag + std::string(40, '\0') + cover + Frames(1), nullptr},
        {"wave64", Wave64(mp3), "a Wave64"},
        {"wave64 behind a tag", tag + Wave64(mp3), "a Wave64"},
        {"quicktime whose first atom is skip", Atom("skip", std::string(8, '\0')) + Atom("mdat", mp3), "a QuickTime"},
        {"quicktime whose first atom is pnot", Atom("pnot", std::string(12, '\0')) + Atom("mdat", mp3), "a QuickTime"},
        {"mpeg program stream", ProgramStream(Frames(3)), "an MPEG-PS"},
        {"mpeg program stream behind a tag and zero bytes", tag + zeros + ProgramStream(Frames(3)), "an MPEG-PS"},
        {"bw64", Bw64(mp3), "a WAV"},
        {"rifx", Rifx(mp3), "a WAV"},
        {"avi", Riff("RIFF", "AVI ", Chunk("LIST", "hdrl" + std::string(56, '\0')) + Chunk("LIST", "movi" + mp3)),
         "an AVI"},
        {"flv", Flv(mp3), "an FLV"},
        {"nut", Nut(mp3), "a NUT"},
        {"mpeg transport stream", TransportStream(mp3), "an MPEG-TS"},
        {"mp4 behind a tag and zero bytes",
         tag + zeros + Atom("ftyp", "isom" + BigEndian(512, 4) + "isommp41") + Atom("mdat", mp3), "an MP4"},
    };
    // Every layout is written under the same .mp3 name, so nothing but the content can tell them
    // apart.
    const auto path = Home() / "song.mp3";
    for (const auto& file : files) {
        SCOPED_TRACE(file.layout);
        quorix::test::WriteBytes(path, file.bytes);
        if (!file.format) {
            // This song lives only inside the block and is gone before the tag is written to the
            // same path.
            CSong song;
            EXPECT_TRUE(song.LoadStream(path.c_str()));
            EXPECT_EQ(song.m_nFormat, SONGFORMAT_MP3);
            EXPECT_GT(song.m_fLength, 0.0f);
        }
        Id3TagEdit edit;
        edit.title = CString("Written");
        CString why;
        const bool written = WriteId3TagEdit(path.c_str(), edit, why);
        if (!file.format) {
            EXPECT_TRUE(written) << why.GetString();
            CSong song;
            EXPECT_TRUE(song.LoadStream(path.c_str())) << "it no longer loads after the tag was written";
            // Reading the title through a fresh song shows that the new tag replaced "Old" and
            // that the frames are still found behind it.
            EXPECT_EQ(song.m_strTitle, "Written");
            continue;
        }
        EXPECT_FALSE(written);
        // The table's names carry their article, so "an AVI" gives "it is an AVI file, not an
        // MP3".
        EXPECT_EQ(std::string(why.GetString()), std::string("it is ") + file.format + " file, not an MP3");
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole file.
        EXPECT_TRUE(quorix::test::ReadBytes(path) == file.bytes) << "the file changed";
    }
}

// The song information counts the frames where the decoder finds them: past
// tags in a row with zero bytes between them, and in a song of one or two frames.
TEST_F(MpegAudioLayouts, TheSongInformationCountsTheFramesOfEveryLayoutThatPlays)
{
    // The labels must be set before BuildInfoText, because the lines are looked up by this text
    // below.
    services.language["QuorixLang.Metadata.General.Field|Frames"] = "Frames:";
    services.language["QuorixLang.Metadata.General.Field|Framesize"] = "Framesize:";
    const std::string tag = quorix::test::Tag(3, quorix::test::Frame(3, "TIT2", std::string("\0Old", 4)));
    const std::string cover = quorix::test::CoverTag(80000);
    const struct {
        const char* layout;
        std::string bytes;
        const char* frames;
    } files[] = {
        {"frames alone", Frames(40), "40"},
        {"a tag, zero bytes, a cover tag", tag + std::string(300, '\0') + cover + Frames(40), "40"},
        {"one frame", Frames(1), "1"},
        {"a tag and two frames", tag + Frames(2), "2"},
        {"a tag, zero bytes, a cover tag, two frames", tag + std::string(40, '\0') + cover + Frames(2), "2"},
    };
    const auto path = Home() / "song.mp3";
    for (const auto& file : files) {
        SCOPED_TRACE(file.layout);
        quorix::test::WriteBytes(path, file.bytes);
        CSong song;
        ASSERT_TRUE(song.LoadStream(path.c_str()));
        CString labels, values;
        song.BuildInfoText(labels, values);
        const std::string shown = std::string(labels.GetString()) + "\n" + values.GetString();
        // The lines' labels and values stand at the same place in their texts.
        const auto value = [&](const std::string& label) {
            // Works on copies and removes one line from the front of each text per turn, so both
            // stay at the same line. With labels "Frames:<br>Framesize:<br>" and values "40<br>417
            // byte<br>", asking for "Framesize:" drops the first line of each and returns "417
            // byte".
            std::string l = labels.GetString(), v = values.GetString();
            for (size_t at; (at = l.find("<br>")) != std::string::npos;) {
                const size_t end = v.find("<br>");
                if (l.substr(0, at) == label)
                    return v.substr(0, end);
                l.erase(0, at + 4);
                v.erase(0, end + 4);
            }
            // A text no value can equal, so a missing label fails the comparison.
            return std::string("(no line)");
        };
        EXPECT_EQ(value("Frames:"), file.frames) << shown;
        EXPECT_EQ(value("Framesize:"), "417 byte") << shown;
    }
}

// A QuickTime or MP4 file is a chain of atoms up to its movie or its media
// data, whatever atom comes first; bytes that only start like one, before the
// frames of an mp3, are stray bytes the decoder skips.
TEST_F(MpegAudioLayouts, AQuickTimeFileIsKnownByItsChainOfAtoms)
{
    const std::string mp3 = Frames(40);
    const std::string mdat = Atom("mdat", mp3);
    const auto wideAtom = [](const char* type, const std::string& body) {
        // A size field of 1 means that the real size follows the type in 8 bytes, which makes the
        // header 16 bytes long.
        return BigEndian(1, 4) + type + BigEndian(16 + body.size(), 8) + body;
    };
    // A size of 0 lets an atom run to the end of the file, which counts after an earlier atom but
    // not for the leading zeros before "LAME". In "one atom, then the frames" the chain breaks
    // after 12 bytes: the frame header would be read as a huge size and the zeros behind it as the
    // type.
    const struct {
        const char* chain;
        std::string bytes;
        bool quickTime;
    } files[] = {
        {"junk first", Atom("junk", std::string(12, 'j')) + mdat, true},
        {"uuid first", Atom("uuid", std::string(16, '\x7F')) + mdat, true},
        {"PICT first", Atom("PICT", std::string(512, '\0')) + mdat, true},
        {"wide first", Atom("wide", "") + mdat, true},
        {"free first", Atom("free", std::string(8, '\0')) + Atom("moov", std::string(24, '\0')) + mdat, true},
        {"a 64-bit size", wideAtom("junk", std::string(20, 'j')) + mdat, true},
        {"media data of a 64-bit size", Atom("junk", "") + wideAtom("mdat", mp3), true},
        {"media data up to the end", Atom("junk", "") + BigEndian(0, 4) + "mdat" + mp3, true},
        {"atoms that end with the file", Atom("junk", "") + BigEndian(0, 4) + "junk" + mp3, true},
        {"one atom, then the frames", Atom("junk", std::string(4, 'j')) + mp3, false},
        {"a size running past the end", BigEndian(1 << 20, 4) + "junk" + mp3, false},
        {"a size too small for its header", BigEndian(4, 4) + "junk" + mp3, false},
        {"a type that is no name", BigEndian(8, 4) + std::string("ju\1k", 4) + mdat, false},
        {"zero bytes, then text", std::string(4, '\0') + "LAME" + mp3, false},
    };
    const auto path = Home() / "song.mp3";
    for (const auto& file : files) {
        SCOPED_TRACE(file.chain);
        quorix::test::WriteBytes(path, file.bytes);
        Id3TagEdit edit;
        edit.title = CString("Written");
        CString why;
        // The write must succeed exactly for the files that are not QuickTime; a refusal's text is
        // printed when the two disagree.
        EXPECT_EQ(WriteId3TagEdit(path.c_str(), edit, why), !file.quickTime) << why.GetString();
        if (file.quickTime) {
            EXPECT_STREQ(why.GetString(), "it is a QuickTime file, not an MP3");
            EXPECT_TRUE(quorix::test::ReadBytes(path) == file.bytes) << "the file changed";
        }
    }
}
