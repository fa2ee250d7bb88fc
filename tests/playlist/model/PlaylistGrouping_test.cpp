/*
 * Checks how the list is sorted into groups under head rows, and how it stays so when songs
 * change. Songs are added through the fixture and arranged by a formatter; then a tag or flag is
 * changed, UpdateGrouping or a favourite switch puts the song in place, and the row texts are
 * compared, heads in brackets. Arranging runs as a task, so a test that starts it directly waits
 * for the task to be idle before it reads rows.
 */
#include "playlist/model/Playlist.h"

#include <gtest/gtest.h>

#include "tests/playlist/PlaylistGroupingFixture.h"

namespace {

using quorix::test::HoldsInvariants;
using Rows = std::vector<std::string>;

class Grouping : public quorix::test::GroupingFixture {
protected:
    // Searches the rows from the top and returns the first with this title, or null. The callers
    // use the result unchecked, so the title must be in the list.
    CSong* Titled(const char* title)
    {
        for (int32_t row = 0; row < playlist.GetSongCount(); ++row) {
            if (playlist.GetSongAt(row)->m_strTitle == title)
                return playlist.GetSongAt(row);
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(Grouping, ArrangeByFormatterSortsGroupsAndPutsMiscLast)
{
    Add({.id = 1, .title = "b", .artist = "Zed"});
    Add({.id = 2, .title = "untagged"});
    Add({.id = 3, .title = "a", .artist = "alpha"});
    Add({.id = 4, .title = "C", .artist = "Zed"});
    Add({.id = 5, .title = "a", .artist = "Zed"});
    Add({.id = 6, .title = "x", .artist = "misc"});
    GroupByArtist();
    // Neither groups nor titles sort by plain byte order: alpha comes before Zed and C after b.
    // The untagged song and the one whose artist is "misc" share one group, which stands last
    // although m comes before Z.
    EXPECT_EQ(RowTexts(), (Rows{"[alpha]", "a", "[Zed]", "a", "b", "C", "[misc]", "untagged", "x"}));
    EXPECT_STREQ(playlist.FindGroupHead("Zed")->m_strArtist, "Zed");
    // The head carries the summed length of its three members, 3 x 60 seconds.
    EXPECT_FLOAT_EQ(playlist.FindGroupHead("Zed")->m_fLength, 180.0f);
    EXPECT_STREQ(playlist.GetGroupTitleFormat(), "%artist");
    EXPECT_TRUE(playlist.IsModified());
    // Arranging must give back the access it takes and pair its input lock with one unlock, or the
    // list would stay blocked afterwards.
    EXPECT_TRUE(playlist.HasAccess(PLAYLIST_ACCESS_ALL));
    EXPECT_EQ(services.Calls("input-lock").size(), 1u);
    EXPECT_EQ(services.Calls("input-unlock").size(), 1u);
    EXPECT_EQ(services.Calls("restore-state").size(), 1u);
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Grouping, GroupsDifferingInCaseStayApartEachUnderItsHead)
{
    // The two spellings are added in turn, so the sort has to gather each into one block of its
    // own.
    Add({.id = 1, .title = "z", .artist = "abc"});
    Add({.id = 2, .title = "a", .artist = "ABC"});
    Add({.id = 3, .title = "m", .artist = "abc"});
    Add({.id = 4, .title = "b", .artist = "ABC"});
    GroupByArtist();
    EXPECT_EQ(RowTexts(), (Rows{"[ABC]", "a", "b", "[abc]", "m", "z"}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Grouping, AppendingToAnEmptyGroupedListCreatesMisc)
{
    Add({.id = 1, .title = "a", .artist = "A"});
    GroupByArtist();
    // Emptying the list drops the heads but leaves grouping on, so the next song needs a head made
    // for it.
    playlist.RemoveAllSongs();
    Add({.id = 2, .title = "new"});
    EXPECT_EQ(RowTexts(), (Rows{"[misc]", "new"}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Grouping, ASongWhoseGroupChangesGetsANewHeadInItsSortedPlace)
{
    Add({.id = 1, .title = "a1", .artist = "Alpha"});
    Add({.id = 2, .title = "m1"});
    Add({.id = 3, .title = "m2"});
    GroupByArtist();
    CSong* song = Titled("m1");
    song->m_strArtist = "beta";
    // No head for beta exists yet. One is made and placed between Alpha and misc, which stays
    // last.
    playlist.UpdateGrouping(song, true, false, ACCESS_ID_NONE);
    EXPECT_EQ(RowTexts(), (Rows{"[Alpha]", "a1", "[beta]", "m1", "[misc]", "m2"}));
    EXPECT_STREQ(playlist.FindGroupHead("beta")->m_strArtist, "beta");
    EXPECT_TRUE(HoldsInvariants(playlist));

    // The last song leaving a group takes its head along.
    song = Titled("m2");
    song->m_strArtist = "Alpha";
    playlist.UpdateGrouping(song, true, true, ACCESS_ID_NONE);
    EXPECT_EQ(RowTexts(), (Rows{"[Alpha]", "a1", "m2", "[beta]", "m1"}));
    EXPECT_EQ(playlist.FindGroupHead("misc"), nullptr);
    // The third argument of UpdateGrouping was true here, so the cursor follows the song to its
    // new row: head 0, a1 1, m2 2.
    EXPECT_EQ(services.Calls("cursel").back(), "cursel 2");
    EXPECT_TRUE(HoldsInvariants(playlist));

    song = Titled("a1");
    song->m_strArtist = "Zulu";
    playlist.UpdateGrouping(song, true, false, ACCESS_ID_NONE);
    song = Titled("m1");
    // This artist text counts as no artist. The song goes to misc, whose head is made anew at the
    // end, after Zulu, and the beta head goes with its last song.
    song->m_strArtist = "<?>";
    playlist.UpdateGrouping(song, true, false, ACCESS_ID_NONE);
    EXPECT_EQ(RowTexts(), (Rows{"[Alpha]", "m2", "[Zulu]", "a1", "[misc]", "m1"}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Grouping, ASongOfTheSameGroupOnlyMovesWhenItsOwnPlaceChanged)
{
    for (const char* title : {"b", "d", "f"})
        Add({.id = static_cast<DWORD>(title[0]), .title = title, .artist = "A"});
    GroupByArtist();
    CSong* song = Titled("d");
    song->m_strTitle = "e";
    // Writing m_strTitle directly leaves the list title as it was, so it is rebuilt before the
    // song is placed again.
    song->RebuildListTitle();
    services.ClearCalls();
    playlist.UpdateGrouping(song, true, true, ACCESS_ID_NONE);
    EXPECT_EQ(RowTexts(), (Rows{"[A]", "b", "e", "f"}));
    // "e" still fits between b and f, so the row stays and the cursor is left alone. With "g" the
    // song passes f and lands on row 3.
    EXPECT_TRUE(services.Calls("cursel").empty());

    song->m_strTitle = "g";
    song->RebuildListTitle();
    playlist.UpdateGrouping(song, true, true, ACCESS_ID_NONE);
    EXPECT_EQ(RowTexts(), (Rows{"[A]", "b", "f", "g"}));
    EXPECT_EQ(services.Calls("cursel"), (std::vector<std::string>{"cursel 3"}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Grouping, FavouriteSwitchRegroupsByAFormatThatNamesIt)
{
    Add({.id = 1, .title = "a"});
    Add({.id = 2, .title = "b"});
    SetFormatter(2, "%favorite", "%title");
    playlist.Arrange_Sort(2);
    // The rows may be read only once the arranging task is done.
    ASSERT_TRUE(task.WaitIdle(playlist));
    EXPECT_EQ(RowTexts(), (Rows{"[false]", "a", "b"}));
    // The group format names the favourite mark, so the switch changes the song's group text from
    // false to true and moves it under a new head. Resetting the favourites moves it back and the
    // [true] head goes.
    playlist.Favorite_Switch(playlist.GetSongByID(1), true, ACCESS_ID_NONE);
    EXPECT_EQ(RowTexts(), (Rows{"[false]", "b", "[true]", "a"}));
    playlist.Favorite_ResetAll();
    EXPECT_EQ(RowTexts(), (Rows{"[false]", "a", "b"}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Grouping, RefusalsOfArrangeRequests)
{
    playlist.Arrange(ARRANGE_KEY_PATH);
    EXPECT_TRUE(services.Calls("").empty());  // an empty list: nothing at all
    Add({.id = 1, .title = "a"});
    services.ClearCalls();

    // Each refusal gets a single cause, taken back before the next request, so the recorded
    // messages match the requests one for one.
    services.queueCount = 1;
    playlist.Arrange(ARRANGE_KEY_PATH);
    services.queueCount = 0;
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, false, ACCESS_ID_NONE);
    playlist.Arrange_Sort(1);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
    // No formatter was set under 42, which counts as missing. Number 3 exists, but its empty
    // second format makes it invalid.
    playlist.Arrange_Sort(42);
    SetFormatter(3, "%artist", "");
    playlist.Arrange_Sort(3);
    EXPECT_EQ(services.Calls(""),
              (std::vector<std::string>{
                  "warning: Arranging is not possible while songs or lists are in loading process! Try again later "
                  "when loading is done.",
                  "warning: Arranging is not possible while playlist is locked by other processes! Try again later.",
                  "error: Formater is missing!", "error: Formater seems to be invalid!"}));
    // A refusal must leave the state idle, or the next request would be turned away as well.
    EXPECT_EQ(playlist.GetArrangeState(), ARRANGE_STATE_IDLE);
    // The next request is not refused.
    playlist.Arrange(ARRANGE_KEY_PATH);
    ASSERT_TRUE(task.WaitIdle(playlist));
    EXPECT_EQ(services.Calls("warning").size(), 2u);
    EXPECT_EQ(playlist.GetArrangeKey(), ARRANGE_KEY_PATH);
}
