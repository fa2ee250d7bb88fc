/*
 * Decides which song plays on a user command or at the end of a stream, and starts it. Prev, Next,
 * Play and AutoAdvance pick a route: queued song, history, shuffle, favorites or plain playlist
 * order. The routes that start a song free the current stream, open an Access, set m_pCurrentSong
 * and call StartCurrent, calling Fail on the Access when that does not succeed. The index searches
 * start from m_pCurrentSong, or from the selection when there is none, so the order of these steps
 * matters.
 */
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "playlist/player/Player.h"
#include "playlist/player/PlayerAccess.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/log/DumpContext.h"

namespace {

bool IsGroupHead(const CSong* song)
{
    return song && (song->m_nFlags & SONGFLAG_GROUPHEAD);
}

// Walks from index i in steps of step (+1 or -1) to the first entry that is no
// group head, wrapping round the playlist once when it loops (not at all when
// the start already wrapped); -1 when there is none.
int32_t WalkToSong(int32_t i, int32_t step, bool loop, bool wrapped)
{
    const int32_t count = GPlaylist->GetSongCount();
    for (;;) {
        // Leaving the range a second time gives up, which ends the loop even when the playlist
        // holds nothing but group heads. With 4 entries and step +1, index 4 restarts at 0 once.
        if (i < 0 || i >= count) {
            if (!loop || wrapped)
                return -1;
            wrapped = true;
            i = step > 0 ? 0 : count - 1;
        }
        const CSong* song = GPlaylist->GetSongAt(i);
        if (!song)
            return -1;
        if (!IsGroupHead(song))
            return i;
        i += step;
    }
}

}  // namespace

// Entry points return when this is true. The code behind them uses GPlaylist without a null test
// and clamps to 0..count-1, which needs at least one entry.
bool CPlayer::IsGuarded() const
{
    return !GPlaylist || GPlaylist->IsEmpty() || !GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY) || m_bStatePending;
}

int32_t CPlayer::FindPrevIndex()
{
    const int32_t count = GPlaylist->GetSongCount();
    const int32_t selected = GPlaylist->GetLastSelectedInOrder();
    bool wrapped = false;
    int32_t i = -1;
    // The selection counts only when there is no current song. Current index 3 starts the walk at
    // 2; current index 0 of 10 looping entries starts it at 9.
    if (m_pCurrentSong && m_pCurrentSong->m_nIndex > 0) {
        i = m_pCurrentSong->m_nIndex - 1;
    } else if (!m_pCurrentSong && selected > 0) {
        i = selected - 1;
    } else if (m_bLoopTotalPlaylist) {
        i = count - 1;
        // Starting from the other end has used up the one wrap allowed, so the walk must not wrap
        // again.
        wrapped = true;
    } else {
        return -1;
    }
    return WalkToSong(i, -1, m_bLoopTotalPlaylist, wrapped);
}

// With from at -1 the search begins after the current song or the selection. Any other value is
// itself the first candidate, so a caller standing on a group head can pass that index.
int32_t CPlayer::FindNextIndex(int32_t from)
{
    const int32_t count = GPlaylist->GetSongCount();
    bool wrapped = false;
    int32_t i = from;
    if (from == -1) {
        const int32_t selected = GPlaylist->GetLastSelectedInOrder();
        if (m_pCurrentSong && m_pCurrentSong->m_nIndex < count - 1) {
            i = m_pCurrentSong->m_nIndex + 1;
        } else if (!m_pCurrentSong && selected >= 0 && selected < count - 1) {
            i = selected + 1;
        } else if (m_bLoopTotalPlaylist) {
            i = 0;
            wrapped = true;
        } else {
            return -1;
        }
    }
    return WalkToSong(i, 1, m_bLoopTotalPlaylist, wrapped);
}

