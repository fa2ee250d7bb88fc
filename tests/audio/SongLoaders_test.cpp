#include "audio/AudioLibrary.h"
#include "audio/Song.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/TagReading.h"
#include "audio/tags/VorbisTag.h"
#include "tests/ProcessReading.h"
#include "tests/TestHome.h"
#include "tests/audio/AudioTestServices.h"
#include "tests/audio/TestMedia.h"
#include "tests/audio/tags/Id3TestTags.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using quorix::test::BytesRead;
using quorix::test::FakeAudioServices;
using quorix::test::Home;
using quorix::test::Media;
using quorix::test::Reading;
using quorix::test::ReadSoFar;

namespace {

class SongLoaders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr)); }
    void TearDown() override { BASS_Free(); }

    static void SetParsing(bool on, const char* pattern)
    {
        g_ConfigSettings.GetOrAddValue("quorix_cfg/playlist:try_to_parse_filename", ConfigKind_Bool, 1, 0).SetFirstBool(on);
        // Publishes both.
        FakeAudioServices::SetSetting("quorix_cfg/playlist:title_parser", pattern);
    }

    FakeAudioServices services;
};

}  // namespace

TEST_F(SongLoaders, StreamFormatsLengthsAndBitrates)
{
    const struct {
        Media media;
        const char* name;
        signed char format;
        int minKbps, maxKbps;
    } cases[] = {
        {Media::Mp3, "SONG.MP3", SONGFORMAT_MP3, 128, 128},
        {Media::Mp2, "song.mp2", SONGFORMAT_MP2, 120, 140},
        {Media::Ogg, "song.ogg", SONGFORMAT_OGG, 16, 200},
        {Media::Wav, "song.wav", SONGFORMAT_WAV, 1400, 1420},
        {Media::Flac, "song.fla", SONGFORMAT_FLAC, 100, 1411},
    };
    DWORD lastId = 0;
    for (const auto& c : cases) {
        const auto path = quorix::test::MakeMedia(c.media, Home() / c.name);
        CSong song;
        ASSERT_TRUE(song.LoadStream(path.c_str())) << c.name;
        EXPECT_EQ(song.m_nFormat, c.format) << c.name;
        EXPECT_TRUE(song.m_nFlags & SONGFLAG_LOADED);
        EXPECT_GT(song.m_nSongID, lastId);
        lastId = song.m_nSongID;
        EXPECT_NEAR(song.m_fLength, 2.0f, 0.1f) << c.name;
        EXPECT_EQ(song.m_strLength, song.m_fLength >= 2.0f ? "00:02" : "00:01") << c.name;
        EXPECT_GE(song.m_nBitrate, c.minKbps) << c.name;
        EXPECT_LE(song.m_nBitrate, c.maxKbps) << c.name;
        EXPECT_EQ(song.m_strBitrate, CString(std::to_string(song.m_nBitrate)));
        EXPECT_EQ(song.m_nFileSize, static_cast<int64_t>(std::filesystem::file_size(path)));
        EXPECT_FALSE(song.LoadStream(path.c_str())) << "a loaded entry is refused";
    }
}

// An mp3 with an Info frame gives its length and tags from its head and its
// end: what its load reads does not grow with the file (a 40 s song, beyond
// any read-ahead, against a 2 s one), and stays near what the tags take, in
// a few reads: the head and the end for the length, and again for the tags.
TEST_F(SongLoaders, AnMp3WithAnInfoFrameIsLoadedFromItsHeadWhateverItsLength)
{
    uint64_t read[2] = {};
    uint64_t calls[2] = {};
    const char* const lengths[] = {"2", "40"};
    for (int i = 0; i < 2; ++i) {
        const std::string wav = (Home() / "noise.wav").string();
        const std::string mp3 = (Home() / (std::string("noise") + lengths[i] + ".mp3")).string();
        ASSERT_TRUE(quorix::test::RunQuiet("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + lengths[i] +
                                           " pinknoise vol 0.3"));
        ASSERT_TRUE(quorix::test::RunQuiet("lame --quiet -b 192 '" + wav + "' '" + mp3 + "'"));
        ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "Title", "Band", "Album", "1999", "3/12"));
        CSong song;
        const ReadSoFar before = Reading();
        ASSERT_TRUE(song.LoadStream(mp3.c_str()));
        const ReadSoFar after = Reading();
        read[i] = after.bytes - before.bytes;
        calls[i] = after.calls - before.calls;
        EXPECT_EQ(song.m_strAlbum, "Album");
        EXPECT_EQ(song.m_nBitrate, 192);
        EXPECT_NEAR(song.m_fLength, std::atof(lengths[i]), 0.1);
    }
    EXPECT_LE(read[1], read[0] + 256);
    EXPECT_LT(read[1], 8u * 1024);
    // Six, with a second read for the rest of this tag, and two of the counters.
    EXPECT_LE(calls[1], 8u);
}

