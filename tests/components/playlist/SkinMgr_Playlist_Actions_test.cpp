// The operations on the selection that need no player, against the real
// playlist: favourites, removing (from the user with its questions, and from
// a task's thread), and the refusals while the playlist is held elsewhere.

#include "tests/components/playlist/PlaylistWindowFixture.h"

#include "platform/win32/window/MessageBox.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/app/SkinBoxAnswers.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace quorix::test;

namespace {

// Removed files go to the trash below XDG_DATA_HOME. Pointing that into the test's folder keeps
// them out of the user's own trash and lets a test look for them under data/Trash/files.
class PlaylistActions : public PlaylistWindowFixture {
protected:
    void SetUp() override
    {
        PlaylistWindowFixture::SetUp();
        setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_DATA_HOME");
        PlaylistWindowFixture::TearDown();
    }
    // A song whose file exists in the test's folder.
    CSong* AddFile(const char* name)
    {
        // Every file gets the same content, so whether the window takes one for audio can depend
        // only on its name.
        WriteBytes(Home() / name, "bytes");
        CSong* song = AddSong(name);
        // AddSong made up a path such as "/music/notes.txt.mp3". The real one must replace it, or
        // notes.txt would pass as an mp3 and no file would be found.
        song->m_strPath = (Home() / name).c_str();
        return song;
    }
};

TEST_F(PlaylistActions, FavouriteSwitchingTogglesTheSelectedSongsAndSkipsHeads)
{
    AddSong("A");
    AddGroupHead("Head");
    AddSong("B");
    playlist.Select_Single(0);
    // Adds row 2 alone. The second argument is no end row: in a later test Select_Single(1) and
    // Select_Add(3, 2) take two songs out of four, not three.
    playlist.Select_Add(2, 2);
    // AddSong sets only SONGFLAG_LOADED, so both songs start as non-favourites: the first call
    // marks them (count 2) and the second unmarks them (count 0).
    window->Action2CurSel_SwitchFavorite();
    EXPECT_TRUE(playlist.GetSongAt(0)->m_nFlags & SONGFLAG_FAVORITE);
    EXPECT_FALSE(playlist.GetSongAt(1)->m_nFlags & SONGFLAG_FAVORITE);
    EXPECT_TRUE(playlist.GetSongAt(2)->m_nFlags & SONGFLAG_FAVORITE);
    EXPECT_EQ(playlist.GetFavoriteCount(), 2);
    window->Action2CurSel_SwitchFavorite();
    EXPECT_EQ(playlist.GetFavoriteCount(), 0);
}

TEST_F(PlaylistActions, RemovingPhysicallyAsksTwiceDeletesOnlyAudioFilesAndNamesTheOthers)
{
    AddFile("one.mp3");
    AddFile("notes.txt");
    AddFile("two.mp3");
    // Rows 0 and 1 are selected, one audio file and one text file. Row 2 stays outside the
    // selection and has to survive both rounds.
    playlist.Select_Single(0);
    playlist.Select_Add(1, 2);
    {
        CommandAnswers boxes;
        // The answers are used up in order. No to deleting the files leads to the milder question
        // about the list entries, and No to that leaves all three songs.
        boxes.answers = {IDNO, IDNO};
        // A row of -1 stands for the whole selection, where the task test below passes a row
        // number. The final true asks for the files to be deleted as well.
        window->Action2CurSel_Remove(-1, ACCESS_ID_NONE, true);
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_EQ(boxes.texts[0], "Should this 2 songs...\n\none.mp3\nnotes.txt\n\n...really be removed physically?");
        EXPECT_EQ(boxes.texts[1], "Should this 2 songs be removed from playlist at all?");
    }
    EXPECT_EQ(playlist.GetSongCount(), 3);
    {
        CommandAnswers boxes;
        // Yes to the first question skips the second one. The other box is the report on what
        // could not be deleted, which IDOK closes.
        boxes.answers = {IDYES, IDOK};
        window->Action2CurSel_Remove(-1, ACCESS_ID_NONE, true);
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_EQ(boxes.texts[1], "This file could not be removed; its song stays in the playlist:\n\n" +
                                      (Home() / "notes.txt").string() + ": it is no audio file\n");
    }
    // The song's file went to the trash; the text file that stood in the list stays, and so does its entry.
    ASSERT_EQ(playlist.GetSongCount(), 2);
    EXPECT_EQ(playlist.GetSongAt(0)->m_strListTitle, "notes.txt");
    EXPECT_EQ(playlist.GetSongAt(1)->m_strListTitle, "two.mp3");
    // The selection ends up empty even though notes.txt was selected and kept its entry.
    EXPECT_EQ(playlist.GetSelectionCount(), 0);
    EXPECT_FALSE(fs::exists(Home() / "one.mp3"));
    EXPECT_TRUE(fs::exists(Home() / "data" / "Trash" / "files" / "one.mp3"));
    EXPECT_TRUE(fs::exists(Home() / "notes.txt"));
}

TEST_F(PlaylistActions, NoQuestionWithoutDeletingAndNothingWithoutASelection)
{
    AddSongs(4);
    CommandAnswers boxes;
    // Nothing is selected yet, so -1 names no row: the list keeps its four songs and no box
    // appears. The same recorder stays in place for the second call, so the last check covers
    // both.
    window->Action2CurSel_Remove(-1, ACCESS_ID_NONE, false);
    EXPECT_EQ(playlist.GetSongCount(), 4);
    playlist.Select_Single(1);
    playlist.Select_Add(3, 2);
    window->Action2CurSel_Remove(-1, ACCESS_ID_NONE, false);
    EXPECT_EQ(playlist.GetSongCount(), 2);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PlaylistActions, MetadataForSongsThatCannotBeOpenedShowsAnErrorAndNoDialog)
{
    // The made-up paths below /music lead to no file, so opening fails. The message has a singular
    // and a plural form, hence one call with one song selected and one with two.
    AddSong("gone one");
    AddSong("gone two");
    CommandAnswers boxes;
    playlist.Select_Single(0);
    window->Action2CurSel_ShowID3Tag();
    playlist.Select_Add(1, 2);
    window->Action2CurSel_ShowID3Tag();
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"The selected song is not available.", "The selected songs are not available."}));
    EXPECT_FALSE(window->IsSongInfoRunning());
}

