/*
 * Checks the list itself: appending and looking up songs, removing them singly or in bulk,
 * deleting their files, and its access rules between threads. After a change the tests compare
 * rows, shuffle pool, favourites, selection and total length, which have to agree, and read from
 * the fake services' record what the player was told. Songs made without a length count 60
 * seconds, which the expected totals rest on.
 */
#include "playlist/model/Playlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <thread>

#include "tests/ReadOnlyFolder.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"
#include "tests/playlist/PlaylistTestServices.h"

namespace {

using quorix::test::AppendNumbered;
using quorix::test::HoldsInvariants;
using quorix::test::MakeSong;
using quorix::test::RowIDs;

// The fake services record a message with its kind in front, so the text must match to the letter.
constexpr const char* LOCKED_REMOVE =
    "warning: Removing songs is not possible while playlist is locked by other processes! Try again later.";

class PlaylistTest : public testing::Test {
protected:
    CPlaylist playlist;
    quorix::test::FakePlaylistServices services{playlist};

    // Access is restored first because RemoveAllSongs is refused without it, and a test may end
    // with a flag still cleared.
    ~PlaylistTest() override
    {
        playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
        playlist.RemoveAllSongs();
    }
};

}  // namespace

TEST_F(PlaylistTest, AppendKeepsRowsIdsPoolFavouritesAndLength)
{
    AppendNumbered(playlist, 3);
    CSong* favorite = MakeSong({.id = 4, .title = "fav", .length = 10.0f});
    favorite->m_nFlags |= SONGFLAG_FAVORITE;
    playlist.AppendSong(favorite, true, true, true, ACCESS_ID_NONE);
    CSong* drawn = MakeSong({.id = 5, .title = "drawn"});
    // A song marked as already drawn joins the list but not the pool, so five songs give a pool of
    // four.
    drawn->m_nFlags |= SONGFLAG_SHUFFLED;
    playlist.AppendSong(drawn, true, true, true, ACCESS_ID_NONE);

    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{1, 2, 3, 4, 5}));
    EXPECT_EQ(playlist.GetSongIDCount(), 5);
    EXPECT_EQ(playlist.GetShufflePoolCount(), 4);
    EXPECT_EQ(playlist.GetShufflePoolAt(0), favorite);
    EXPECT_EQ(playlist.GetFavoritesInPool(), 1);
    EXPECT_EQ(playlist.GetFavoriteCount(), 1);
    // Four songs of 60 seconds and one of 10.
    EXPECT_FLOAT_EQ(playlist.GetTotalLength(), 250.0f);
    EXPECT_EQ(services.Calls("favorites-only").size(), 1u);
    EXPECT_TRUE(playlist.IsModified());
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(PlaylistTest, LookUps)
{
    AppendNumbered(playlist, 3);
    EXPECT_EQ(playlist.GetSongAt(-1), nullptr);
    EXPECT_EQ(playlist.GetSongAt(3), nullptr);
    EXPECT_EQ(playlist.GetSongAfter(playlist.GetSongAt(2)), nullptr);
    EXPECT_EQ(playlist.GetSongAfter(nullptr), nullptr);
    EXPECT_EQ(playlist.GetSongAfter(playlist.GetSongAt(0)), playlist.GetSongAt(1));
    EXPECT_EQ(playlist.GetSongByID(2), playlist.GetSongAt(1));
    EXPECT_EQ(playlist.GetSongByID(9), nullptr);
    EXPECT_EQ(playlist.GetActiveSongIndex(), -1);
    playlist.GetSongAt(1)->m_nFlags |= SONGFLAG_ACTIVE;
    EXPECT_EQ(playlist.GetActiveSongIndex(), 1);
}

