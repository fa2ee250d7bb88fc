/*
 * Checks the texts that describe a song's technical side: MP3 header values, format and source
 * names, error messages, and the drive and track of a CD entry. The header tests build an
 * Mp3_Headerinfo with Header and pass it to the text functions, including values outside the known
 * range. The other tests set fields of a CSong and ask it for its texts. Tables pair each input
 * with its expected result, so a new code needs a new row.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio/Song.h"
#include "audio/titles/Mp3HeaderText.h"
#include "tests/audio/AudioTestServices.h"

namespace {

using quorix::test::LoadSong;

// Stores the numbers as the record holds them, out-of-range values included.
template <class Field>
void Store(Field& field, int value)
{
    // Copying the bytes avoids converting an out-of-range number to the field's type, which may be
    // an enumeration. The field must be at least as large as an int, since that many bytes are
    // written.
    std::memcpy(&field, &value, sizeof value);
}

Mp3_Headerinfo Header(int version, int layer, int channelMode = 0, int emphasis = 0, int crc = 0)
{
    // The braces set the fields not stored below to zero, so no test depends on leftover memory.
    Mp3_Headerinfo header{};
    Store(header.version, version);
    Store(header.layer, layer);
    Store(header.channelmode, channelMode);
    Store(header.emphasis, emphasis);
    Store(header.crc, crc);
    return header;
}

TEST(TechnicalNames, VersionAndLayer)
{
    quorix::test::FakeAudioServices services;
    struct Case {
        int version;
        int layer;
        const char* text;
    };
    // The numbers are codes, not the version or layer itself: version 3 is MPEG 1.0 and 0 is 2.5,
    // and layer 1 is Layer III while 3 is Layer I. A code that is too large makes only its own
    // half "unknown", but a negative one makes the whole text "unknown".
    const Case cases[] = {
        {3, 1, "MPEG 1.0 Layer III"}, {0, 2, "MPEG 2.5 Layer II"},  {1, 0, "reserved undefined"},
        {2, 3, "MPEG 2.0 Layer I"},   {7, 1, "unknown Layer III"}, {3, 9, "MPEG 1.0 unknown"},
        {-1, 1, "unknown"},           {3, -1, "unknown"},
    };
    for (const Case& c : cases) {
        const Mp3_Headerinfo header = Header(c.version, c.layer);
        EXPECT_STREQ(Mp3Header_VersionLayerText(&header), c.text) << c.version << "/" << c.layer;
    }
}

TEST(TechnicalNames, ModeEmphasisAndCrc)
{
    quorix::test::FakeAudioServices services;
    const char* const modes[] = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"};
    for (int mode = 0; mode < 4; ++mode) {
        const Mp3_Headerinfo header = Header(3, 1, mode);
        EXPECT_STREQ(Mp3Header_ChannelModeText(&header), modes[mode]);
    }
    const char* const emphases[] = {"none", "50-15 ms", "reserved", "CCIT J17"};
    for (int emphasis = 0; emphasis < 4; ++emphasis) {
        const Mp3_Headerinfo header = Header(3, 1, 0, emphasis);
        EXPECT_STREQ(Mp3Header_EmphasisText(&header), emphases[emphasis]);
    }
    const char* const crcs[] = {"size error", "mismatch", "none", "okay"};
    // The CRC results start at -2, so the index is shifted by two: -2 reads the first text, 0 the
    // third ("none") and 1 the last ("okay").
    for (int crc = -2; crc <= 1; ++crc) {
        const Mp3_Headerinfo header = Header(3, 1, 0, 0, crc);
        EXPECT_STREQ(Mp3Header_CrcText(&header), crcs[crc + 2]);
    }
    // One step outside each range: 4 is above the last mode, -1 is below the first emphasis, and 2
    // is above the last CRC result.
    const Mp3_Headerinfo odd = Header(3, 1, 4, -1, 2);
    EXPECT_STREQ(Mp3Header_ChannelModeText(&odd), "unknown");
    EXPECT_STREQ(Mp3Header_EmphasisText(&odd), "unknown");
    EXPECT_STREQ(Mp3Header_CrcText(&odd), "unknown");

    for (CString (*text)(const Mp3_Headerinfo*) : {Mp3Header_VersionLayerText, Mp3Header_ChannelModeText,
             Mp3Header_EmphasisText, Mp3Header_CrcText})
        EXPECT_STREQ(text(nullptr), "unknown");

    // The texts follow the current language.
    services.language["QuorixLang.Metadata.General.Value|None"] = "keine";
    const Mp3_Headerinfo none = Header(3, 1);
    // The emphasis text was asked for earlier in this test as "none", so the new word shows that
    // the text is looked up on each call and not kept.
    EXPECT_STREQ(Mp3Header_EmphasisText(&none), "keine");
}

TEST(TechnicalNames, FormatNamesAndSources)
{
    struct Case {
        signed char format;
        const char* name;
        int32_t sourceClass;
        const char* source;
    };
    // Both answers depend on the format code alone, as no path or load is involved. The source
    // classes are 0 for files, 1 for audio CDs, 2 for the Internet and -1 for unknown. WAV and CD
    // share a format name and differ only in their source, and 12 stands for a code without a
    // name.
    const Case cases[] = {
        {SONGFORMAT_NONE, "[Unknown Audioformat]", -1, "[Unknown Source]"},
        {SONGFORMAT_GROUPHEAD, "[Unknown Audioformat]", -1, "[Unknown Source]"},
        {SONGFORMAT_MP3, "MPEG 1.0 Layer III", 0, "Local File"},
        {SONGFORMAT_MP2, "MPEG 1.0 Layer II", 0, "Local File"},
        {SONGFORMAT_MP1, "MPEG 1.0 Layer I", 0, "Local File"},
        {SONGFORMAT_OGG, "OGG-Vorbis", 0, "Local File"},
        {SONGFORMAT_WAV, "Pulse Code Modulation (PCM)", 0, "Local File"},
        {SONGFORMAT_CDA, "Pulse Code Modulation (PCM)", 1, "Audio CD"},
        {SONGFORMAT_WMA, "Windows Media Audio", 0, "Local File"},
        {SONGFORMAT_INTERNET, "[Unknown Audioformat]", 2, "Internet"},
        {SONGFORMAT_STREAM, "MPEG 1.0 Layer III", 2, "Internet"},
        {SONGFORMAT_FLAC, "Free Lossless Audio Compression", 0, "Local File"},
        {SONGFORMAT_MODULE, "MOD", 0, "Local File"},
        {12, "[Unknown Audioformat]", -1, "[Unknown Source]"},
    };
    for (const Case& c : cases) {
        CSong song;
        song.m_nFormat = c.format;
        EXPECT_STREQ(song.GetFormatName(), c.name) << int(c.format);
        EXPECT_EQ(song.GetSourceClass(), c.sourceClass) << int(c.format);
        EXPECT_STREQ(song.GetSourceName(), c.source) << int(c.format);
    }
}

TEST(TechnicalNames, ErrorTexts)
{
    quorix::test::FakeAudioServices services;
    struct Case {
        int32_t error;
        const char* text;
    };
    // Each text ends with a space, so another text can follow it directly. Codes below 0 and above
    // 16 are unknown errors.
    const Case cases[] = {
        {0, "[No error] "},          {1, "[File missing] "},  {14, "[URL: Stalled] "}, {16, "[URL: Invalid URL] "},
        {17, "[Unknown error] "},    {-1, "[Unknown error] "}, {2, "[] "},  // a key the language lacks
    };
    for (const Case& c : cases) {
        CSong song;
        song.m_nError = c.error;
        EXPECT_STREQ(song.GetErrorText(), c.text) << c.error;
    }
}

TEST(TechnicalNames, CDTrackInfo)
{
    struct Case {
        signed char format;
        const char* path;
        bool result;
        int32_t drive;
        int32_t track;
    };
    // The path holds the drive, a colon and the track, so "CDA=2: 11" is drive 2, track 11, with
    // the space skipped. Without a colon, or without digits around it, there is no result.
    const Case cases[] = {
        {SONGFORMAT_CDA, "CDA=0:4", true, 0, 4},   {SONGFORMAT_CDA, "CDA=2: 11", true, 2, 11},
        {SONGFORMAT_CDA, "CDA=0", false, -7, -7},  {SONGFORMAT_CDA, "CDA=1234", false, -7, -7},
        {SONGFORMAT_CDA, "CDA=:::", false, -7, -7}, {SONGFORMAT_MP3, "CDA=0:4", false, -7, -7},
    };
    for (const Case& c : cases) {
        CSong song;
        LoadSong(song, c.format, c.path);
        // -7 occurs in no path, so finding it afterwards proves that a failed call left both
        // outputs untouched.
        int32_t drive = -7;
        int32_t track = -7;
        EXPECT_EQ(song.GetCDTrackInfo(drive, track), c.result) << c.path;
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(track, c.track) << c.path;
    }
    // The same path succeeds above for a loaded entry, so only the missing loaded state can make
    // this call fail.
    CSong unloaded;
    unloaded.m_nFormat = SONGFORMAT_CDA;
    unloaded.m_strPath = "CDA=0:4";
    int32_t drive = -7;
    int32_t track = -7;
    EXPECT_FALSE(unloaded.GetCDTrackInfo(drive, track));
}

}  // namespace