// Needs m_pCurrentSong set and an open Access. The push comes after a successful start, so a song
// that fails to start never enters the history.
bool CPlayer::StartCurrent(ULONGLONG accessId, bool push)
{
    if (!PlayCurrentSong(accessId))
        return false;
    // A stream still connecting joins the history once it plays.
    if (m_connect)
        m_connect->push = push;
    else if (push)
        PushHistory(static_cast<int32_t>(m_pCurrentSong->m_nSongID));
    return true;
}

void CPlayer::StopNoSongAvailable()
{
    Stop();
    GetPlaylistServices().MessageBox_Error(NO_SONG_AVAILABLE_TEXT);
}

// Asks pick for candidates until one may play, then starts it. A null candidate stops the player
// without a message, using up the attempts stops it with one, and a candidate that fails in
// StartCurrent ends the search without trying another.
template <class Pick, class Take>
bool CPlayer::StartFirstPlayable(const char* section, int32_t attempts, bool push, Pick pick, Take take)
{
    FreeCurrentStream();
    {
        // The inner scope ends this Access before StopNoSongAvailable raises its message.
        Access access(*this, section);
        for (int32_t attempt = 0; attempt < attempts; ++attempt) {
            CSong* song = pick(access.Id());
            if (!song) {
                access.Fail();
                Stop();
                return false;
            }
            // A stream that stalled is tried again.
            if (song->m_nError != 0 && song->m_nError != kSongErrorStalled)
                continue;
            m_pCurrentSong = song;
            // Runs before the start, so a shuffled song leaves the pool even when StartCurrent
            // then fails.
            take(song, access.Id());
            if (StartCurrent(access.Id(), push))
                return true;
            access.Fail();
            return false;
        }
        access.Fail();
    }
    StopNoSongAvailable();
    return false;
}

// Each pick moves m_pCurrentSong, which is what makes the next attempt advance: from index 2, with
// errors on 3 and 4, the picks are 3, 4 and 5. The song count bounds the attempts.
bool CPlayer::StepLinear(bool forward, const char* logText)
{
    return StartFirstPlayable(
        forward ? "CPlayer::Next()" : "CPlayer::Prev()", GPlaylist->GetSongIDCount(), forward,
        [&](ULONGLONG) -> CSong* {
            const int32_t index = forward ? FindNextIndex(-1) : FindPrevIndex();
            if (index == -1)
                return nullptr;
            CSong* song = GPlaylist->GetSongAt(index);
            if (!song)
                DumpContext::Log(GDumpContext, "%s", logText);
            else
                // The next search starts from this song, even when it cannot play.
                m_pCurrentSong = song;
            return song;
        },
        [](CSong*, ULONGLONG) {});
}

void CPlayer::Prev()
{
    if (IsGuarded())
        return;
    // HistoryBack plays one recorded id without searching for a playable song, so shuffle mode
    // goes through StepBackShuffled, which first checks that some song can play.
    if (IsHistoryActive() && m_bShuffle)
        StepBackShuffled();
    else if (IsHistoryActive())
        HistoryBack();
    else if (m_bShuffle)
        Prev_Shuffle();
    else if (m_bFavoritesOnlyEffective)
        Prev_Favorite();
    else
        StepLinear(false, "Player: Prev() - Access previous Song faild");
}

void CPlayer::Next()
{
    if (IsGuarded())
        return;
    // A queued song goes ahead of the forward history, and since it is started with a push, it
    // also clears that list.
    if (m_nPlayAsNextSongID >= 0)
        PlayID(m_nPlayAsNextSongID, true);
    else if (IsHistoryActive() && !m_ForwardHistory.empty())
        HistoryForward();
    else if (m_bShuffle)
        Next_Shuffle();
    else if (m_bFavoritesOnlyEffective)
        Next_Favorite();
    else
        StepLinear(true, "Player: Next() - Access Song faild");
}

