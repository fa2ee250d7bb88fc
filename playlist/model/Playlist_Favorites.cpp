// Favourite marks, and stepping from favourite to favourite in row order.

#include <algorithm>

#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"

// Matches by song ID and does nothing when the song is not listed. Erasing keeps the others in
// order, so m_bFavoritesUnsorted needs no change.
void CPlaylist::RemoveFromFavorites(DWORD songID)
{
    const auto it = std::find_if(m_arFavorites.begin(), m_arFavorites.end(),
                                 [songID](const CSong* favorite) { return favorite->m_nSongID == songID; });
    if (it != m_arFavorites.end())
        m_arFavorites.erase(it);
}

// Sorting is put off until a step needs row order, so marking many songs in a row costs one sort.
void CPlaylist::SortFavorites()
{
    if (!m_bFavoritesUnsorted)
        return;
    std::sort(m_arFavorites.begin(), m_arFavorites.end(),
              [](const CSong* a, const CSong* b) { return a->m_nIndex < b->m_nIndex; });
    m_bFavoritesUnsorted = false;
}

void CPlaylist::Favorite_Switch(CSong* song, bool repaint, ULONGLONG accessId)
{
    if (!HasAccess(PLAYLIST_ACCESS_PLAY))
        return;
    PlaylistServices& services = GetPlaylistServices();
    {
        Access access(*this, "CPlaylist::Favorite_Switch()", accessId);
        if (song && !(song->m_nFlags & SONGFLAG_GROUPHEAD)) {
            // Flipped first: the new value decides which way the song moves in the shuffle pool
            // and whether it joins or leaves m_arFavorites.
            song->m_nFlags ^= SONGFLAG_FAVORITE;
            const bool favorite = song->m_nFlags & SONGFLAG_FAVORITE;
            if (!(song->m_nFlags & SONGFLAG_SHUFFLED)) {
                if (favorite)
                    ShufflePool_MoveToFavorites(song);
                else
                    ShufflePool_MoveToNormals(song);
            }
            if (favorite) {
                // Appended whatever its row: with favourites on rows 2 and 8, marking row 5 gives
                // 2, 8, 5 until SortFavorites runs.
                m_arFavorites.push_back(song);
                m_bFavoritesUnsorted = true;
            } else {
                RemoveFromFavorites(song->m_nSongID);
            }
            services.Player_UpdateFavoritesOnly();
            // Gets the id of the access held here, as the regrouping runs inside it.
            UpdateGrouping(song, true, true, access.Id());
        }
    }
    if (repaint)
        services.PlaylistWnd_SetDirty();
    MarkModified();
}

void CPlaylist::Favorite_ResetAll()
{
    if (!HasAccess(PLAYLIST_ACCESS_PLAY))
        return;
    PlaylistServices& services = GetPlaylistServices();
    {
        Access access(*this, "CPlaylist::Favorite_ResetAll()", ACCESS_ID_NONE);
        // Regrouping may move rows; the array keeps the songs meanwhile.
        const std::vector<CSong*> favorites = m_arFavorites;
        for (CSong* song : favorites) {
            // The mark is cleared before the song is regrouped, so that UpdateGrouping sees it as
            // no favourite.
            song->m_nFlags &= static_cast<BYTE>(~SONGFLAG_FAVORITE);
            services.PlaylistWnd_Redraw();
            UpdateGrouping(song, true, false, access.Id());
        }
        m_arFavorites.clear();
        // The songs are not moved in the pool one by one as in Favorite_Switch; the count of
        // favourites is set to zero at once.
        m_nFavoritesInPool = 0;
    }
    services.Player_UpdateFavoritesOnly();
    services.PlaylistWnd_Redraw();
    MarkModified();
}

// The song need not be a favourite itself, as its row decides. With favourites on rows 2, 5 and 8,
// row 9 gives 8, row 6 gives 5, and rows 0 to 2 give 8 with wrapped set. Null when there are no
// favourites, no song or no access.
CSong* CPlaylist::GetPrevFavorite(const CSong* song, bool& wrapped)
{
    wrapped = false;
    if (!HasAccess(PLAYLIST_ACCESS_PLAY) || m_arFavorites.empty() || !song)
        return nullptr;
    // The tests of front and back and the loop below rely on row order.
    SortFavorites();
    const int32_t row = song->m_nIndex;
    // Below the last favourite, the previous one is the last without a wrap.
    if (row > m_arFavorites.back()->m_nIndex)
        return m_arFavorites.back();
    // A sole favourite asked from its own row comes back itself, with wrapped set.
    if (row <= m_arFavorites.front()->m_nIndex) {
        wrapped = true;
        return m_arFavorites.back();
    }
    for (size_t i = 1; i < m_arFavorites.size(); ++i) {
        // Without the test for the song itself, starting on favourite row 5 would run on to row 8
        // and return row 5 again.
        if (m_arFavorites[i]->m_nIndex > row || m_arFavorites[i] == song)
            return m_arFavorites[i - 1];
    }
    return m_arFavorites.back();
}

// The mirror of GetPrevFavorite: with favourites on rows 2, 5 and 8, row 0 gives 2, rows 5 and 6
// give 8, and row 8 or later gives 2 with wrapped set.
CSong* CPlaylist::GetNextFavorite(const CSong* song, bool& wrapped)
{
    wrapped = false;
    if (!HasAccess(PLAYLIST_ACCESS_PLAY) || m_arFavorites.empty() || !song)
        return nullptr;
    SortFavorites();
    const int32_t row = song->m_nIndex;
    // Above the first favourite, the next one is the first without a wrap.
    if (row < m_arFavorites.front()->m_nIndex)
        return m_arFavorites.front();
    if (row >= m_arFavorites.back()->m_nIndex) {
        wrapped = true;
        return m_arFavorites.front();
    }
    // Walks back from the end to the nearest favourite above the row, or the song itself; the one
    // after it is the answer.
    for (size_t i = m_arFavorites.size() - 1; i > 0; --i) {
        if (m_arFavorites[i - 1]->m_nIndex < row || m_arFavorites[i - 1] == song)
            return m_arFavorites[i];
    }
    return m_arFavorites.front();
}