// A library's mp3 as lame tags it (two seconds at 128 kbit/s, an ID3v2 tag in
// front, an ID3v1 block at the end) is opened once and read no further than
// its facts need: its head (the tag and the first frames) in one read for the
// tags and the stream alike, and its last block.
TEST_F(SongLoaders, ATaggedMp3IsReadOnceAtItsHeadAndItsEnd)
{
    const std::string wav = (Home() / "tone.wav").string();
    const std::string mp3 = (Home() / "tone.mp3").string();
    ASSERT_TRUE(quorix::test::RunQuiet("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 2 sine 440 vol 0.5"));
    ASSERT_TRUE(quorix::test::RunQuiet("lame --quiet -b 128 --tt Title --ta Band --tl Album --ty 2004 --tn 3/12 '" +
                                       wav + "' '" + mp3 + "'"));
    // The decoder's library loads with the first song; its reads are not the song's.
    const std::string first = (Home() / "first.mp3").string();
    ASSERT_TRUE(quorix::test::RunQuiet("lame --quiet -b 128 '" + wav + "' '" + first + "'"));
    ASSERT_TRUE(CSong().LoadStream(first.c_str()));
    CSong song;
    const ReadSoFar before = Reading();
    ASSERT_TRUE(song.LoadStream(mp3.c_str()));
    const ReadSoFar after = Reading();
    EXPECT_EQ(song.m_strAlbum, "Album");
    EXPECT_EQ(song.m_nBitrate, 128);
    EXPECT_NEAR(song.m_fLength, 2.0, 0.1);
    // 2 kB of head and the last 128 bytes, each read once though the tags and
    // the decoder both look at them; one read of the counters and its end.
    EXPECT_LE(after.bytes - before.bytes, 2048u + 128 + 256);
    EXPECT_LE(after.calls - before.calls, 2u + 2);
}

// A load measures a stream without making a channel of the engine (the
// handles of channels made around it follow each other), and tells no
// playlist of its titles: the song is in none yet.
TEST_F(SongLoaders, StreamLoadsTouchNoChannelAndNoPlaylist)
{
    const auto wav = quorix::test::MakeMedia(Media::Wav, Home() / "channel.wav");
    const HSTREAM first = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    ASSERT_NE(first, 0u);
    for (const auto& [media, name] : {std::pair{Media::Mp3, "a.mp3"}, {Media::Ogg, "a.ogg"}, {Media::Wav, "a.wav"}}) {
        CSong song;
        EXPECT_TRUE(song.LoadStream(quorix::test::MakeMedia(media, Home() / name).c_str())) << name;
    }
    const HSTREAM next = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    EXPECT_EQ(next, first + 1);
    EXPECT_EQ(services.titlesChanged, 0);
    BASS_StreamFree(first);
    BASS_StreamFree(next);
}

