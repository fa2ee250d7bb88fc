// The operations on the songs selected in the playlist and the window's
// context menu. Each operation first checks that the user may act now: while
// the main window's input is locked it does nothing; while another process
// holds the playlist it says so in a warning that names the operation.

#include "components/playlist/SkinMgr_Playlist.h"

#include "audio/AudioCore.h"
#include "components/ComponentServices.h"
#include "components/playlist/PlaylistExport.h"
#include "components/playlist/PlaylistWindowServices.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/Menu.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "runtime/files/PathUtils.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/window/MenuPlacement.h"

#include <vector>

namespace {

constexpr int kPlaylistMenu = 6;
constexpr int kSongMenu = 9;

// The null tests make a missing object read as idle: no loading manager means nothing is loading,
// and no audio core means stopped and not paused.
bool IsLoadingPlaylist() { return GLoadingMgr && GLoadingMgr->IsLoadingPlaylist(); }
bool IsAudioStopped() { return !g_pAudioCore || g_pAudioCore->IsStopped(); }
bool IsAudioPaused() { return g_pAudioCore && g_pAudioCore->IsPaused(); }

// A null song counts as a group head, so a caller that gets false here may use the pointer without
// a null test of its own.
bool IsGroupHead(const CSong* song) { return !song || (song->m_nFlags & SONGFLAG_GROUPHEAD); }

// The refusal while another process holds the playlist; shown on the main thread.
void WarnLocked(const char* operation)
{
    // The text is built here and captured by value, so the task on the main thread needs nothing
    // from this call or from the caller's string. It goes through "%s", which keeps a percent sign
    // in it from being read as a format.
    const CString text = CString(operation) + " is not possible while playlist is locked by other processes! Try again later.";
    GetSkinManagerServices().RunOnMainThread([text] { SkinMessageBox_Warning("%s", text.GetString()); });
}

// The one selected song, or null when not exactly one song is selected.
CSong* SingleSelectedSong(const CPlaylist& playlist)
{
    // With two or more entries selected this gives null, as with none, so the operations for a
    // single song do nothing instead of picking one. A lone group head gives null too.
    if (playlist.GetSelectionCount() != 1)
        return nullptr;
    CSong* song = playlist.GetSongAt(playlist.GetFirstSelected());
    return IsGroupHead(song) ? nullptr : song;
}

}  // namespace

void CSkinMgr_Playlist::Action2CurSel_Play()
{
    if (IsInputLocked() || !GPlaylist || !GPlayer || GPlaylist->GetSongIDCount() == 0)
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        WarnLocked("Playing songs");
        return;
    }
    const int cursor = GPlaylist->GetLastSelectedInOrder();
    // Only a group head under the cursor stops the command. A negative cursor passes this test, so
    // playing goes ahead without a selected entry.
    if (cursor >= 0 && IsGroupHead(GPlaylist->GetSongAt(cursor)))
        return;
    // Paused on entry 3 with the cursor on 7, the paused song is stopped before Play. With the
    // cursor on 3 the pause is left as it is and Play alone acts.
    if (IsAudioPaused() && cursor != GPlaylist->GetActiveSongIndex())
        GPlayer->Stop();
    HideQuickAccess();
    GPlayer->Play();
}

void CSkinMgr_Playlist::Action2CurSel_PlayAsNext()
{
    if (IsInputLocked() || !GPlaylist || !GPlayer)
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        WarnLocked("FlagEditing");
        return;
    }
    const CSong* song = SingleSelectedSong(*GPlaylist);
    // Queuing a next song needs something under way to follow, so stopped audio refuses it, and so
    // does picking the song that is already active.
    if (!song || (song->m_nFlags & SONGFLAG_ACTIVE) || IsAudioStopped())
        return;
    {
        CPlaylist::Access access(*GPlaylist, "CSkinMgr_Playlist::Action2CurSel_PlayAsNext()", ACCESS_ID_NONE);
        const auto id = static_cast<int32_t>(song->m_nSongID);
        // The command is a toggle: with id 42 queued, choosing song 42 again stores -1, which
        // clears the queue. Queuing a song also clears the repeat, since what comes next can be
        // only one of the two; the Repeat operation does the same the other way round.
        if (GPlayer->GetPlayAsNextSongID() == id) {
            GPlayer->SetPlayAsNextSongID(-1);
        } else {
            GPlayer->SetPlayAsNextSongID(id);
            GPlayer->SetRepeatSongID(-1);
        }
    }
    HideQuickAccess();
    Redraw();
}

