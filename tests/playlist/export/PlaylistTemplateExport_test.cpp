/*
 * Runs the playlist template exports against small templates on disk and compares the written file
 * byte for byte. MakeTemplate puts the part files under Home() and returns the ExportTemplate
 * naming their folder, AddSong fills the song list, and the export joins both into one output
 * file. The expected strings spell time units as bracketed keys such as <Minute:Plural>, whose
 * brackets are encoded like those in a song title.
 */
#include "playlist/export/PlaylistTemplateExport.h"
#include "playlist/export/TemplateMgr.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/playlist/PlaylistTestSongs.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::TestSongs;
using quorix::test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// Writes all five part files anew on each call, so a test that wants one missing has to delete it
// after this call. strFolder is relative to the templates folder under Home().
ExportTemplate MakeTemplate(bool html)
{
    const fs::path folder = Home() / "templates" / "playlist_test";
    fs::create_directories(folder);
    WriteBytes(folder / "playlist.template_listing_body.htm",
               "<n=%PLAYLIST_COUNT t=%PLAYLIST_TIME>%PLAYLIST_ENTRIES</%PLAYLIST_COUNT>");
    WriteBytes(folder / "playlist.template_listing_entry.htm", "[%SONG_INDEX %SONG_TITLE %SONG_TIME]");
    WriteBytes(folder / "playlist.template_grouping_body.htm", "(%PLAYLIST_COUNT)%PLAYLIST_GROUPS");
    WriteBytes(folder / "playlist.template_grouping_group_body.htm",
               "{%GROUP_TITLE %GROUP_SONG_COUNT %GROUP_TIME:%GROUP_MEMBERS}");
    WriteBytes(folder / "playlist.template_grouping_group_member.htm", "<%SONG_TITLE/%SONG_TIME>");
    ExportTemplate result;
    result.strFolder = "playlist_test";
    result.strExtension = "htm";
    result.bHTML = html;
    return result;
}

// The grouped title gets a prefix so that the output shows which of the two titles an export took.
// The length text stays 00:01 whatever seconds says: entries print the text, totals add up the
// seconds. With a null head the song joins no group.
CSong* AddSong(TestSongs& songs, CSong* head, const char* title, float seconds)
{
    CSong* song = songs.Add("/m.mp3", title, seconds);
    song->m_strGroupedTitle = CString("part ") + title;
    song->m_strLength = "00:01";
    if (head)
        head->AddGroupMember(song);
    return song;
}

}  // namespace

TEST(PlaylistTemplateExport, ListingCountsSongsAndEscapes)
{
    FakeRuntimeServices runtime;
    TestSongs songs;
    AddSong(songs, nullptr, "a<b", 60.0f);
    // A head between songs must neither be counted nor use up an index: the listing shows n=3 and
    // the numbers 1, 2, 3.
    songs.AddGroupHead("G");
    // The fraction of the total is cut, not rounded: 121.9 seconds print as 2:01, not 2:02.
    AddSong(songs, nullptr, "c", 61.9f);
    AddSong(songs, nullptr, "d", -1.0f);
    const CString output = (Home() / "out.htm").c_str();

    CString error;
    ASSERT_TRUE(ExportTemplateListing(output, songs.entries, MakeTemplate(true), error)) << error.GetString();
    // 60 + 61.9 = 121.9 seconds: a length not known counts nothing.
    // Values are encoded, the template's own text is not.
    EXPECT_EQ(ReadBytes(output.str()), "<n=3 t=2:01&nbsp;&lt;Minute:Plural&gt;>[1 a&lt;b 00:01][2 c 00:01][3 d 00:01]</3>");
    ASSERT_TRUE(ExportTemplateListing(output, songs.entries, MakeTemplate(false), error));
    EXPECT_EQ(ReadBytes(output.str()), "<n=3 t=2:01 <Minute:Plural>>[1 a<b 00:01][2 c 00:01][3 d 00:01]</3>");
}

TEST(PlaylistTemplateExport, GroupingKeepsListOrder)
{
    FakeRuntimeServices runtime;
    TestSongs songs;
    // Counts towards the (4) at the top but gets no group block.
    AddSong(songs, nullptr, "loose", 5.0f);
    CSong* first = songs.AddGroupHead("One");
    AddSong(songs, first, "a", 1.0f);
    AddSong(songs, first, "b", 1.0f);
    CSong* second = songs.AddGroupHead("Two");
    AddSong(songs, second, "c", 1.0f);
    const CString output = (Home() / "grouped.htm").c_str();

    CString error;
    ASSERT_TRUE(ExportTemplateGrouping(output, songs.entries, MakeTemplate(false), error)) << error.GetString();
    EXPECT_EQ(ReadBytes(output.str()), "(4){One 2 2 <Second:Plural>:<part a/00:01><part b/00:01>}{Two 1 1 <Second:Singular>:<part c/00:01>}");
}

TEST(PlaylistTemplateExport, FailuresLeaveNoOutput)
{
    FakeRuntimeServices runtime;
    TestSongs none;
    CString error;
    const CString output = (Home() / "x.htm").c_str();
    EXPECT_FALSE(ExportTemplateListing(output, none.entries, MakeTemplate(true), error));
    EXPECT_EQ(error, "No songs to save");

    TestSongs songs;
    songs.Add("/a.mp3", "a", 1.0f);
    ExportTemplate broken = MakeTemplate(true);
    // The song is in no group, yet the missing member part still fails the export.
    fs::remove(Home() / "templates" / "playlist_test" / "playlist.template_grouping_group_member.htm");
    EXPECT_FALSE(ExportTemplateGrouping(output, songs.entries, broken, error));
    EXPECT_EQ(error, "Failed to open template: templates/playlist_test/playlist.template_grouping_group_member.htm");
    EXPECT_FALSE(fs::exists(output.str()));

    // The listing does not need the removed grouping part, so it gets as far as the output file,
    // whose folder does not exist.
    EXPECT_FALSE(ExportTemplateListing((Home() / "no" / "x.htm").c_str(), songs.entries, broken, error));
    EXPECT_EQ(error, "Failed to open outputfile: " + CString((Home() / "no" / "x.htm").c_str()) +
                         " because the system could not save it (No such file or directory)");
}
