// The shuffle pool: the songs not yet drawn in the current shuffle cycle,
// favourites in front, drawn at random with an optional preference for
// favourites.

#include <algorithm>

#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/log/DumpContext.h"

namespace {

// Songs drawn during the program's run, for the log line only.
uint32_t g_drawnNormals = 0;
uint32_t g_drawnFavorites = 0;

}  // namespace

// Positions outside the pool give null, so callers need not check the range first.
CSong* CPlaylist::GetShufflePoolAt(int32_t position) const
{
    if (position < 0 || position >= GetShufflePoolCount())
        return nullptr;
    return m_shufflePool[static_cast<size_t>(position)];
}

// Marks the song as drawn in this cycle and takes it out of the pool. The pooled entry is found by
// song ID, not by pointer.
void CPlaylist::ShufflePool_Remove(CSong* song, ULONGLONG accessId)
{
    if (m_shufflePool.empty())
        return;
    Access access(*this, "CPlaylist::ShufflePool_Remove()", accessId);
    if (song->m_nFlags & SONGFLAG_SHUFFLED) {
        DumpContext::Log(GDumpContext, "WARNING: '%s' has been shuffled befor!", song->m_strListTitle.GetString());
        // Only songs with the flag clear are in the pool.
        return;
    }
    song->m_nFlags |= SONGFLAG_SHUFFLED;
    const DWORD songID = song->m_nSongID;
    const auto it = std::find_if(m_shufflePool.begin(), m_shufflePool.end(),
                                 [songID](const CSong* pooled) { return pooled->m_nSongID == songID; });
    if (it == m_shufflePool.end())
        return;
    // The favourites fill the front of the pool, so an entry before that boundary takes the count
    // down with it: with 3 favourites, removing position 1 leaves 2. This must come before the
    // erase, which invalidates the iterator.
    if (it - m_shufflePool.begin() < m_nFavoritesInPool)
        --m_nFavoritesInPool;
    m_shufflePool.erase(it);
}

// Searches from the back, since a song that is about to become a favourite sits behind the
// favourites. A song that is not pooled, or is already in the front part, is left where it is.
void CPlaylist::ShufflePool_MoveToFavorites(const CSong* song)
{
    const DWORD songID = song->m_nSongID;
    const auto it = std::find_if(m_shufflePool.rbegin(), m_shufflePool.rend(),
                                 [songID](const CSong* pooled) { return pooled->m_nSongID == songID; });
    if (it == m_shufflePool.rend())
        return;
    // A reverse iterator's base points one element further on, so it is advanced once to get a
    // forward iterator to the same entry.
    const auto position = std::next(it).base();
    if (position - m_shufflePool.begin() < m_nFavoritesInPool)
        return;
    CSong* pooled = *position;
    m_shufflePool.erase(position);
    m_shufflePool.push_front(pooled);
    ++m_nFavoritesInPool;
}

// The reverse of ShufflePool_MoveToFavorites: the search starts at the front, and an entry beyond
// the favourites is already in its place.
void CPlaylist::ShufflePool_MoveToNormals(const CSong* song)
{
    const DWORD songID = song->m_nSongID;
    const auto it = std::find_if(m_shufflePool.begin(), m_shufflePool.end(),
                                 [songID](const CSong* pooled) { return pooled->m_nSongID == songID; });
    if (it == m_shufflePool.end() || it - m_shufflePool.begin() >= m_nFavoritesInPool)
        return;
    CSong* pooled = *it;
    m_shufflePool.erase(it);
    m_shufflePool.push_back(pooled);
    --m_nFavoritesInPool;
}