// A task removes an entry from its own thread under its own access: the list
// changes there, while the view and the tooltip change only on the main thread.
TEST_F(PlaylistActions, ARemovalFromATaskThreadLeavesTheWindowToTheMainThread)
{
    AddSongs(100);
    const int visible = window->GetVisibleRows();
    // The furthest the view can scroll with 100 songs. Once two are gone this top row is two too
    // far down, so a correction is bound to be needed.
    window->SetTopIndex(100 - visible, false);
    std::thread task([this] {
        // The task holds the list for both removals and passes its access id on, so that Remove
        // takes it for the holder and does not refuse.
        CPlaylist::Access access(playlist, "VirtualTask_PlaylistAction::Update", ACCESS_ID_NONE);
        // The higher row goes first. Taking out 98 first would move the last song up to 98, and
        // row 99 would no longer exist.
        window->Action2CurSel_Remove(99, access.Id(), false);
        window->Action2CurSel_Remove(98, access.Id(), false);
    });
    task.join();
    EXPECT_EQ(playlist.GetSongCount(), 98);
    EXPECT_EQ(window->GetTopIndex(), 100 - visible) << "the view moved on the task's thread";
    // Runs the calls posted for the main thread. Until then the top row must be the old one,
    // although the songs are already gone.
    RunMessages();
    EXPECT_EQ(window->GetTopIndex(), 98 - visible);
}

TEST_F(PlaylistActions, RefusalsWhileThePlaylistIsHeldNameTheOperation)
{
    AddSongs(3);
    // With a song selected, the calls below have something to work on, so an unchanged list is due
    // to the refusal and not to an empty selection.
    playlist.Select_Single(1);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, false, ACCESS_ID_NONE);
    CommandAnswers boxes;
    window->Action2CurSel_SwitchFavorite();
    window->Action2CurSel_Remove(-1, ACCESS_ID_NONE, false);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
    const std::vector<std::string> expected{
        "FavoriteEditing is not possible while playlist is locked by other processes! Try again later.",
        "Removing songs is not possible while playlist is locked by other processes! Try again later."};
    // One box for each refused call, in the order of the calls, each opening with the name of its
    // operation.
    EXPECT_EQ(boxes.texts, expected);
    EXPECT_EQ(playlist.GetSongCount(), 3);
    EXPECT_EQ(playlist.GetFavoriteCount(), 0);
}

}  // namespace
