// The autosave of the playlist: the copy taken in runs under the lock, the
// file it writes, the modified mark it clears, and its thread.

#include "playlist/model/PlaylistAutosave.h"

#include "playlist/files/XPLFile.h"
#include "playlist/files/XPLPlaylist.h"
#include "playlist/model/AutosaveCopy.h"
#include "playlist/model/Playlist.h"
#include "tests/TestFiles.h"
#include "tests/TestWait.h"
#include "tests/playlist/PlaylistTestServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using quorix::test::MakeSong;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PlaylistAutosaveTest : public testing::Test {
protected:
    ~PlaylistAutosaveTest() override
    {
        playlist.Autosave().Stop();
        playlist.RemoveAllSongs();
        fs::remove(XPL_AutosavePath().str());
    }

    void AppendSongs(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const std::string title = "s" + std::to_string(i);
            playlist.AppendSong(MakeSong({.id = static_cast<DWORD>(i), .title = title.c_str()}), false, false, false,
                                ACCESS_ID_NONE);
        }
    }

    // The titles of the records in the autosave file, in their order.
    static std::vector<std::string> SavedTitles()
    {
        XPLImage image;
        const char* error = nullptr;
        std::vector<std::string> titles;
        if (XPL_ReadImage(XPL_AutosavePath(), image, error) != XPLReadResult::Ok)
            return {"unreadable"};
        XPL_ReadRecords(image, [&](std::unique_ptr<CSong> song) {
            titles.push_back(song ? song->m_strTitle.str() : "dropped");
            return true;
        });
        return titles;
    }

    // A copy of the first run only, under the lock.
    AutosaveCopy FirstRun(int32_t rows)
    {
        AutosaveCopy copy{XPL_PlaybackState()};
        const CPlaylist::Access access(playlist, "test", ACCESS_ID_NONE);
        EXPECT_TRUE(playlist.CopyForAutosave(copy, rows));
        return copy;
    }

    // The rest of the copy and its seal, under the lock; false when rows moved.
    bool Finish(AutosaveCopy& copy)
    {
        const CPlaylist::Access access(playlist, "test", ACCESS_ID_NONE);
        if (!playlist.CopyForAutosave(copy, playlist.GetSongCount()))
            return false;
        EXPECT_TRUE(playlist.IsCopiedWhole(copy));
        playlist.SealAutosaveCopy(copy);
        return true;
    }

    CPlaylist playlist;
    quorix::test::FakePlaylistServices services{playlist};
};

// A song appended to a grouped list joins the "misc" head, which the
// playlist makes outside the song's read. While that read goes on, its
// songs stay out of the file, and so does the head they alone stand under;
// once it is whole, both are saved.
TEST_F(PlaylistAutosaveTest, AGroupHeadIsSavedOnlyWithItsSongs)
{
    playlist.SetGrouped(1);
    playlist.SetGroupFormats("%artist", "%title");
    auto* head = new CSong;
    head->SetGroupHead("A");
    playlist.AppendSong(head, false, false, false, ACCESS_ID_NONE);
    CSong* kept = MakeSong({.id = 1, .title = "kept", .artist = "A"});
    head->AddGroupMember(kept);
    playlist.AppendSong(kept, false, false, false, ACCESS_ID_NONE);

    const uint32_t read = playlist.BeginRead(1);
    CSong* loading = MakeSong({.id = 2, .title = "loading"});
    loading->m_nReadID = read;
    playlist.AppendSong(loading, false, false, true, ACCESS_ID_NONE);
    ASSERT_NE(playlist.FindGroupHead(MISC_GROUP), nullptr);

    ASSERT_TRUE(playlist.SavePlaylist2XPL_Autosave());
    EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"A", "kept"}));
    EXPECT_TRUE(playlist.IsModified()) << "the read's songs are still to be saved";

    playlist.EndRead(read);
    ASSERT_TRUE(playlist.SavePlaylist2XPL_Autosave());
    EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"A", "kept", MISC_GROUP, "loading"}));
    EXPECT_FALSE(playlist.IsModified());
}

// A change made while the copy is taken, between its runs, is not all in
// the copy: the list stays modified for the next save. Rows that move
// between runs make the copy start over.
TEST_F(PlaylistAutosaveTest, AChangeDuringTheCopyLeavesTheListModified)
{
    AppendSongs(10);
    AutosaveCopy copy = FirstRun(4);
    playlist.Favorite_Switch(playlist.GetSongAt(1), false, ACCESS_ID_NONE);
    ASSERT_TRUE(Finish(copy));
    ASSERT_TRUE(playlist.WriteAutosaveCopy(copy, nullptr));
    EXPECT_EQ(SavedTitles().size(), 10u);
    EXPECT_TRUE(playlist.IsModified());

    ASSERT_TRUE(playlist.SavePlaylist2XPL_Autosave());
    EXPECT_FALSE(playlist.IsModified());

    AutosaveCopy moved = FirstRun(4);
    playlist.RemoveSongAt(0, false, false, ACCESS_ID_NONE, false, false);
    EXPECT_FALSE(Finish(moved));
    EXPECT_TRUE(moved.entries.empty()) << "begun again";
    ASSERT_TRUE(Finish(moved));
    ASSERT_TRUE(playlist.WriteAutosaveCopy(moved, nullptr));
    EXPECT_EQ(SavedTitles().front(), "s2");
    EXPECT_FALSE(playlist.IsModified());
}

// A copy sealed before a later save (the end's, the session's watcher's)
// never writes over that save's file, nor marks its own changes as saved.
TEST_F(PlaylistAutosaveTest, AnOlderCopyNeverWritesOverALaterSave)
{
    AppendSongs(3);
    AutosaveCopy older = FirstRun(3);
    ASSERT_TRUE(Finish(older));
    playlist.AppendSong(MakeSong({.id = 4, .title = "s4"}), false, false, false, ACCESS_ID_NONE);
    ASSERT_TRUE(playlist.SavePlaylist2XPL_Autosave());
    EXPECT_TRUE(playlist.WriteAutosaveCopy(older, nullptr));
    EXPECT_EQ(SavedTitles().size(), 4u);
    EXPECT_FALSE(playlist.IsModified());
}

// The minute's save on its own thread writes the list whole, in many runs,
// and clears the mark; one stopped while it waits for the lock writes
// nothing, and no save starts after the stop.
TEST_F(PlaylistAutosaveTest, TheAutosaveThreadWritesTheWholeListAndStops)
{
    AppendSongs(3 * PlaylistAutosave::kRowsPerRun + 5);
    playlist.Autosave().Request();
    ASSERT_TRUE(quorix::test::WaitFor([&] { return !playlist.Autosave().IsBusy(); }, 30s));
    EXPECT_EQ(SavedTitles().size(), static_cast<size_t>(3 * PlaylistAutosave::kRowsPerRun + 5));
    EXPECT_FALSE(playlist.IsModified());

    playlist.Favorite_Switch(playlist.GetSongAt(0), false, ACCESS_ID_NONE);
    fs::remove(XPL_AutosavePath().str());
    {
        const CPlaylist::Access held(playlist, "test", ACCESS_ID_NONE);
        playlist.Autosave().Request();
        EXPECT_TRUE(playlist.Autosave().IsBusy());
        playlist.Autosave().Stop();
    }
    playlist.Autosave().Request();
    EXPECT_FALSE(playlist.Autosave().IsBusy());
    EXPECT_FALSE(fs::exists(XPL_AutosavePath().str()));
    EXPECT_TRUE(playlist.IsModified());
}

}  // namespace
