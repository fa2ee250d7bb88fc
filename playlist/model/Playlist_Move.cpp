// Moving the selected rows as one block next to a target row.

#include <algorithm>

#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"

// Gathers the selected rows into one block right after the target row; a target of -1 puts the
// block at the top. Returns the block's first row, or -1 when nothing was moved. The first and
// last rows and the split below rely on the selection listing its rows in ascending order.
int32_t CPlaylist::Select_Move(int32_t target)
{
    if (!HasAccess(PLAYLIST_ACCESS_ALL) || target < -1 || m_selection.GetCount() == 0)
        return -1;
    int32_t result = -1;
    {
        Access access(*this, "CPlaylist::Select_Move()", ACCESS_ID_NONE);
        // Rows that no longer exist are left out.
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < m_selection.GetCount(); ++i) {
            const int32_t row = m_selection.GetAt(i);
            if (row >= 0 && row < GetSongCount())
                rows.push_back(row);
        }
        if (rows.empty())
            return -1;
        // Each group moves one entry at a time, keeping the block's order; a
        // group without gaps moves as one block.
        const auto contiguous = [](const std::vector<int32_t>& group) {
            return !group.empty() && group.back() - group.front() + 1 == static_cast<int32_t>(group.size());
        };
        const auto moveBefore = [this, &contiguous](const std::vector<int32_t>& group, int32_t at) {
            if (contiguous(group)) {
                const auto begin = m_arSongs.begin();
                // Rows 5 and 6 with at = 1 rotate the range 2 to 6: they land on 2 and 3, and the
                // old rows 2 to 4 follow on 4 to 6.
                std::rotate(begin + at + 1, begin + group.front(), begin + group.back() + 1);
                Renumber(at + 1, group.back());
                return;
            }
            // An entry moving up shifts just the rows between its new and old place, so the later
            // rows of the group keep their numbers.
            for (size_t k = 0; k < group.size(); ++k)
                MoveRow(group[k], at + 1 + static_cast<int32_t>(k));
        };
        const auto moveAfter = [this, &contiguous](const std::vector<int32_t>& group, int32_t at) {
            if (contiguous(group)) {
                const auto begin = m_arSongs.begin();
                std::rotate(begin + group.front(), begin + group.back() + 1, begin + at + 1);
                Renumber(group.front(), at);
                return;
            }
            // Each entry taken out pulls the later ones up by one, hence the minus k. Rows 2 and 5
            // with at = 8: row 2 goes to 8, the other is now at 4 and goes to 8, and the first
            // ends at 7.
            for (size_t k = 0; k < group.size(); ++k)
                MoveRow(group[k] - static_cast<int32_t>(k), at);
        };
        const int32_t first = rows.front();
        const int32_t last = rows.back();
        const int32_t n = static_cast<int32_t>(rows.size());
        if (target < first) {
            moveBefore(rows, target);
            result = target + 1;
        } else if (target > last) {
            const int32_t end = std::min(target, GetSongCount() - 1);
            moveAfter(rows, end);
            result = end + 1 - n;
        } else if (!GetSongAt(target)) {
            result = target;
        } else {
            // With target 5 and rows 2, 5 and 8, the first two close up on rows 4 and 5, the last
            // goes to 6, and the result is 5 + 1 - 2 = 4. The first move touches no row past the
            // target, so the numbers in the second part still hold. That part may be empty, and
            // then nothing more moves.
            const auto split = std::upper_bound(rows.begin(), rows.end(), target);
            const std::vector<int32_t> atOrBefore(rows.begin(), split);
            const std::vector<int32_t> after(split, rows.end());
            moveAfter(atOrBefore, target);
            moveBefore(after, target);
            result = target + 1 - static_cast<int32_t>(atOrBefore.size());
        }
        m_bFavoritesUnsorted = true;
    }
    GetPlaylistServices().Player_RestoreState();
    MarkModified();
    return result;
}