void CSkinMgr_Playlist::Action2CurSel_Repeat()
{
    if (IsInputLocked() || !GPlaylist || !GPlayer)
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        WarnLocked("FlagEditing");
        return;
    }
    // The selected song only decides whether the command applies: it must be the active one. The
    // id that is stored comes from the player's current song.
    const CSong* song = SingleSelectedSong(*GPlaylist);
    const CSong* current = GPlayer->GetCurrentSong();
    if (!song || !(song->m_nFlags & SONGFLAG_ACTIVE) || IsAudioStopped() || !current)
        return;
    {
        CPlaylist::Access access(*GPlaylist, "CSkinMgr_Playlist::Action2CurSel_Repeat()", ACCESS_ID_NONE);
        const auto id = static_cast<int32_t>(current->m_nSongID);
        if (GPlayer->GetRepeatSongID() == id) {
            GPlayer->SetRepeatSongID(-1);
        } else {
            GPlayer->SetRepeatSongID(id);
            GPlayer->SetPlayAsNextSongID(-1);
        }
    }
    Redraw();
}

void CSkinMgr_Playlist::Action2CurSel_SwitchFavorite()
{
    if (IsInputLocked() || !GPlaylist)
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        WarnLocked("FavoriteEditing");
        return;
    }
    {
        CPlaylist::Access access(*GPlaylist, "CSkinMgr_Playlist::Action2CurSel_SwitchFavorite()", ACCESS_ID_NONE);
        // The selection is read to its end before the first switch, so nothing a switch does to
        // the list can change which songs are visited. Group heads are left out.
        std::vector<CSong*> songs;
        for (int i = 0; i < GPlaylist->GetSelectionCount(); ++i) {
            CSong* song = GPlaylist->GetSongAt(GPlaylist->GetSelectedAt(i));
            if (!IsGroupHead(song))
                songs.push_back(song);
        }
        for (CSong* song : songs)
            GPlaylist->Favorite_Switch(song, false, access.Id());
    }
    SetDirty();
}

void CSkinMgr_Playlist::Action2CurSel_ShowID3Tag()
{
    if (IsInputLocked() || !GPlaylist)
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        WarnLocked("InfoViewing");
        return;
    }
    const int selected = GPlaylist->GetSelectionCount();
    if (selected == 0)
        return;
    // This stays set over the boxes and the dialog until the last line clears it. No path between
    // the two returns early; a new return there would leave the flag set.
    m_bSongInfoRunning = true;
    // By id: the boxes below run the main thread's calls, and a song may leave the playlist meanwhile.
    std::vector<DWORD> songs;
    CString unavailable;
    {
        // Probing runs under the lock, but the boxes and the dialog come after the block, so other
        // threads can use the list while the user reads.
        CPlaylist::Access access(*GPlaylist, "CSkinMgr_Playlist::Action2CurSel_ShowID3Tag()", ACCESS_ID_NONE);
        const CPlaylistSelection selection = GPlaylist->CopySelection();
        for (const int32_t index : selection.GetOrder()) {
            CSong* song = GPlaylist->GetSongAt(index);
            if (IsGroupHead(song))
                continue;
            if (CPlayer::ProbeSong(*song, true))
                songs.push_back(song->m_nSongID);
            else
                unavailable += "\n    " + song->m_strListTitle;
        }
    }
    // There are three outcomes: no song passed the probe, which gives an error and no dialog; some
    // passed, which gives a warning naming the others and then the dialog; all passed, which opens
    // the dialog at once.
    if (songs.empty())
        SkinMessageBox_Error(selected == 1 ? "The selected song is not available."
                                           : "The selected songs are not available.");
    else if (!unavailable.IsEmpty())
        SkinMessageBox_Warning("The following of the selected songs are not available:\n%s", unavailable.GetString());
    if (!songs.empty())
        GetComponentServices().RunSongInfoDialog(songs);
    m_bSongInfoRunning = false;
}