// A load reads a FLAC file's STREAMINFO and comments; a large picture before
// the comments and padding after them are stepped over, not read.
TEST_F(SongLoaders, FlacReadsNoMoreWithLargePictureAndPadding)
{
    const std::string picture = (Home() / "cover.bin").string();
    quorix::test::WriteBytes(picture, std::string(3 << 20, 'p'));
    const struct {
        const char* name;
        std::string metaflac;
    } cases[] = {
        {"plain.flac", "--set-tag=TITLE=Song"},
        {"large.flac", "--import-picture-from='3|image/jpeg||1x1x24|" + picture +
                           "' --set-tag=TITLE=Song --add-padding=4000000"},
    };
    uint64_t read[2] = {};
    for (int i = 0; i < 2; ++i) {
        const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / cases[i].name);
        ASSERT_TRUE(quorix::test::RunQuiet("metaflac --remove --block-type=VORBIS_COMMENT '" + flac.string() + "'"));
        ASSERT_TRUE(quorix::test::RunQuiet("metaflac " + cases[i].metaflac + " '" + flac.string() + "'"));
        CSong song;
        const uint64_t before = BytesRead();
        ASSERT_TRUE(song.LoadStream(flac.c_str())) << cases[i].name;
        read[i] = BytesRead() - before;
        EXPECT_EQ(song.m_strTitle, "Song") << cases[i].name;
        EXPECT_GT(song.m_fLength, 0.5f) << cases[i].name;
        EXPECT_GT(song.m_nBitrate, 0) << cases[i].name;
    }
    EXPECT_LE(read[1], read[0] + 256);
    EXPECT_LT(read[1], 4u * 1024);
}

TEST_F(SongLoaders, Refusals)
{
    const auto empty = Home() / "empty.mp3";
    quorix::test::WriteBytes(empty, "");
    const auto broken = Home() / "broken.ogg";
    quorix::test::WriteBytes(broken, std::string(5000, 'x'));
    for (const auto& path : {Home() / "song.aac", Home() / "missing.mp3", empty, broken}) {
        CSong song;
        EXPECT_FALSE(song.LoadStream(path.c_str())) << path;
        EXPECT_FALSE(song.m_nFlags & SONGFLAG_LOADED);
    }
    CSong unsupported;
    unsupported.LoadStream((Home() / "song.aac").c_str());
    EXPECT_EQ(unsupported.m_nFormat, SONGFORMAT_NONE);
    CSong notModule;
    EXPECT_FALSE(notModule.LoadMusic((Home() / "song.mp3").c_str()));
    EXPECT_FALSE(CSong().LoadCDTrack(-1));
    EXPECT_FALSE(CSong().LoadFails("/x.mp3"));
    ASSERT_EQ(services.calls.size(), 1u) << "only the broken stream reaches the program log";
    EXPECT_EQ(services.calls[0].rfind("log: The following error occurred while streaming:\n\nFile:\t", 0), 0u)
        << services.calls[0];
}

TEST_F(SongLoaders, UrlEntry)
{
    CSong song;
    ASSERT_TRUE(song.LoadURL("http://radio.example:8000/", "My Radio"));
    EXPECT_EQ(song.m_nFormat, SONGFORMAT_STREAM);
    EXPECT_EQ(song.m_strLength, "00:00");
    EXPECT_EQ(song.m_fLength, 0.0f);
    EXPECT_EQ(song.m_strTitle, "My Radio");
}

TEST_F(SongLoaders, TagsOfEachFormat)
{
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "a.mp3");
    ASSERT_TRUE(WriteId3Tags(mp3.c_str(), "Title", "Band", "Album", "1999", "3/12"));
    CSong fromMp3;
    ASSERT_TRUE(fromMp3.LoadStream(mp3.c_str()));
    EXPECT_EQ(fromMp3.m_strTitle, "Title");
    EXPECT_EQ(fromMp3.m_strArtist, "Band");
    EXPECT_EQ(fromMp3.m_strTrack, "03/12");
    EXPECT_EQ(fromMp3.m_strGenre, "<?>");
    EXPECT_EQ(fromMp3.m_strListTitle, "Band - Title");

    const auto flac = quorix::test::MakeMedia(Media::Flac, Home() / "a.flac");
    ASSERT_TRUE(quorix::test::RunQuiet("metaflac --set-tag=TITLE=' Spaced ' --set-tag=ARTIST=Band "
                                       "--set-tag=TRACKNUMBER=7 '" + flac.string() + "'"));
    CSong fromFlac;
    ASSERT_TRUE(fromFlac.LoadStream(flac.c_str()));
    EXPECT_EQ(fromFlac.m_strTitle, "Spaced");
    EXPECT_EQ(fromFlac.m_strTrack, "07");
    EXPECT_EQ(fromFlac.m_strAlbum, "<?>");
    EXPECT_EQ(fromFlac.m_strListTitle, "Band - Spaced");

    const auto wav = quorix::test::MakeMedia(Media::Wav, Home() / "a.wav");
    CSong fromWav;
    ASSERT_TRUE(fromWav.LoadStream(wav.c_str()));
    fromWav.m_strTitle = "kept";
    fromWav.ReadTags(true);
    EXPECT_EQ(fromWav.m_strTitle, "kept");
}