// Puts the chosen kinds of songs back and clears their shuffled flag. It does not look for songs
// that are pooled already, so a kind may be refilled only when none of it is left, as the calls in
// ShufflePool_AccessRandomSong see to. Group heads and songs with an error stay out.
void CPlaylist::ShufflePool_Refill(bool normals, bool favorites)
{
    DumpContext::Log(GDumpContext, "ShufflePool_Refill(%s, %s)", normals ? "true" : "false",
                     favorites ? "true" : "false");
    for (CSong* entry : m_arSongs) {
        if ((entry->m_nFlags & SONGFLAG_GROUPHEAD) || entry->m_nError != 0)
            continue;
        if (entry->m_nFlags & SONGFLAG_FAVORITE) {
            if (!favorites)
                continue;
            m_shufflePool.push_front(entry);
            ++m_nFavoritesInPool;
        } else {
            if (!normals)
                continue;
            m_shufflePool.push_back(entry);
        }
        entry->m_nFlags &= static_cast<BYTE>(~SONGFLAG_SHUFFLED);
    }
}

// Picks a random song from the pool but leaves it there; ShufflePool_Remove takes it out once it
// has started. Returns null if the chosen range is empty.
CSong* CPlaylist::ShufflePool_AccessRandomSong(ULONGLONG accessId)
{
    PlaylistServices& services = GetPlaylistServices();
    Access access(*this, "CPlaylist::ShufflePool_AccessRandomSong()", accessId);
    // The refills run under the lock too: the pool is the playlist's.
    if (m_shufflePool.empty())
        ShufflePool_Refill(true, true);
    else if (m_nFavoritesInPool == 0 && !m_arFavorites.empty())
        ShufflePool_Refill(false, true);

    int32_t lower = 0;
    int32_t upper = GetShufflePoolCount() - 1;
    if (m_nFavoritesInPool > 0) {
        bool favoritesOnly = services.Player_IsFavoritesOnlyEffective();
        if (!favoritesOnly && services.Player_IsPreferFavoritesEnabled()) {
            // Each favourite weighs as much as ratio songs. With a song ID count of 100, 10
            // favourites and a ratio of 25, total is 100 + 10 * 24 = 340 and weight is 250, so 251
            // of the 341 possible draws choose a favourite. A ratio of 0 is raised to 1.
            const int64_t ratio = std::max(services.Player_GetPreferRatio(), 1);
            const int64_t favoriteCount = GetFavoriteCount();
            const int64_t total = GetSongIDCount() + favoriteCount * (ratio - 1);
            const int64_t weight = std::min(favoriteCount * ratio, total);
            favoritesOnly = total == 0 || m_random0.Next() % (total + 1) <= weight;
            // The draw went to the other songs, but the pool holds nothing except favourites, so
            // the others are refilled before the range is set.
            if (!favoritesOnly && m_nFavoritesInPool == GetShufflePoolCount())
                ShufflePool_Refill(true, false);
            if (!favoritesOnly)
                lower = m_nFavoritesInPool;
            // Computed again because the refill may have lengthened the pool.
            upper = GetShufflePoolCount() - 1;
        }
        if (favoritesOnly)
            upper = m_nFavoritesInPool - 1;
    }
    if (upper < lower)
        return nullptr;

    const DWORD lastStarted = services.Player_GetLastStartedSongID();
    const uint32_t size = static_cast<uint32_t>(upper - lower + 1);
    CSong* song = nullptr;
    // Up to 11 picks try to avoid the song started last. After that the last pick stands, so a
    // pool holding just that song still yields it.
    for (int pick = 0; pick <= 10; ++pick) {
        const int32_t position = size == 1 ? lower : lower + static_cast<int32_t>(m_random1.Next() % size);
        song = m_shufflePool[static_cast<size_t>(position)];
        if (song->m_nSongID != lastStarted)
            break;
    }
    if (song->m_nFlags & SONGFLAG_FAVORITE)
        ++g_drawnFavorites;
    else
        ++g_drawnNormals;
    // One of the two counters has just been raised, so the divisions below do not meet a zero.
    const uint32_t drawn = g_drawnNormals + g_drawnFavorites;
    DumpContext::Log(GDumpContext, "PL >> normal = %d | favorite = %d | total = %d | ratio[n] = %.2f | ratio[f] = %.2f",
                     g_drawnNormals, g_drawnFavorites, drawn, g_drawnNormals * 100.0 / drawn,
                     g_drawnFavorites * 100.0 / drawn);
    return song;
}