void CSkinMgr_Playlist::Action2CurSel_Remove(int index, ULONGLONG accessId, bool physically)
{
    if (!GPlaylist || IsLoadingPlaylist())
        return;
    CPlaylist& playlist = *GPlaylist;
    // A negative index marks a call from the user, who works on the selection. Only that call is
    // held to the input lock and to a selection that is not empty; a task names its entry by
    // index.
    const bool fromUser = index < 0;
    if (fromUser && (playlist.GetSelectionCount() == 0 || IsInputLocked()))
        return;
    if (!playlist.HasAccess(PLAYLIST_ACCESS_WRITE)) {
        WarnLocked("Removing songs");
        return;
    }
    bool deleteFiles = false;
    // Files are deleted only after the user agrees here, so a task's call takes entries off the
    // list and leaves their files, whatever it passes. The questions come before the lock is
    // taken, so no box holds up the list.
    if (physically && fromUser) {
        const int count = playlist.GetSelectionCount();
        CString names;
        for (int i = 0; i < count; ++i) {
            if (const CSong* song = playlist.GetSongAt(playlist.GetSelectedAt(i)); !IsGroupHead(song))
                names += GetFileNameFromPath(song->m_strPath) + "\n";
        }
        // Yes deletes the files along with the entries. No leads to a second question, where yes
        // removes the entries only and a further no leaves everything unchanged.
        if (count == 1 ? SkinMessageBox_YesNo("Should this song...\n\n%s\n...really be removed physically?",
                                              names.GetString())
                       : SkinMessageBox_YesNo("Should this %d songs...\n\n%s\n...really be removed physically?", count,
                                              names.GetString()))
            deleteFiles = true;
        else if (!(count == 1 ? SkinMessageBox_YesNo("Should this song be removed from playlist at all?")
                              : SkinMessageBox_YesNo("Should this %d songs be removed from playlist at all?", count)))
            return;
    }

    // Read before the removal, because the restart below depends on the audio having gone from
    // running to stopped during it.
    const bool wasPlaying = !IsAudioStopped();
    int removedSelection = 0;
    int restart = -1;
    std::vector<UndeletedFile> undeleted;
    {
        CPlaylist::Access access(playlist, "CSkinMgr_Playlist::Action2CurSel_Remove()", accessId);
        // The task's entry becomes the whole selection, so both kinds of call share the code
        // below.
        if (index >= 0)
            playlist.Select_Single(index);
        // The active index and its selection must be read before the removal, which shifts the
        // indices.
        const int active = playlist.GetActiveSongIndex();
        const bool activeSelected = active >= 0 && playlist.IsSelected(active);
        std::vector<int32_t> rows;
        rows.reserve(static_cast<size_t>(playlist.GetSelectionCount()));
        for (int i = 0; i < playlist.GetSelectionCount(); ++i)
            rows.push_back(playlist.GetSelectedAt(i));
        playlist.RemoveSongsAt(rows, access.Id(), deleteFiles, &undeleted);
        // Entries whose files could not be deleted stay in the list, so they don't count: 5
        // selected with 2 undeleted gives 3.
        removedSelection = static_cast<int>(rows.size() - undeleted.size());
        // Playing resumes only if this removal stopped it by taking the active song. When the
        // playing entry 4 is removed alone, restart is 4, where the entry that followed it now
        // stands.
        if (wasPlaying && IsAudioStopped() && activeSelected && !rows.empty())
            restart = rows.front();
        playlist.Select_Clear();
    }
    // These calls only set flags for the frame timer, so a task thread may make them too.
    SetDirty();
    RequestScrollbarPos();
    RequestScrollbarRange();
    // The view, the player and their windows belong to the main thread.
    GetSkinManagerServices().RunOnMainThread([removedSelection, restart] {
        if (GPlaylistWnd)
            GPlaylistWnd->AfterRemove(removedSelection, restart);
    });
    if (!undeleted.empty())
        ShowUndeletedFiles(undeleted);
}

void CSkinMgr_Playlist::ShowUndeletedFiles(const std::vector<UndeletedFile>& undeleted)
{
    CString list;
    for (const UndeletedFile& file : undeleted)
        list += file.path + ": " + file.why.c_str() + "\n";
    if (undeleted.size() == 1)
        SkinMessageBox_Error("This file could not be removed; its song stays in the playlist:\n\n%s",
                             list.GetString());
    else
        SkinMessageBox_Error("These %d files could not be removed; their songs stay in the playlist:\n\n%s",
                             static_cast<int>(undeleted.size()), list.GetString());
}

void CSkinMgr_Playlist::AfterRemove(int removedSelection, int restartIndex)
{
    const int count = GPlaylist ? GPlaylist->GetSongCount() : 0;
    // The view moves only when the shorter list no longer fills it. With 10 visible rows, top row
    // 90 and 3 of 100 entries removed, 90 is greater than 97 - 10, so the top becomes 87. A view
    // further up stays where it is.
    if (m_nTopIndex > count - m_nVisibleRows)
        SetTopIndex(m_nTopIndex - removedSelection, false);
    SetDirty();
    if (!GPlayer)
        return;
    GPlayer->UpdateFavoritesOnly();
    if (restartIndex < 0)
        return;
    // Removing the playing last entry of 10 gives restart 9 with a count of 9: nothing follows it,
    // so the player stops.
    if (restartIndex < count)
        GPlayer->PlayIndex(restartIndex);
    else
        GPlayer->Stop();
}

