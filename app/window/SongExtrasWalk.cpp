#include "app/window/SongExtrasWalk.h"

#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"

#include <algorithm>
#include <chrono>

namespace SongExtrasWalk {
namespace {

constexpr int32_t kRowsPerRun = 2048;
// As long as the playlist window's paint waits for the lock.
constexpr std::chrono::milliseconds kLockWait{4};

// The list's change count when the last walk began, and the next row of
// the walk under way (-1: none).
uint64_t g_walked = ~0ull;
int32_t g_next = -1;

void Run()
{
    if (!GPlaylist || g_next < 0) {
        g_next = -1;
        return;
    }
    {
        // Rows that move meanwhile are walked or left by chance: shrinking
        // is no change, and the next change walks the list again.
        const CPlaylist::TryAccess access(*GPlaylist, "VirtualTask_GlobalAutoSave", kLockWait);
        if (access) {
            const int32_t end = std::min(GPlaylist->GetSongCount(), g_next + kRowsPerRun);
            for (; g_next < end; ++g_next)
                GPlaylist->GetSongAt(g_next)->FreeExtra();
            if (g_next >= GPlaylist->GetSongCount())
                g_next = -1;
        }
    }
    if (g_next >= 0 && !MainThreadCalls::Post(Run))
        g_next = -1;
}

}  // namespace

void Start()
{
    if (!GPlaylist || g_next >= 0 || GPlaylist->GetChangeCount() == g_walked)
        return;
    g_walked = GPlaylist->GetChangeCount();
    g_next = 0;
    Run();
}

}  // namespace SongExtrasWalk