void CPlayer::Play()
{
    if (IsGuarded())
        return;
    int32_t selected = GPlaylist->GetLastSelectedInOrder();
    // A stream still connecting to start paused counts as paused.
    const bool paused = (g_pAudioCore && g_pAudioCore->IsPaused()) || (m_connect && m_connect->paused);
    // Resuming needs the selection to be on the paused song; with another row selected, Play
    // starts that row instead.
    if (paused && m_pCurrentSong && GPlaylist->GetSongAt(selected) == m_pCurrentSong) {
        Resume();
        return;
    }
    if (selected == -1) {
        // Next_Shuffle hands a single-song playlist back to Play, so without the count test the
        // two would call each other endlessly.
        if (m_bShuffle && GPlaylist->GetSongIDCount() > 1) {
            Next_Shuffle();
            return;
        }
        if (m_bFavoritesOnlyEffective) {
            Next_Favorite();
            return;
        }
    }
    FreeCurrentStream();
    Access access(*this, "CPlayer::Play()");
    const int32_t count = GPlaylist->GetSongCount();
    // Without a selection, -1 becomes 0 and the search begins at the first entry.
    selected = std::clamp(selected, 0, count - 1);
    CSong* song = GPlaylist->GetSongAt(selected);
    // A group head cannot play, so the first song after it is taken: a head at 4 followed by a
    // song at 5 plays 5. A failed search leaves song null, which ends the loop.
    for (int32_t step = 0; IsGroupHead(song) && step < count; ++step) {
        selected = FindNextIndex(selected);
        song = selected < 0 ? nullptr : GPlaylist->GetSongAt(selected);
    }
    if (!song || IsGroupHead(song)) {
        access.Fail();
        Stop();
        DumpContext::Log(GDumpContext, "Player: Play() - Access Song faild");
        return;
    }
    m_pCurrentSong = song;
    if (!StartCurrent(access.Id(), true))
        access.Fail();
}

void CPlayer::PlayIndex(int32_t index)
{
    if (IsGuarded())
        return;
    FreeCurrentStream();
    Access access(*this, "CPlayer::PlayIndex()");
    const int32_t count = GPlaylist->GetSongCount();
    // An index past the end means the last entry: 12 in a playlist of 10 becomes 9. If that is a
    // group head, the search goes on from there and wraps only when looping.
    int32_t at = std::clamp(index, 0, count - 1);
    CSong* song = GPlaylist->GetSongAt(at);
    for (int32_t step = 0; IsGroupHead(song) && step < count; ++step) {
        at = FindNextIndex(at);
        song = at < 0 ? nullptr : GPlaylist->GetSongAt(at);
    }
    if (!song || IsGroupHead(song)) {
        access.Fail();
        Stop();
        DumpContext::Log(GDumpContext, "Player: PlayIndex() - Access Index %d faild", index);
        return;
    }
    m_pCurrentSong = song;
    if (!StartCurrent(access.Id(), true))
        access.Fail();
}

// Unlike PlayIndex, an id that names a group head fails rather than moving on to the next song.
// The history methods pass false for pushHistory because they have already arranged the lists.
void CPlayer::PlayID(int32_t id, bool pushHistory)
{
    if (id < 0 || IsGuarded())
        return;
    FreeCurrentStream();
    Access access(*this, "CPlayer::PlayID()");
    CSong* song = GPlaylist->GetSongByID(static_cast<DWORD>(id));
    if (!song || IsGroupHead(song)) {
        access.Fail();
        Stop();
        DumpContext::Log(GDumpContext, "Player: PlayID() - Access ID %d faild", id);
        return;
    }
    m_pCurrentSong = song;
    if (!StartCurrent(access.Id(), pushHistory))
        access.Fail();
}

