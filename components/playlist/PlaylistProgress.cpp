/*
 * Weighs each group's progress: 50 of 100 at weight 1 and 0 of 100 at weight 3 give 50 / 400, so
 * 12.5 percent.
 */
#include "components/playlist/PlaylistProgress.h"

#include "playlist/model/Playlist.h"

#include <algorithm>

float ComputeProgressPercent(const CPlaylist& playlist)
{
    int64_t done = 0;
    int64_t total = 0;
    for (int32_t i = 0, n = playlist.GetGroupCount(); i < n; ++i) {
        const int64_t weight = playlist.GetGroupField2(i);
        // Widened before multiplying, so the products don't overflow 32 bits.
        done += static_cast<int64_t>(playlist.GetGroupField0(i)) * weight;
        total += static_cast<int64_t>(playlist.GetGroupField1(i)) * weight;
    }
    if (total <= 0)
        return 0.0f;
    return std::clamp(static_cast<float>(done) * 100.0f / static_cast<float>(total), 0.0f, 100.0f);
}