TEST_F(PlaylistTest, RemovingASongTellsThePlayerAndRenumbers)
{
    AppendNumbered(playlist, 4);
    playlist.Favorite_Switch(playlist.GetSongByID(2), false, ACCESS_ID_NONE);
    services.playingSongID = 2;
    services.playAsNextSongID = 2;
    // The switch above has itself reported to the services, so the record is cleared to count the
    // calls of the removal alone.
    services.ClearCalls();

    EXPECT_EQ(playlist.RemoveSongAt(1, true, true, ACCESS_ID_NONE, false, false), 1);
    EXPECT_EQ(services.Calls("stop 2").size(), 1u);
    EXPECT_EQ(services.Calls("history-remove 2").size(), 1u);
    EXPECT_EQ(services.Calls("favorites-only").size(), 1u);
    // The song was queued to play next; its removal must clear that, or the player would look for
    // a song that is gone.
    EXPECT_EQ(services.playAsNextSongID, -1);
    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{1, 3, 4}));
    EXPECT_EQ(playlist.GetFavoriteCount(), 0);
    EXPECT_FLOAT_EQ(playlist.GetTotalLength(), 180.0f);
    EXPECT_TRUE(HoldsInvariants(playlist));

    // Three songs are left, so row 3 is just past the end. Rows outside the list remove nothing
    // and return 0.
    EXPECT_EQ(playlist.RemoveSongAt(3, true, true, ACCESS_ID_NONE, false, false), 0);
    EXPECT_EQ(playlist.RemoveSongAt(-1, true, true, ACCESS_ID_NONE, false, false), 0);
}

TEST_F(PlaylistTest, RemovingTheLastMemberRemovesItsHeadAndAHeadWithMembersStays)
{
    CSong* head = new CSong;
    head->SetGroupHead("A");
    playlist.AppendSong(head, false, false, false, ACCESS_ID_NONE);
    CSong* song = MakeSong({.id = 1, .title = "one"});
    head->AddGroupMember(song);
    playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);

    // A head with members cannot be removed by its own row, which would leave its songs without a
    // group.
    EXPECT_EQ(playlist.RemoveSongAt(0, true, true, ACCESS_ID_NONE, false, false), 0);
    EXPECT_EQ(playlist.GetSongCount(), 2);
    EXPECT_EQ(song->m_pGroupHead, head);

    // The result counts rows, not songs: the last member and the head that goes with it.
    EXPECT_EQ(playlist.RemoveSongAt(1, true, true, ACCESS_ID_NONE, false, false), 2);
    EXPECT_TRUE(playlist.IsEmpty());
    EXPECT_EQ(playlist.FindGroupHead("A"), nullptr);
}

TEST_F(PlaylistTest, ARemovedRowLeavesTheSelectionAndRemoveAllClearsIt)
{
    AppendNumbered(playlist, 5);
    for (const int32_t row : {1, 2, 4})
        playlist.Select_Add(row, 2);
    EXPECT_FLOAT_EQ(playlist.GetSelectedLength(), 180.0f);
    // Row 2 leaves the selection and row 4 becomes 3, still song 5. The selected length falls from
    // 180 to 120 seconds.
    playlist.RemoveSongAt(2, false, false, ACCESS_ID_NONE, false, false);
    EXPECT_EQ(playlist.GetSelectionCount(), 2);
    EXPECT_EQ(playlist.GetSelectedAt(0), 1);
    EXPECT_EQ(playlist.GetSelectedAt(1), 3);
    EXPECT_EQ(playlist.GetSongAt(3)->m_nSongID, 5u);
    EXPECT_FLOAT_EQ(playlist.GetSelectedLength(), 120.0f);

    playlist.RemoveAllSongs();
    EXPECT_EQ(playlist.GetSelectionCount(), 0);
    EXPECT_FLOAT_EQ(playlist.GetSelectedLength(), 0.0f);
    EXPECT_FLOAT_EQ(playlist.GetTotalLength(), 0.0f);
    EXPECT_EQ(playlist.GetShufflePoolCount(), 0);
    EXPECT_EQ(services.Calls("histories-reset").size(), 1u);
    EXPECT_EQ(playlist.Select_Move(-1), -1);
}

