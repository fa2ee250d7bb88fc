/*
 * Lets playlist tests run without a real player or windows. The fake answers the playlist's
 * questions from public fields that a test sets, logs many of the commands as short strings, and
 * passes some calls back into the playlist. ActionTask supplies the thread on which arranging
 * runs; a test starts an action, waits with WaitIdle and then looks at Calls, RowIDs or
 * HoldsInvariants. The log has a lock because calls can come from that thread as well as from the
 * test. The remaining helpers build songs and check the playlist's internal bookkeeping.
 */
#pragma once
// A recording fake of what the playlist asks of the player, the windows and
// the message boxes, and of what songs ask of the playlist (forwarded to the
// playlist under test). Installed for the lifetime of one object; also sets
// GPlaylist and, with a task manager, the "PlaylistAction" task.

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioServices.h"
#include "playlist/model/Playlist.h"
#include "playlist/model/PlaylistAction.h"
#include "playlist/PlaylistServices.h"
#include "runtime/tasks/TaskMgr.h"
#include "tests/TestWait.h"

namespace quorix::test {

class FakePlaylistServices : public PlaylistServices, public AudioServices {
public:
    // Installs itself in process-wide pointers, so only one instance can be in effect at a time,
    // and the playlist must outlive it.
    explicit FakePlaylistServices(CPlaylist& playlist) : m_playlist(playlist)
    {
        SetPlaylistServices(this);
        SetAudioServices(this);
        GPlaylist = &playlist;
    }
    // Resets the pointers to null instead of restoring earlier values, so nothing may call through
    // them afterwards.
    ~FakePlaylistServices() override
    {
        GPlaylist = nullptr;
        SetAudioServices(nullptr);
        SetPlaylistServices(nullptr);
    }