bool CPlayer::DrawShuffled(bool next)
{
    // Set when the pool yields null, where StartFirstPlayable stops silently and the message must
    // come from here. When the attempts run out it has already shown its own, and this stays
    // false.
    bool emptied = false;
    // Songs with errors cost an attempt each, so twice the song count is allowed: 5 songs give up
    // to 10 draws, room for leftovers of one round and a new one.
    const bool started = StartFirstPlayable(
        next ? "CPlayer::Next_Shuffle()" : "CPlayer::Prev_Shuffle()", 2 * GPlaylist->GetSongIDCount(), next,
        [&](ULONGLONG accessId) {
            CSong* song = GPlaylist->ShufflePool_AccessRandomSong(accessId);
            if (!song) {
                DumpContext::Log(GDumpContext, "Player: %s() - Favorites only = %s | End of History -> pos == NULL",
                                 next ? "Next_Shuffle" : "Prev_Shuffle", m_bFavoritesOnlyEffective ? "true" : "false");
                emptied = true;
            } else if (song->m_nError != 0) {
                // Out of this round, so that once only such songs are left a
                // new round starts from the songs that can play.
                GPlaylist->ShufflePool_Remove(song, accessId);
            }
            return song;
        },
        [](CSong* song, ULONGLONG accessId) { GPlaylist->ShufflePool_Remove(song, accessId); });
    // The pool has nothing left to draw: say so whenever no song can play,
    // also when an earlier press took the last ones out of the round.
    if (emptied && !AnySongPlayable())
        GetPlaylistServices().MessageBox_Error(NO_SONG_AVAILABLE_TEXT);
    return started;
}

void CPlayer::Prev_Shuffle()
{
    if (IsGuarded())
        return;
    // With one song there is nothing to draw, so Play handles it.
    if (GPlaylist->GetSongIDCount() == 1) {
        Play();
        return;
    }
    if (IsHistoryActive()) {
        StepBackShuffled();
        return;
    }
    DrawShuffled(false);
}

void CPlayer::StepBackShuffled()
{
    if (AnySongPlayable())
        HistoryBack();
    else
        StopNoSongAvailable();
}

// The test for a playable song must match the one in StartFirstPlayable, or the player could
// report that no song is available while one would still start. It opens its own Access, so
// DrawShuffled calls it after the search has closed its own.
bool CPlayer::AnySongPlayable()
{
    Access access(*this, "CPlayer::Prev_Shuffle()");
    const int32_t count = GPlaylist->GetSongCount();
    for (int32_t i = 0; i < count; ++i) {
        const CSong* song = GPlaylist->GetSongAt(i);
        // A stream that stalled is tried again.
        if (song && !IsGroupHead(song) && (song->m_nError == 0 || song->m_nError == kSongErrorStalled))
            return true;
    }
    return false;
}

void CPlayer::Next_Shuffle()
{
    if (IsGuarded())
        return;
    if (GPlaylist->GetSongIDCount() == 1) {
        Play();
        return;
    }
    // Songs stepped back over are replayed in order before a new one is drawn. Next has looked at
    // the forward list already, but AutoAdvance and Play come here directly.
    if (IsHistoryActive() && HistoryForward())
        return;
    DrawShuffled(true);
}

void CPlayer::Prev_Favorite()
{
    if (IsGuarded())
        return;
    if (GPlaylist->GetFavoriteCount() == 0) {
        DumpContext::Log(GDumpContext, "Player: 'Favorites only' enabled, but no songs as favorite marked!");
        Stop();
        return;
    }
    if (IsHistoryActive()) {
        HistoryBack();
        return;
    }
    FreeCurrentStream();
    Access access(*this, "CPlayer::Prev_Favorite()");
    const int32_t index = FindPrevIndex();
    CSong* song = index == -1 ? nullptr : GPlaylist->GetSongAt(index);
    bool wrapped = false;
    // The neighbour in playlist order is used if it is a favorite; otherwise the search goes on
    // from it.
    if (song && !(song->m_nFlags & SONGFLAG_FAVORITE))
        song = GPlaylist->GetPrevFavorite(song, wrapped);
    // A wrapped result counts only when looping. With favorites at 2 and 8 and the current song at
    // 2, a search that comes round to 8 stops the player unless the playlist loops.
    if (!song || (wrapped && !m_bLoopTotalPlaylist)) {
        access.Fail();
        Stop();
        // Reaching the end of the list is a normal stop and is not logged.
        if (index != -1 && !wrapped)
            DumpContext::Log(GDumpContext, "Player: Prev_Favorite() - Access previous Song faild");
        return;
    }
    m_pCurrentSong = song;
    if (!StartCurrent(access.Id(), false))
        access.Fail();
}

