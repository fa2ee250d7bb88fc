/*
 * Checks how paths, URLs and CD track texts are told apart as audio streams, modules, playlists or
 * radio stations, and which of them count as supported input.
 */
#include "runtime/text/InputKind.h"

#include "tests/TestHome.h"

#include <gtest/gtest.h>

TEST(InputKind, FileKindsByExtension)
{
    // Letter case is ignored. The extension must follow a non-empty name in the last part of the
    // path, so .it alone and the dot in the folder music.mp3 match nothing.
    const struct {
        const char* path;
        bool stream, module, playlist;
    } cases[] = {
        {"/music/a.mp3", true, false, false},
        {"/music/A.MP3", true, false, false},
        {"/music/a.mp", false, false, false},
        {"/music/a.flac", true, false, false},
        {"/music/a.FLA", true, false, false},
        {"/music/tune.xm", false, true, false},
        {"/music/list.M3U", false, false, true},
        {"a.it", false, true, false},
        {".it", false, false, false},
        {"/music.mp3/readme", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStreamFile(c.path), c.stream) << c.path;
        EXPECT_EQ(IsModuleFile(c.path), c.module) << c.path;
        EXPECT_EQ(IsPlaylistFile(c.path), c.playlist) << c.path;
    }
}

TEST(InputKind, UrlForms)
{
    // A radio address needs http or icy and a written port from 1 to 65535. On such a port an
    // audio file is no longer radio, but a playlist counts as both. A host name that ends in .pls,
    // with no path after it, is not a playlist.
    const struct {
        const char* url;
        bool remoteAudio, radio, remotePlaylist;
    } cases[] = {
        {"http://radio.example:8000/", false, true, false},
        {"http://radio.example/", false, false, false},
        {"http://radio.example:0/", false, false, false},
        {"http://radio.example:65536/", false, false, false},
        {"http://radio.example:65535", false, true, false},
        {"icy://radio.example:8000/live", false, true, false},
        {"ftp://radio.example:8000/", false, false, false},
        {"http://radio.example:8000/song.mp3", true, false, false},
        {"FTP://files.example/tune.mod", true, false, false},
        {"http://x.example/list.pls", false, false, true},
        {"http://x.example:8000/list.m3u", false, true, true},
        {"http://a.pls", false, false, false},
        {"http:/", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRemoteAudioUrl(c.url), c.remoteAudio) << c.url;
        EXPECT_EQ(IsRadioStreamUrl(c.url), c.radio) << c.url;
        EXPECT_EQ(IsRemotePlaylistUrl(c.url), c.remotePlaylist) << c.url;
    }
}

TEST(InputKind, CdTracks)
{
    EXPECT_TRUE(IsCDTrack("CDA=1:4"));
    EXPECT_TRUE(IsCDTrack("cda=0:12"));
    EXPECT_FALSE(IsCDTrack("CDA=1:"));
    EXPECT_FALSE(IsCDTrack("/cd/Track07.cda"));
    // The number after the colon goes into the bits from 16 up, the one before it into the low 16:
    // 1:4 gives 4 * 65536 + 1 = 262145. Text in another form gives -1.
    EXPECT_EQ(ParseCDTrack("CDA=1:4"), (4 << 16) | 1);
    EXPECT_EQ(ParseCDTrack("CDA=2:11"), (11 << 16) | 2);
    EXPECT_EQ(ParseCDTrack("CDA=123"), -1);
    EXPECT_EQ(ParseCDTrack("song.mp3"), -1);
}

TEST(InputKind, SupportedInputs)
{
    EXPECT_TRUE(IsSupportedInput("/music/a.ogg"));
    EXPECT_TRUE(IsSupportedInput("CDA=0:0"));
    EXPECT_TRUE(IsSupportedInput("http://radio.example:8000/"));
    EXPECT_TRUE(IsSupportedInput("/lists/a.xpl"));
    // A directory is accepted too, here the test home.
    EXPECT_TRUE(IsSupportedInput(quorix::test::Home().c_str()));
    EXPECT_FALSE(IsSupportedInput("http://x.example/page.html"));
    EXPECT_FALSE(IsSupportedInput("/music/cover.jpg"));
}