TEST_F(PlaylistTest, RemovingWithoutWriteAccessIsRefusedUnlessForced)
{
    AppendNumbered(playlist, 2);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_WRITE, false, ACCESS_ID_NONE);
    EXPECT_EQ(playlist.RemoveSongAt(0, true, true, ACCESS_ID_NONE, false, false), 0);
    playlist.RemoveAllSongs();
    // Both refusals warn and change nothing. The last argument of RemoveSongAt forces the removal
    // past the missing access.
    EXPECT_EQ(services.Calls("warning").size(), 2u);
    EXPECT_EQ(services.Calls("warning")[0], LOCKED_REMOVE);
    EXPECT_EQ(playlist.GetSongCount(), 2);
    EXPECT_EQ(playlist.RemoveSongAt(0, true, true, ACCESS_ID_NONE, false, true), 1);
}

// A song whose file is to be deleted leaves the list only when the file
// went to the trash (or was gone already); one that stays on disk keeps its
// song, with the reason: no audio file, or the system's refusal.
TEST_F(PlaylistTest, DeletingAFileTrashesOnlyRegularAudioFilesAndKeepsTheSongsOfThoseThatStay)
{
    namespace fs = std::filesystem;
    // The trash of the test's own.
    setenv("XDG_DATA_HOME", (quorix::test::Home() / "data").c_str(), 1);
    const fs::path music = quorix::test::Home() / "music";
    // A folder with an audio file's name, to show that the extension alone does not make something
    // a file to delete.
    fs::create_directories(music / "folder.mp3");
    fs::create_directories(music / "locked");
    quorix::test::WriteBytes(music / "song.mp3", "ID3");
    quorix::test::WriteBytes(music / "notes.txt", "keep me");
    quorix::test::WriteBytes(music / "quorix.cfg", "keep me too");
    quorix::test::WriteBytes(music / "locked/song.mp3", "ID3");
    // Made after the song file is written, since nothing can be written there once the folder is
    // locked.
    const quorix::test::ReadOnlyFolder locked(music / "locked");
    struct Case {
        fs::path path;
        std::string why;  // empty: the song goes
        bool onDisk;
    };
    // gone.mp3 is not created on disk, so its song goes without anything to trash.
    std::vector<Case> cases = {
        {music / "song.mp3", "", false},
        {music / "gone.mp3", "", false},
        {music / "notes.txt", "it is no audio file", true},
        {music / "quorix.cfg", "it is no audio file", true},
        {music / "folder.mp3", "it is no audio file", true},
    };
    // Where the folder can be made read-only for this user.
    if (locked.Holds())
        cases.push_back({music / "locked/song.mp3",
                         "the system could not remove it (" + std::system_category().message(locked.Refusal()) + ")",
                         true});
    DWORD id = 1;
    for (const auto& c : cases)
        playlist.AppendSong(MakeSong({.id = id++, .title = "x", .path = c.path.c_str()}), false, false, true,
                            ACCESS_ID_NONE);
    std::vector<int32_t> rows(cases.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::vector<UndeletedFile> undeleted;
    // Two songs go, song.mp3 and gone.mp3, with or without the case of the locked folder.
    EXPECT_EQ(playlist.RemoveSongsAt(rows, ACCESS_ID_NONE, true, &undeleted), 2);
    std::vector<CString> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs::exists(c.path), c.onDisk);
        if (c.why.empty())
            continue;
        kept.push_back(c.path.c_str());
        // Looked up by path, so the order of the reports does not matter.
        const auto it = std::find_if(undeleted.begin(), undeleted.end(),
                                     [&](const UndeletedFile& file) { return file.path == c.path.c_str(); });
        ASSERT_NE(it, undeleted.end());
        EXPECT_EQ(it->why, c.why);
    }
    // One report for each song kept, and none for the two that went.
    EXPECT_EQ(undeleted.size(), kept.size());
    std::vector<CString> rowsLeft;
    for (int32_t i = 0; i < playlist.GetSongCount(); ++i)
        rowsLeft.push_back(playlist.GetSongAt(i)->m_strPath);
    EXPECT_EQ(rowsLeft, kept);
    EXPECT_TRUE(HoldsInvariants(playlist));

    // One at a time, a song whose file stays is not removed either.
    EXPECT_EQ(playlist.RemoveSongAt(0, false, false, ACCESS_ID_NONE, true, false), 0);
    EXPECT_EQ(playlist.GetSongCount(), static_cast<int32_t>(kept.size()));
    EXPECT_TRUE(fs::exists(music / "notes.txt"));
    unsetenv("XDG_DATA_HOME");
}