void CSkinMgr_Playlist::Action2CurSel_Export2Playlist()
{
    if (IsInputLocked() || !GPlaylist)
        return;
    // Exporting only reads the list, so it asks just whether the list is being arranged, not for
    // the write access a removal needs.
    if (GPlaylist->IsArranging()) {
        WarnLocked("Exporting");
        return;
    }
    if (GPlaylist->GetSelectionCount() == 0 || !GLoadingMgr)
        return;
    GLoadingMgr->ShowOFN_SavePlaylist(true);
}

void CSkinMgr_Playlist::Action2CurSel_Export2Dir()
{
    if (IsInputLocked() || !GPlaylist)
        return;
    if (GPlaylist->IsArranging()) {
        WarnLocked("Exporting");
        return;
    }
    if (GPlaylist->GetSelectionCount() == 0 || !GLoadingMgr)
        return;
    CString folder;
    // A failed or cancelled choice, an empty name and a folder that does not exist all end the
    // command without a message.
    if (!GLoadingMgr->ExportSelectionToDirectory(folder) || folder.IsEmpty() || !DirectoryExists(folder))
        return;
    if (folder.Right(1) != "/")
        folder += "/";
    // The paths are copied under the lock and the export runs after its release. Copying files can
    // take long, and a paint waits only kLockWait for the list.
    std::vector<CString> sources;
    {
        CPlaylist::Access access(*GPlaylist, "CSkinMgr_Playlist::Action2CurSel_Export2Dir()", ACCESS_ID_NONE);
        for (int i = 0; i < GPlaylist->GetSelectionCount(); ++i) {
            if (const CSong* song = GPlaylist->GetSongAt(GPlaylist->GetSelectedAt(i)); !IsGroupHead(song))
                sources.push_back(song->m_strPath);
        }
    }
    const PlaylistExportResult result = ExportFilesToFolder(sources, folder);
    if (!result.error.IsEmpty())
        SkinMessageBox_Error("Exporting failed: %s.", result.error.GetString());
}

void CSkinMgr_Playlist::OnContextMenu(CWnd*, CPoint point)
{
    if (m_bQuickAccess || IsInputLocked() || !GPlaylist)
        return;
    CancelHover(false);
    POINT at{point.x, point.y};
    // Windows sends -1, -1 when the menu is asked for from the keyboard. It then opens just inside
    // the window's top left corner, and the row at that point, not the selection, decides which
    // menu appears.
    if (at.x == -1 && at.y == -1) {
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        at = POINT{window.left + 5, window.top + 5};
    }
    POINT client = at;
    ::ScreenToClient(m_hWnd, &client);
    const int row = RowFromPoint(client.y);
    bool songMenu = false;
    // The song menu needs a song under the point. Shift at the release, a point below the last
    // entry and a group head all lead to the playlist menu.
    if (row >= 0 && !m_bShiftAtRelease) {
        // The loading thread appends meanwhile; the menu runs without the lock.
        CPlaylist::Access access(*GPlaylist, "CSkinMgr_Playlist::OnContextMenu()", ACCESS_ID_NONE);
        songMenu = !IsGroupHead(GPlaylist->GetSongAt(row));
    }
    HMENU menu = nullptr;
    PlaylistWindowServices& services = GetPlaylistWindowServices();
    if (!services.BuildContextMenu(songMenu ? kSongMenu : kPlaylistMenu, menu) || !menu)
        return;
    if (IsNewMenuBehavior()) {
        const int screen = ::GetSystemMetrics(SM_CYSCREEN);
        // The limits count up from the bottom of the primary screen: at a height of 1080 they are
        // 868 for the song menu and 885 for the playlist menu.
        at.y = songMenu ? RaisedMenuTop(at.y, 118, screen - 212) : RaisedMenuTop(at.y, 84, screen - 195);
    }
    CrashScopeRecord scope(songMenu ? "CSkinMgr_Playlist::OnContextMenu(...) - 2"
                                    : "CSkinMgr_Playlist::OnContextMenu(...) - 1");
    // The main window carries out what is chosen, as from its own menus.
    CWnd* owner = services.MainWnd_Get();
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, owner ? owner->GetSafeHwnd() : m_hWnd, nullptr);
    ::DestroyMenu(menu);
}