TEST_F(SongLoaders, FileNameParsing)
{
    const struct {
        const char* pattern;
        const char* file;
        Media media;
        const char* title;
        const char* artist;
        const char* track;
    } cases[] = {
        {"%artist - %title", "Band - Song.mp3", Media::Mp3, "Song", "Band", "<?>"},
        {"%artist - %title", "Song.mp3", Media::Mp3, "<?>", "<?>", "<?>"},
        {"%title", "Whole - Name.mp3", Media::Mp3, "Whole - Name", "<?>", "<?>"},
        {"%track. %title", "07. Intro.ogg", Media::Ogg, "Intro", "<?>", "07"},
        {"", "Band - Song.ogg", Media::Ogg, "<?>", "<?>", "<?>"},
    };
    for (const auto& c : cases) {
        SetParsing(true, c.pattern);
        const auto path = quorix::test::MakeMedia(c.media, Home() / c.file);
        CSong song;
        ASSERT_TRUE(song.LoadStream(path.c_str())) << c.file;
        EXPECT_EQ(song.m_strTitle, c.title) << c.pattern << " " << c.file;
        EXPECT_EQ(song.m_strArtist, c.artist) << c.pattern << " " << c.file;
        EXPECT_EQ(song.m_strTrack, c.track) << c.pattern << " " << c.file;
        std::filesystem::remove(path);
    }
}

TEST_F(SongLoaders, ParsedTagsAreWrittenUnlessReadOnly)
{
    SetParsing(true, "%artist - %title");
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "Band - Song.ogg");
    CSong song;
    ASSERT_TRUE(song.LoadStream(ogg.c_str()));
    CString texts[TAG_TEXT_COUNT];
    CString error;
    ASSERT_TRUE(VorbisTAG_Load(ogg.c_str(), texts, nullptr, error));
    EXPECT_EQ(texts[TAG_ARTIST], "Band");
    EXPECT_EQ(texts[TAG_TITLE], "Song");
    EXPECT_EQ(song.m_nFileSize, static_cast<int64_t>(std::filesystem::file_size(ogg)));

    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "Other - Tune.mp3");
    chmod(mp3.c_str(), 0444);
    const std::string before = quorix::test::ReadBytes(mp3);
    CSong readOnly;
    ASSERT_TRUE(readOnly.LoadStream(mp3.c_str()));
    EXPECT_EQ(readOnly.m_strTitle, "Tune");
    EXPECT_EQ(quorix::test::ReadBytes(mp3), before);
}