void CPlayer::Next_Favorite()
{
    if (!m_bPlaylistHasFavorites || IsGuarded())
        return;
    // m_bPlaylistHasFavorites is a stored result from UpdateFavoritesOnly, so the playlist is
    // asked for its present count as well.
    if (GPlaylist->GetFavoriteCount() == 0) {
        DumpContext::Log(GDumpContext, "Player: 'Favorites only' enabled, but no songs as favorite marked!");
        Stop();
        return;
    }
    if (IsHistoryActive() && HistoryForward())
        return;
    FreeCurrentStream();
    Access access(*this, "CPlayer::Next_Favorite()");
    const int32_t index = FindNextIndex(-1);
    CSong* song = index == -1 ? nullptr : GPlaylist->GetSongAt(index);
    bool wrapped = false;
    if (song && !(song->m_nFlags & SONGFLAG_FAVORITE))
        song = GPlaylist->GetNextFavorite(song, wrapped);
    if (!song || (wrapped && !m_bLoopTotalPlaylist)) {
        access.Fail();
        Stop();
        if (index != -1 && !wrapped)
            DumpContext::Log(GDumpContext, "Player: Next_Favorite() - Access next Song faild");
        return;
    }
    m_pCurrentSong = song;
    if (!StartCurrent(access.Id(), true))
        access.Fail();
}

// Chooses the follow-up when a stream has ended by itself. A queued song beats the repeated one,
// and both beat shuffle and favorites. With auto-advance off or no play access, the player stops.
void CPlayer::AutoAdvance()
{
    DumpContext::Log(GDumpContext, "CPlayer::AutoAdvance()");
    if (GetPlaylistServices().App_IsShuttingDown())
        return;
    if (!m_bAutoAdvance || !GPlaylist || !GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        Stop();
        return;
    }
    if (m_nPlayAsNextSongID >= 0)
        PlayID(m_nPlayAsNextSongID, true);
    else if (m_pCurrentSong && static_cast<int32_t>(m_pCurrentSong->m_nSongID) == m_nRepeatSongID)
        PlayID(m_nRepeatSongID, true);
    else if (m_bShuffle)
        Next_Shuffle();
    else if (m_bFavoritesOnlyEffective)
        Next_Favorite();
    else
        Next();
}

void CPlayer::SetShuffle(bool on)
{
    if (on == m_bShuffle)
        return;
    m_bShuffle = on;
    // The history may apply to shuffle alone, so this switch can turn it on or off, and the Prev
    // button has to follow.
    UpdateHistoryState();
    PlaylistServices& services = GetPlaylistServices();
    services.SkinMgr_UpdateButton(SKINBUTTON_SHUFFLE);
    services.Tray_UpdateIcon(5);
}

void CPlayer::SetFavoritesOnly(bool on)
{
    if (on == m_bFavoritesOnly)
        return;
    m_bFavoritesOnly = on;
    UpdateFavoritesOnly();
}

// m_bFavoritesOnly keeps the wish, while the effective flag also needs a favorite to exist;
// without one, playback falls back to the normal order. Both derived flags go stale when favorites
// or the playlist change, until this runs again.
void CPlayer::UpdateFavoritesOnly()
{
    m_bPlaylistHasFavorites = GPlaylist && GPlaylist->GetFavoriteCount() != 0;
    m_bFavoritesOnlyEffective = m_bFavoritesOnly && m_bPlaylistHasFavorites;
    PlaylistServices& services = GetPlaylistServices();
    services.SkinMgr_SetButtonState(SKINBUTTON_FAVORITES, m_bPlaylistHasFavorites);
    services.SkinMgr_UpdateButton(SKINBUTTON_FAVORITES);
    services.Tray_UpdateIcon(6);
}
