/*
 * Checks the three titles a song carries, for the list, the grouped list and the splash, after
 * they are rebuilt from its format, tags, path and group. Each test sets format strings or the
 * grouping mode in the fake services, loads a song, calls RebuildListTitle or RebuildSplashTitle
 * and compares the results. The services also count change notices, one for each rebuild.
 */
#include <gtest/gtest.h>

#include "audio/Song.h"
#include "audio/titles/TitleFormat.h"
#include "tests/audio/AudioTestServices.h"

namespace {

using quorix::test::LoadSong;
using quorix::test::SetTags;

struct Titles {
    const char* list;
    const char* grouped;
    const char* splash;
};

void ExpectTitles(const CSong& song, const Titles& titles)
{
    EXPECT_STREQ(song.m_strListTitle, titles.list);
    EXPECT_STREQ(song.m_strGroupedTitle, titles.grouped);
    EXPECT_STREQ(song.m_strSplashTitle, titles.splash);
}

class ListTitle : public testing::Test {
protected:
    // Each test gets a new fixture, so settings and the notice count start afresh.
    quorix::test::FakeAudioServices services;
};

TEST_F(ListTitle, TaggedFormatsUseTheListingAndSplashFormats)
{
    services.SetSetting(services.SPLASH_FORMAT, "$upper(%title)");
    for (const signed char format : {SONGFORMAT_MP3, SONGFORMAT_OGG, SONGFORMAT_FLAC}) {
        CSong song;
        LoadSong(song, format, "/music/a song.x");
        SetTags(song, {.title = "Title", .artist = "Artist"});
        song.RebuildListTitle();
        // The grouped title stays empty here; GroupedTitles below sets services.grouped to 1 to
        // get one.
        ExpectTitles(song, {"Artist - Title", "", "TITLE"});
    }
    // One notice per song, although each rebuild sets both the list and the splash title.
    EXPECT_EQ(services.titlesChanged, 3);
}

TEST_F(ListTitle, UntaggedSongsFallBackToTheFileTitle)
{
    CSong song;
    LoadSong(song, SONGFORMAT_MP3, "/music/a song.mp3");
    song.RebuildListTitle();
    ExpectTitles(song, {"a song", "", "a song"});
}

TEST_F(ListTitle, OtherFormatsAlwaysShowTheFileTitle)
{
    for (const signed char format : {SONGFORMAT_MP2, SONGFORMAT_MP1, SONGFORMAT_WAV, SONGFORMAT_WMA,
             SONGFORMAT_MODULE, SONGFORMAT_NONE}) {
        CSong song;
        // The path ends in .wav for each format in the list, so the song's format decides and not
        // the extension.
        LoadSong(song, format, "/music/tune.wav");
        SetTags(song, {.title = "Title", .artist = "Artist"});
        song.RebuildListTitle();
        ExpectTitles(song, {"tune", "tune", "tune"});
    }
}

TEST_F(ListTitle, CDTracksAreNumberedFromOne)
{
    CSong song;
    LoadSong(song, SONGFORMAT_CDA, "CDA=0:6");
    song.RebuildListTitle();
    // Both numbers in the path count from zero and are shown one higher, the track with two
    // digits: 0:6 gives [1] and 07.
    ExpectTitles(song, {"CDA[1] Track 07", "CDA[1] Track 07", "CDA[1] Track 07"});
    song.m_strPath = "CDA=1:12";
    // For a CD track the splash rebuild renews all three titles, unlike for the tagged song in the
    // last test.
    song.RebuildSplashTitle();
    ExpectTitles(song, {"CDA[2] Track 13", "CDA[2] Track 13", "CDA[2] Track 13"});
}

TEST_F(ListTitle, GroupHeadsAndInternetEntries)
{
    CSong head;
    head.SetGroupHead("Artist - Album");
    head.RebuildListTitle();
    ExpectTitles(head, {"[GroupHead]", "Artist - Album", ""});

    CSong entry;
    LoadSong(entry, SONGFORMAT_INTERNET, "http://example.org/list");
    entry.m_strListTitle = "given";
    entry.RebuildListTitle();
    entry.RebuildSplashTitle();
    ExpectTitles(entry, {"given", "", ""});
    // One for the head and two for the entry, whose titles did not change.
    EXPECT_EQ(services.titlesChanged, 3);
}

TEST_F(ListTitle, GroupedTitles)
{
    services.grouped = 1;
    CSong head;
    head.SetGroupHead("Artist - Album");
    CSong song;
    LoadSong(song, SONGFORMAT_MP3, "/music/01 x.mp3");
    SetTags(song, {.title = "Title", .artist = "Artist", .album = "Album", .track = "1/9"});
    head.AddGroupMember(&song);
    song.RebuildListTitle();
    // The grouped title takes the track number without its total: "1/9" gives 1.
    ExpectTitles(song, {"Artist - Title", "1 - Title", "Artist - Title"});

    // In the "misc" group, or without any group value, the listing format holds.
    CSong misc;
    misc.SetGroupHead("misc");
    // The song joins a second group, and its titles now follow that one, though its album tag is
    // unchanged.
    misc.AddGroupMember(&song);
    song.RebuildListTitle();
    EXPECT_STREQ(song.m_strGroupedTitle, "Artist - Title");

    CSong loose;
    LoadSong(loose, SONGFORMAT_OGG, "/music/loose.ogg");
    SetTags(loose, {.title = "Loose", .track = "2"});
    loose.RebuildListTitle();
    // A missing artist shows as <?>.
    EXPECT_STREQ(loose.m_strGroupedTitle, "<?> - Loose");

    services.grouped = 2;
    loose.RebuildListTitle();
    // Mode 2 also clears the title left from mode 1.
    EXPECT_STREQ(loose.m_strGroupedTitle, "");
}

TEST_F(ListTitle, BrokenFormatsShowTheirErrorText)
{
    services.SetSetting(services.LISTING_FORMAT, "Hello");
    CSong song;
    LoadSong(song, SONGFORMAT_FLAC, "/music/a.flac");
    song.RebuildListTitle();
    EXPECT_STREQ(song.m_strListTitle, TITLEFORMAT_ERROR_NOFIELDS);
}

TEST_F(ListTitle, SplashRebuildTouchesOnlyTheSplashTitle)
{
    services.SetSetting(services.SPLASH_FORMAT, "%title!");
    CSong song;
    LoadSong(song, SONGFORMAT_MP3, "/music/a.mp3");
    SetTags(song, {.title = "T"});
    // A marker that RebuildListTitle would replace, so it shows that the splash rebuild left the
    // list title alone.
    song.m_strListTitle = "list";
    song.RebuildSplashTitle();
    ExpectTitles(song, {"list", "", "T!"});

    CSong wav;
    LoadSong(wav, SONGFORMAT_WAV, "/music/w.wav");
    wav.RebuildSplashTitle();
    ExpectTitles(wav, {"w", "w", "w"});
    EXPECT_EQ(services.titlesChanged, 2);
}

}  // namespace