// An MP3 without tags whose name gives nothing: the parser's write changes
// nothing, and every load of it (the start's, an update's) leaves the file
// as it was, its inode and time included.
TEST_F(SongLoaders, AnMp3WhoseNameGivesNothingIsLeftAsItWas)
{
    SetParsing(true, "%artist - %title");
    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "Song.mp3");
    std::filesystem::last_write_time(mp3, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    struct stat before {};
    ASSERT_EQ(stat(mp3.c_str(), &before), 0);
    for (int load = 0; load < 2; ++load) {
        CSong song;
        ASSERT_TRUE(song.LoadStream(mp3.c_str()));
        struct stat after {};
        ASSERT_EQ(stat(mp3.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "load " << load;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "load " << load;
    }
}

// An Ogg song with comments but none of the six tags: the parser writes the
// fields the name gave, after the song's own comments, and leaves those,
// its picture and its audio as they were; a name that gives nothing leaves
// the file byte for byte. On load and when the tags are read again (F5, a
// changed pattern) alike.
TEST_F(SongLoaders, ParsingAnOggNameWritesOnlyTheFieldsItGave)
{
    const std::string comments = "COMMENT=first\nDESCRIPTION=second\nREPLAYGAIN_TRACK_GAIN=-3.2 dB\n"
                                 "METADATA_BLOCK_PICTURE=AAAAAwAAAAppbWFnZS9wbmc=\n";
    const struct {
        const char* file;
        const char* added;  // the comments the parse appends, none for a name that gives nothing
    } cases[] = {
        {"Band - Song.ogg", "TITLE=Song\nARTIST=Band\n"},
        {"Song.ogg", nullptr},
    };
    SetParsing(true, "%artist - %title");
    for (const auto& c : cases) {
        for (const bool reread : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (reread ? " read again" : " loaded"));
            const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / c.file);
            const auto list = Home() / "comments.txt";
            quorix::test::WriteBytes(list, comments);
            ASSERT_TRUE(
                quorix::test::RunQuiet("vorbiscomment -w -R -c '" + list.string() + "' '" + ogg.string() + "'"));
            const std::string before = quorix::test::ReadBytes(ogg);
            const std::string audio = quorix::test::CommandOutput("ffmpeg -nostdin -v quiet -i '" + ogg.string() +
                                                                  "' -map 0:a -c copy -f md5 -");
            CSong song;
            if (reread) {
                SetParsing(false, "%artist - %title");
                ASSERT_TRUE(song.LoadStream(ogg.c_str()));
                ASSERT_EQ(quorix::test::ReadBytes(ogg), before);
                SetParsing(true, "%artist - %title");
                song.ReadTags(true);
            } else {
                ASSERT_TRUE(song.LoadStream(ogg.c_str()));
            }
            if (!c.added) {
                EXPECT_EQ(quorix::test::ReadBytes(ogg), before);
                continue;
            }
            EXPECT_EQ(quorix::test::CommandOutput("vorbiscomment -l '" + ogg.string() + "'"),
                      comments + c.added);
            EXPECT_EQ(quorix::test::CommandOutput("ffmpeg -nostdin -v quiet -i '" + ogg.string() +
                                                  "' -map 0:a -c copy -f md5 -"),
                      audio);
            EXPECT_EQ(song.m_nFileSize, static_cast<int64_t>(std::filesystem::file_size(ogg)));
            std::filesystem::remove(ogg);
        }
    }
}

// A name in ISO-8859-1 is parsed into UTF-8 tags: Ogg comments that are
// UTF-8 alone, and ID3 frames that hold the characters, not replacements.
TEST_F(SongLoaders, ANameThatIsNoUtf8IsParsedAsIso88591)
{
    if (!quorix::test::RunQuiet("/usr/bin/python3 -c 'import mutagen'"))
        GTEST_SKIP() << "python3-mutagen is not installed";
    SetParsing(true, "%artist - %title");
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "B\xE4nd - Caf\xE9.ogg");
    CSong vorbis;
    ASSERT_TRUE(vorbis.LoadStream(ogg.c_str()));
    EXPECT_EQ(vorbis.m_strTitle, "Caf\xC3\xA9");
    EXPECT_EQ(quorix::test::CommandOutput("vorbiscomment -l '" + ogg.string() + "'"),
              "TITLE=Caf\xC3\xA9\nARTIST=B\xC3\xA4nd\n");
    EXPECT_TRUE(quorix::test::RunQuiet("ogginfo '" + ogg.string() + "'"));

    const auto mp3 = quorix::test::MakeMedia(Media::Mp3, Home() / "B\xE4nd - Caf\xE9.mp3");
    CSong mpeg;
    ASSERT_TRUE(mpeg.LoadStream(mp3.c_str()));
    EXPECT_EQ(mpeg.m_strTitle, "Caf\xC3\xA9");
    EXPECT_EQ(quorix::test::CommandOutput("/usr/bin/python3 -c 'import sys, mutagen.id3; t = mutagen.id3.ID3(sys.argv[1]); "
                                          "sys.stdout.buffer.write((str(t[\"TIT2\"]) + \"|\" + str(t[\"TPE1\"])).encode())' '" +
                                          mp3.string() + "'"),
              "Caf\xC3\xA9|B\xC3\xA4nd");
}

