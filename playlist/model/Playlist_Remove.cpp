// Removing many entries at once: every song is let go as RemoveSongAt does,
// and then each list that holds entries is swept once, so that removing half
// of a long playlist costs one pass over it instead of one per song.

#include "playlist/model/Playlist.h"

#include "playlist/PlaylistServices.h"

#include <algorithm>
#include <string>

// Takes row numbers as they stand before the call, in any order; repeats and rows without an entry
// are skipped. They stay valid throughout the loop because entries are merely marked there and
// leave the list at the end. The returned count includes group heads that were removed because
// they became empty.
int32_t CPlaylist::RemoveSongsAt(const std::vector<int32_t>& rows, ULONGLONG accessId, bool deleteFiles,
                                 std::vector<UndeletedFile>* undeleted)
{
    if (!HasAccess(PLAYLIST_ACCESS_WRITE)) {
        ShowLoadingOrLockedRefusal("Removing songs", false);
        return 0;
    }
    PlaylistServices& services = GetPlaylistServices();
    int32_t removed = 0;
    {
        Access access(*this, "CPlaylist::RemoveSongsAt()", accessId);
        const size_t count = m_arSongs.size();
        std::vector<bool> dropped(count, false);
        // The selected length is corrected here, while the selection still uses the old row
        // numbers.
        const auto drop = [&](CSong* entry) {
            dropped[static_cast<size_t>(entry->m_nIndex)] = true;
            if (m_selection.IsSelected(entry->m_nIndex))
                m_fSelectedLength = m_fSelectedLength - entry->CountedLength();
            ++removed;
        };
        std::vector<CSong*> emptiedHeads;
        for (const int32_t row : rows) {
            CSong* entry = GetSongAt(row);
            if (!entry || dropped[static_cast<size_t>(row)])
                continue;
            // A head named by its row goes only if it has no members; otherwise it stays until its
            // last member is gone.
            if (entry->m_nFlags & SONGFLAG_GROUPHEAD) {
                if (entry->HasNoGroupMembers())
                    drop(entry);
                continue;
            }
            if (deleteFiles) {
                // The file comes first: if it cannot be deleted, the song has not been detached
                // yet and simply stays in the list, with the reason handed to the caller if a list
                // for it was given.
                if (std::string why = DeleteSongFile(*entry); !why.empty()) {
                    if (undeleted)
                        undeleted->push_back({entry->m_strPath, std::move(why)});
                    continue;
                }
            }
            if (CSong* head = DetachSong(*entry, false))
                emptiedHeads.push_back(head);
            drop(entry);
        }
        for (CSong* head : emptiedHeads) {
            // A head may have been dropped already by its own row. With rows 4 and 3, the song at
            // 4 empties the head at 3, and the next round drops that head; this test keeps it from
            // being counted twice.
            if (!dropped[static_cast<size_t>(head->m_nIndex)] && head->HasNoGroupMembers())
                drop(head);
        }
        if (removed == 0)
            return 0;

        // Entries are recognised by their old row number, so renumbering must wait until every
        // list has been swept.
        const auto isDropped = [&dropped](const CSong* entry) {
            return entry->m_nIndex >= 0 && static_cast<size_t>(entry->m_nIndex) < dropped.size() &&
                   dropped[static_cast<size_t>(entry->m_nIndex)];
        };
        int32_t favoritesInPool = 0;
        // The favourites are the first m_nFavoritesInPool entries of the pool, so the survivors
        // among them must be counted before the erase moves entries across that boundary. Three
        // favourites with one dropped leave 2.
        for (int32_t i = 0; i < m_nFavoritesInPool && i < static_cast<int32_t>(m_shufflePool.size()); ++i)
            favoritesInPool += isDropped(m_shufflePool[static_cast<size_t>(i)]) ? 0 : 1;
        m_nFavoritesInPool = favoritesInPool;
        m_shufflePool.erase(std::remove_if(m_shufflePool.begin(), m_shufflePool.end(), isDropped),
                            m_shufflePool.end());
        m_arFavorites.erase(std::remove_if(m_arFavorites.begin(), m_arFavorites.end(), isDropped),
                            m_arFavorites.end());
        m_arGroupHeads.erase(std::remove_if(m_arGroupHeads.begin(), m_arGroupHeads.end(), isDropped),
                             m_arGroupHeads.end());
        m_arUpdateList.erase(std::remove_if(m_arUpdateList.begin(), m_arUpdateList.end(), isDropped),
                             m_arUpdateList.end());
        m_selection.RemoveRows(dropped);
        std::vector<CSong*> gone;
        gone.reserve(static_cast<size_t>(removed));
        // A partition keeps the dropped pointers whole at the end of the list, where they can be
        // collected for freeing; remove_if would leave unspecified values there. The stable form
        // keeps the order of the remaining rows.
        const auto kept = std::stable_partition(m_arSongs.begin(), m_arSongs.end(),
                                                [&](const CSong* entry) { return !isDropped(entry); });
        gone.assign(kept, m_arSongs.end());
        m_arSongs.erase(kept, m_arSongs.end());
        Recount();
        Renumber(0, GetSongCount() - 1);
        // Freed last, when the pool, the favourites, the heads, the update list and the song list
        // no longer point to these entries.
        FreeSongs(std::move(gone));
        services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    }
    MarkModified();
    services.PlaylistWnd_UpdateScrollbarRange();
    return removed;
}