TEST_F(PlaylistTest, GroupTableClampsDoneAndIgnoresOtherIndices)
{
    EXPECT_EQ(playlist.AddGroupRecord(10, 2), 0);
    EXPECT_EQ(playlist.AddGroupRecord(5, 1), 1);
    // The first value of a record is the upper limit of its field 0, so 12 becomes 10, while 3
    // under a limit of 5 is stored as it is.
    playlist.SetGroupField0(0, 12);
    playlist.SetGroupField0(1, 3);
    playlist.SetGroupField1(1, 7);
    // There is no record 2. Writing to it does nothing, and reading a missing record gives 0.
    playlist.SetGroupField0(2, 1);
    EXPECT_EQ(playlist.GetGroupCount(), 2);
    EXPECT_EQ(playlist.GetGroupField0(0), 10);
    EXPECT_EQ(playlist.GetGroupField2(0), 2);
    EXPECT_EQ(playlist.GetGroupField0(1), 3);
    EXPECT_EQ(playlist.GetGroupField1(1), 7);
    EXPECT_EQ(playlist.GetGroupField1(5), 0);
    playlist.ClearGroupTable();
    EXPECT_EQ(playlist.GetGroupCount(), 0);
}

TEST_F(PlaylistTest, AnotherThreadWaitsForTheAccessLock)
{
    AppendNumbered(playlist, 2);
    const ULONGLONG id = playlist.AcquireAccess("Test", ACCESS_ID_NONE);
    std::atomic<bool> appended{false};
    std::thread loader([&] {
        // Appends one song, with id 3, without the owner's id, so it has to wait for the lock.
        AppendNumbered(playlist, 1, 3);
        appended = true;
    });
    // Gives the loader time to get in if the lock failed to hold it. A slow start of the thread
    // cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(appended);
    EXPECT_EQ(playlist.GetSongCount(), 2);
    // The owner nests with its id meanwhile.
    playlist.RemoveSongAt(0, false, false, id, false, false);
    playlist.ReleaseAccess("Test", id);
    loader.join();
    // Song 1 went while the lock was held and song 3 came after its release.
    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{2, 3}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

// The player asks whether the list is empty and how many songs it holds, and
// the info box its length, without taking the lock, while the loading thread
// appends; the answers are the counts kept beside the list, never its
// containers in mid-change.
TEST_F(PlaylistTest, TheCountsAreReadWithoutTheLockWhileAnotherThreadAppends)
{
    AppendNumbered(playlist, 1);
    quorix::test::UnorderedPause appended;
    // Stops the loader inside its append, so the reads below fall in the middle of a change. The
    // new song is already counted by then, hence 2 songs and 120 seconds.
    services.onAppended = [&] { appended.Hold(); };
    std::thread loader([&] { playlist.AppendSong(MakeSong({.id = 2}), true, false, false, ACCESS_ID_NONE); });
    // Kept and asserted after the join: leaving the test with the thread still joinable would end
    // the whole program.
    const bool reached = appended.WaitReached();
    const bool empty = playlist.IsEmpty();
    const int32_t songs = playlist.GetSongIDCount();
    const float length = playlist.GetTotalLength();
    appended.Release();
    loader.join();
    ASSERT_TRUE(reached);
    EXPECT_FALSE(empty);
    EXPECT_EQ(songs, 2);
    EXPECT_FLOAT_EQ(length, 120.0f);
    // The hook refers to a local of this test and must be gone before the fixture empties the
    // list.
    services.onAppended = nullptr;
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(PlaylistTest, TitleRebuildsNeedPlayAccess)
{
    AppendNumbered(playlist, 2);
    playlist.GetSongAt(0)->m_strListTitle = "stale";
    playlist.SetAccessFlag(PLAYLIST_ACCESS_PLAY, false, ACCESS_ID_NONE);
    playlist.UpdateSongs_RebuildTitle();
    // Without play access the rebuild changes nothing, so the old text is still there.
    EXPECT_STREQ(playlist.GetSongAt(0)->m_strListTitle, "stale");
    playlist.SetAccessFlag(PLAYLIST_ACCESS_PLAY, true, ACCESS_ID_NONE);
    playlist.UpdateSongs_RebuildTitle();
    EXPECT_STRNE(playlist.GetSongAt(0)->m_strListTitle, "stale");
}

// Removing many rows in one pass leaves the list, its pool, favourites,
// groups and selection as removing them one by one does.
TEST_F(PlaylistTest, RemovingManyRowsAtOnceMatchesRemovingThemOneByOne)
{
    struct State {
        std::vector<DWORD> rows;
        int32_t pool, favoritesInPool, favorites, selected, heads;
        float length;
        // The lengths are whole numbers from 1 to 12, whose sums a float holds exactly, so
        // comparing them for equality is sound in whatever order they were added or taken off.
        bool operator==(const State&) const = default;
    };
    // The head takes row 0, so song ids equal row numbers. Songs 1 and 2 belong to the group, and
    // 3, 6, 9 and 12 are favourites.
    const auto build = [this] {
        CSong* head = new CSong;
        head->SetGroupHead("G");
        playlist.AppendSong(head, false, false, false, ACCESS_ID_NONE);
        for (DWORD id = 1; id <= 12; ++id) {
            CSong* song = MakeSong({.id = id, .title = "s", .length = static_cast<float>(id)});
            if (id <= 2)
                head->AddGroupMember(song);
            if (id % 3 == 0)
                song->m_nFlags |= SONGFLAG_FAVORITE;
            playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);
        }
        for (const int32_t row : {2, 5, 8, 12})
            playlist.Select_Add(row, 2);
    };
    const auto state = [this] {
        return State{RowIDs(playlist),          playlist.GetShufflePoolCount(), playlist.GetFavoritesInPool(),
                     playlist.GetFavoriteCount(), playlist.GetSelectionCount(),  playlist.FindGroupHead("G") ? 1 : 0,
                     playlist.GetTotalLength()};
    };
    // Rows 1 and 2 empty the group, whose head goes too; 99 is no row.
    const std::vector<int32_t> rows{1, 2, 3, 6, 9, 11, 99};

    build();
    int32_t removed = 0;
    // Earlier removals have moved the later rows up, so their number is taken off. Row 2 counts
    // twice because the head goes with it, and row 3 is therefore removed at 3 - 3 = 0.
    for (const int32_t row : rows)
        removed += playlist.RemoveSongAt(row - removed, false, false, ACCESS_ID_NONE, false, false);
    const State oneByOne = state();
    // The state holds just the number of selected rows, so the rows themselves are kept for
    // comparison.
    std::vector<int32_t> selection;
    for (int32_t i = 0; i < playlist.GetSelectionCount(); ++i)
        selection.push_back(playlist.GetSelectedAt(i));
    playlist.RemoveAllSongs();

    build();
    // Six songs and the head; 99 adds nothing.
    EXPECT_EQ(playlist.RemoveSongsAt(rows, ACCESS_ID_NONE, false), 7);
    EXPECT_EQ(state(), oneByOne);
    for (int32_t i = 0; i < playlist.GetSelectionCount(); ++i)
        EXPECT_EQ(playlist.GetSelectedAt(i), selection[static_cast<size_t>(i)]);
    EXPECT_TRUE(HoldsInvariants(playlist));
}