// A WAV, an Ogg and an MP4 named like an mp3 get no ID3 tag from their
// names, on load and when read again: they would no longer open elsewhere.
TEST_F(SongLoaders, AFileOfAnotherFormatNamedLikeAnMp3GetsNoTagFromItsName)
{
    SetParsing(true, "%artist - %title");
    const auto wav = quorix::test::MakeMedia(Media::Wav, Home() / "source.wav");
    const auto ogg = quorix::test::MakeMedia(Media::Ogg, Home() / "source.ogg");
    const auto mp4 = Home() / "source.m4a";
    ASSERT_TRUE(quorix::test::RunQuiet("ffmpeg -nostdin -y -i '" + wav.string() + "' -c:a aac '" + mp4.string() + "'"));
    for (const auto& source : {wav, ogg, mp4}) {
        SCOPED_TRACE(source.string());
        const auto named = Home() / "Band - Song.mp3";
        std::filesystem::copy_file(source, named, std::filesystem::copy_options::overwrite_existing);
        const std::string before = quorix::test::ReadBytes(named);
        CSong song;
        song.LoadStream(named.c_str());
        song.ReadTags(true);
        EXPECT_EQ(quorix::test::ReadBytes(named), before);
    }
}

// A tag whose title and artist frames could not be read (encrypted, or
// compressed behind frames that spent the inflate limit) is a tag all the
// same: the file name is not parsed over it, nor written into the file.
TEST_F(SongLoaders, UnreadFramesAreNotTakenForAMissingTag)
{
    SetParsing(true, "%artist - %title");
    const std::string audio = quorix::test::ReadBytes(quorix::test::MakeMedia(Media::Mp3, Home() / "tone.mp3"));
    const auto mp3 = Home() / "Band - Song.mp3";
    for (const int version : {3, 4}) {
        const unsigned char encrypted = version == 3 ? 0x40 : 0x04;
        const auto [bomb, bombFormat] = quorix::test::Inflating(version, "", kId3InflateLimit, 'x');
        const auto [title, titleFormat] = quorix::test::Compressed(version, std::string("\0Title", 6), 6, false);
        const auto [artist, artistFormat] = quorix::test::Compressed(version, std::string("\0Artist", 7), 7, false);
        const struct {
            const char* name;
            std::string frames;
        } cases[] = {
            {"encrypted", quorix::test::Frame(version, "TIT2", std::string("\x01\0Title", 7), encrypted) +
                              quorix::test::Frame(version, "TPE1", std::string("\x01\0Artist", 8), encrypted)},
            {"behind the limit", quorix::test::Frame(version, "TIT3", bomb, bombFormat) +
                                     quorix::test::Frame(version, "TIT2", title, titleFormat) +
                                     quorix::test::Frame(version, "TPE1", artist, artistFormat)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(version) + " " + c.name);
            const std::string bytes = quorix::test::Tag(version, c.frames) + audio;
            quorix::test::WriteBytes(mp3, bytes);
            CSong song;
            ASSERT_TRUE(song.LoadStream(mp3.c_str()));
            EXPECT_EQ(song.m_strTitle, "<?>");
            EXPECT_EQ(song.m_strArtist, "<?>");
            EXPECT_EQ(quorix::test::ReadBytes(mp3), bytes);
        }
    }
}

TEST_F(SongLoaders, CdTrackFromADiscImage)
{
    // One audio track of 2 s as the only drive.
    std::ofstream(Home() / "disc.bin", std::ios::binary) << std::string(150 * 2352, '\0');
    std::ofstream(Home() / "disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    setenv("QUORIX_CD_DRIVES", (Home() / "disc.cue").c_str(), 1);
    BASS_Free();
    ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    CSong song;
    const bool loaded = song.LoadCDTrack(0);
    unsetenv("QUORIX_CD_DRIVES");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(song.m_nFormat, SONGFORMAT_CDA);
    EXPECT_EQ(song.m_strPath, "CDA=0:0");
    EXPECT_EQ(song.m_strListTitle, "CDA[1] Track 01");
    EXPECT_EQ(song.m_nLengthBytes, 352800);
    EXPECT_EQ(song.m_strLength, "00:02");
    EXPECT_EQ(song.m_nBitrate, 1411);
    EXPECT_FALSE(song.m_strDiscID.IsEmpty());
}