    // With the default playingSongID of 0, an entry whose id is 0 counts as playing.
    bool Player_IsPlayingSong(DWORD songID) override { return songID == playingSongID; }
    void Player_Stop() override { Record("stop"); }
    void Player_StopSong(DWORD songID) override { Record("stop " + std::to_string(songID)); }
    void Player_RemoveFromHistory(DWORD songID) override { Record("history-remove " + std::to_string(songID)); }
    void Player_ResetHistories() override { Record("histories-reset"); }
    int32_t Player_GetPlayAsNextSongID() override { return playAsNextSongID; }
    void Player_SetPlayAsNextSongID(int32_t songID) override { playAsNextSongID = songID; }
    void Player_ClearPlayAsNext(DWORD songID) override
    {
        // Clears the request only if it names this song: with 7 pending, clearing 5 leaves 7 in
        // place.
        if (playAsNextSongID == static_cast<int32_t>(songID))
            playAsNextSongID = -1;
    }
    void Player_UpdateFavoritesOnly() override { Record("favorites-only"); }
    void Player_SaveStateAndStop() override { Record("save-state"); }
    void Player_RestoreState() override { Record("restore-state"); }
    // Reading fails only for a path listed in unreadable, which must match in full, for example
    // "/music/s1.mp3".
    bool Player_ProbeSong(CSong& song) override { return !unreadable.count(song.m_strPath.str()); }
    bool Player_IsFavoritesOnlyEffective() override { return favoritesOnly; }
    bool Player_IsPreferFavoritesEnabled() override { return preferFavorites; }
    int32_t Player_GetPreferRatio() override { return preferRatio; }
    DWORD Player_GetLastStartedSongID() override { return lastStartedSongID; }
    int32_t LoadingMgr_GetQueueCount() override { return queueCount; }
    void SkinMgr_Infobox_UpdateGeneral(int32_t a, int32_t b, int32_t c) override
    {
        // The three numbers are joined without separators, so 1, 0, 2 is logged as "infobox 102".
        Record("infobox " + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    void SkinMgr_Infobox_ShowMessage(int32_t kind, bool) override { Record("infobox-message " + std::to_string(kind)); }
    void PlaylistWnd_SetDirty() override
    {
        // Not logged; a test that wants to see repaints sets the hook, which runs without m_lock
        // held and may therefore use Calls.
        if (onDirty)
            onDirty();
    }
    void PlaylistWnd_Redraw() override {}
    void PlaylistWnd_Refresh(bool) override {}
    void PlaylistWnd_RequestScrollbarRange() override {}
    void PlaylistWnd_RequestScrollbarPos() override {}
    void PlaylistWnd_UpdateScrollbarRange() override {}
    void PlaylistWnd_UpdateScrollbarPos() override {}
    void PlaylistWnd_FollowAppend() override
    {
        if (onAppended)
            onAppended();
    }
    void PlaylistWnd_SetCurSel(int32_t row) override { Record("cursel " + std::to_string(row)); }
    int32_t PlaylistWnd_GetTopIndex() override { return 0; }
    void PlaylistWnd_SetTopIndex(int32_t) override {}
    // Calls back into the playlist under test, so the row really disappears, with the caller's
    // access id passed along.
    void PlaylistWnd_RemoveAt(int32_t index, ULONGLONG accessId) override
    {
        m_playlist.RemoveSongAt(index, true, true, accessId, false, false);
    }
    void MainWnd_Lock(bool lock) override { Record(lock ? "input-lock" : "input-unlock"); }
    // The text is fetched at the time of the call, so the log keeps the notice as it stood then.
    void MainWnd_PostPlaylistNotice() override { Record("notice " + std::string(m_playlist.GetNoticeText())); }
    void MessageBox_Warning(const CString& text) override { Record("warning: " + std::string(text)); }
    void MessageBox_Error(const CString& text) override { Record("error: " + std::string(text)); }

    int32_t Playlist_IsGrouped() override { return m_playlist.IsGrouped(); }
    CString Playlist_GetGroupHeadFormat() override { return m_playlist.GetGroupTitleFormat(); }
    CString Playlist_GetSongTitleFormat() override { return m_playlist.GetGroupItemTitleFormat(); }
    void Playlist_SetTitlesChanged() override {}
    void SkinMgr_Infobox_UpdateGeneral(HWND, bool, int32_t) override {}
    void SkinMgr_Playlist_SetDirty() override {}

    // The recorded calls that begin with prefix.
    std::vector<std::string> Calls(const std::string& prefix)
    {
        std::lock_guard guard(m_lock);
        std::vector<std::string> found;
        // Matches by prefix, so "stop" also finds "stop 7", and "infobox" also finds
        // "infobox-message 1"; add a trailing space to narrow it.
        std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(found),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return found;
    }
    void ClearCalls()
    {
        std::lock_guard guard(m_lock);
        m_calls.clear();
    }

    DWORD playingSongID = 0;
    // -1 means that no song is requested next.
    int32_t playAsNextSongID = -1;
    bool favoritesOnly = false;
    bool preferFavorites = false;
    int32_t preferRatio = 1;
    DWORD lastStartedSongID = 0;
    int32_t queueCount = 0;
    std::set<std::string> unreadable;
    // Runs on every repaint request, from whichever thread makes it.
    std::function<void()> onDirty;
    // Runs on every request to follow an append, from the appending thread.
    std::function<void()> onAppended;

private:
    void Record(std::string call)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(std::move(call));
    }

    CPlaylist& m_playlist;
    // Guards m_calls alone, not the public fields above.
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// A task manager with the "PlaylistAction" thread task, installed as GTaskMgr.
class ActionTask {
public:
    ActionTask()
    {
        m_tasks.AddTask(PLAYLIST_ACTION_TASK, VirtualTask_PlaylistAction, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
        GTaskMgr = &m_tasks;
    }
    // The tasks are removed before the global pointer is cleared, so GTaskMgr stays valid during
    // the removal.
    ~ActionTask()
    {
        m_tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
    }
    CTask& Task() { return *m_tasks.FindTask(PLAYLIST_ACTION_TASK); }
    bool IsBusy() { return Task().IsExecuting() || Task().IsBodyRunning(); }
    // Waits until the requested action has run; false when it never ended.
    bool WaitIdle(const CPlaylist& playlist)
    {
        // Both conditions are needed: the task must be neither executing nor in its body, and the
        // playlist must be back in its idle state. Gives up after 60 seconds.
        return WaitFor([&] { return !IsBusy() && playlist.GetArrangeState() == ARRANGE_STATE_IDLE; },
                       std::chrono::milliseconds(60000));
    }

private:
    TaskMgr m_tasks;
};

// Meant for designated initialisers, so a test names only the fields it cares about. The strings
// are borrowed pointers and must stay alive until MakeSong has read them.
struct SongFields {
    DWORD id = 0;
    const char* title = "<?>";
    const char* artist = "<?>";
    const char* album = "<?>";
    float length = 60.0f;
    const char* path = nullptr;  // "/music/<title>.mp3" when null
};

// A loaded mp3 entry; the playlist takes it over.
inline CSong* MakeSong(const SongFields& fields)
{
    auto* song = new CSong;
    song->m_nFlags |= SONGFLAG_LOADED;
    song->m_nFormat = SONGFORMAT_MP3;
    song->m_nSongID = fields.id;
    song->m_strTitle = fields.title;
    song->m_strArtist = fields.artist;
    song->m_strAlbum = fields.album;
    song->m_fLength = fields.length;
    song->m_strPath = fields.path ? CString(fields.path) : "/music/" + CString(fields.title) + ".mp3";
    // Called last, once the fields above are filled in.
    song->RebuildListTitle();
    return song;
}

// Appends songs 1..count titled "s1".."s<count>", in that order.
inline void AppendNumbered(CPlaylist& playlist, int count, DWORD firstID = 1)
{
    // With count 3 and firstID 5 this appends s5, s6 and s7, so a second batch can continue with
    // fresh ids.
    for (int i = 0; i < count; ++i) {
        const DWORD id = firstID + static_cast<DWORD>(i);
        const std::string title = "s" + std::to_string(id);
        playlist.AppendSong(MakeSong({.id = id, .title = title.c_str()}), false, false, true, ACCESS_ID_NONE);
    }
}

// The songs' identifiers (0 for a group head) in row order.
inline std::vector<DWORD> RowIDs(const CPlaylist& playlist)
{
    std::vector<DWORD> ids;
    for (int32_t row = 0; row < playlist.GetSongCount(); ++row)
        ids.push_back(playlist.GetSongAt(row)->m_nSongID);
    return ids;
}

// Every structural promise of the playlist at once.
inline testing::AssertionResult HoldsInvariants(const CPlaylist& playlist)
{
    // The pool is walked first because the row loop looks each song up in the pooled set. The
    // first broken rule is returned with its row or id; counts gathered on the way are compared at
    // the end.
    int32_t songs = 0;
    int32_t favorites = 0;
    std::set<const CSong*> pooled;
    for (int32_t i = 0; i < playlist.GetShufflePoolCount(); ++i) {
        const CSong* song = playlist.GetShufflePoolAt(i);
        if (!pooled.insert(song).second)
            return testing::AssertionFailure() << "song " << song->m_nSongID << " twice in the pool";
        // Favourites fill the front of the pool: with two of them, positions 0 and 1 must be
        // favourites and all later ones must not.
        if ((i < playlist.GetFavoritesInPool()) != bool(song->m_nFlags & SONGFLAG_FAVORITE))
            return testing::AssertionFailure() << "pool position " << i << " in the wrong part";
    }
    for (int32_t row = 0; row < playlist.GetSongCount(); ++row) {
        const CSong* entry = playlist.GetSongAt(row);
        if (entry->m_nIndex != row)
            return testing::AssertionFailure() << "row " << row << " has list index " << entry->m_nIndex;
        if (entry->m_nFlags & SONGFLAG_GROUPHEAD) {
            if (playlist.IsGrouped() == 1 && entry->HasNoGroupMembers())
                return testing::AssertionFailure() << "empty group head at row " << row;
            for (int32_t m = 0; m < entry->GetGroupMemberCount(); ++m) {
                const CSong* member = entry->GetGroupMember(m);
                // A member must point back to its head and lie in the block right below it: a head
                // at row 4 with three members allows rows 5 to 7. The order inside the block is
                // not checked.
                if (member->m_pGroupHead != entry || member->m_nIndex <= row
                    || member->m_nIndex > row + entry->GetGroupMemberCount())
                    return testing::AssertionFailure() << "member " << member->m_nSongID << " not under its head";
            }
            // Group heads are not songs, so they skip the id, favourite and pool checks and are
            // left out of the totals.
            continue;
        }
        ++songs;
        // Two rows sharing an id cannot both pass, since the lookup returns a single entry.
        if (playlist.GetSongByID(entry->m_nSongID) != entry)
            return testing::AssertionFailure() << "song " << entry->m_nSongID << " not in the id map";
        if (playlist.IsGrouped() == 1 && !entry->m_pGroupHead)
            return testing::AssertionFailure() << "song " << entry->m_nSongID << " without a group";
        if (entry->m_nFlags & SONGFLAG_FAVORITE)
            ++favorites;
        // A song without the shuffled flag must be in the pool, and one with the flag must be
        // absent from it.
        if (!(entry->m_nFlags & SONGFLAG_SHUFFLED) != bool(pooled.count(entry)))
            return testing::AssertionFailure() << "song " << entry->m_nSongID << " pool flag and pool disagree";
    }
    // Catches ids left in the map after their row has gone, which the lookup for each row cannot
    // notice.
    if (songs != playlist.GetSongIDCount())
        return testing::AssertionFailure() << songs << " songs but " << playlist.GetSongIDCount() << " in the id map";
    if (favorites != playlist.GetFavoriteCount())
        return testing::AssertionFailure() << favorites << " favourites but " << playlist.GetFavoriteCount() << " listed";
    if (static_cast<size_t>(playlist.GetShufflePoolCount()) != pooled.size())
        return testing::AssertionFailure() << "pool count";
    for (int32_t i = 0; i < playlist.GetSelectionCount(); ++i) {
        const int32_t row = playlist.GetSelectedAt(i);
        if (row < 0 || row >= playlist.GetSongCount())
            return testing::AssertionFailure() << "selected row " << row << " does not exist";
    }
    return testing::AssertionSuccess();
}

}  // namespace quorix::test
