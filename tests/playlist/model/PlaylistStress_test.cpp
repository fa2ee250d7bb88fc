/*
 * Lets four threads make random changes to one grouped list and then checks that its rows, groups
 * and pool still agree. A step takes the access lock, makes one change with the lock's id and
 * releases it. The list is inspected after the threads are joined, then arranged once more as a
 * whole.
 */
#include "playlist/model/Playlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "tests/playlist/PlaylistGroupingFixture.h"

namespace {

using quorix::test::HoldsInvariants;

class Stress : public quorix::test::GroupingFixture {
protected:
    // One random change, made under the access lock as the loading thread,
    // the player and the main window make theirs.
    void RandomStep(std::mt19937& random, std::atomic<DWORD>& nextID)
    {
        // "b" and "B" differ in case alone and form two groups, while "<?>" and "misc" both lead
        // to the misc group.
        static const char* const artists[] = {"A", "b", "B", "<?>", "misc", "Zed"};
        // The id is passed to the calls below so that they nest in this lock instead of waiting
        // for it.
        const ULONGLONG id = playlist.AcquireAccess("Stress", ACCESS_ID_NONE);
        const int32_t count = playlist.GetSongCount();
        // The count is tested first because a remainder by zero is undefined.
        CSong* entry = count ? playlist.GetSongAt(static_cast<int32_t>(random() % count)) : nullptr;
        const bool isSong = entry && !(entry->m_nFlags & SONGFLAG_GROUPHEAD);
        switch (random() % 6) {
        case 0:
        case 1: {
            CSong* song = quorix::test::MakeSong({.id = nextID++, .title = "t", .artist = artists[random() % 6]});
            song->m_strTitle = std::to_string(random() % 100).c_str();
            playlist.AppendSong(song, true, true, true, id);
            playlist.UpdateGrouping(song, true, false, id);
            break;
        }
        case 2:
            // The entry may be a head; one that still has members is refused and stays.
            if (entry)
                playlist.RemoveSongAt(entry->m_nIndex, true, true, id, false, false);
            break;
        case 3:
            if (isSong)
                playlist.Favorite_Switch(entry, true, id);
            break;
        case 4:
            if (isSong) {
                entry->m_strArtist = artists[random() % 6];
                playlist.UpdateGrouping(entry, true, random() % 2, id);
            }
            break;
        default:
            // The draw gives null when there is no song to offer.
            if (CSong* drawn = playlist.ShufflePool_AccessRandomSong(id))
                playlist.ShufflePool_Remove(drawn, id);
            break;
        }
        playlist.ReleaseAccess("Stress", id);
    }
};

}  // namespace

TEST_F(Stress, ThreadsChangingTheListAtOnceKeepItsInvariants)
{
    Add({.id = 1, .title = "first", .artist = "A"});
    GroupByArtist();
    // Song 1 is already in the list. The counter is atomic and shared, so no two threads hand out
    // the same id.
    std::atomic<DWORD> nextID{2};
    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        // The seed is copied because the loop goes on changing it; nextID may be a reference
        // because the threads are joined before it goes.
        threads.emplace_back([this, seed, &nextID] {
            std::mt19937 random(seed);
            for (int step = 0; step < 400; ++step)
                RandomStep(random, nextID);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(HoldsInvariants(playlist));
    EXPECT_GT(playlist.GetSongIDCount(), 0);

    // Regrouping everything afterwards finds the same groups.
    SetFormatter(1, "%artist", "%title");
    playlist.Arrange_Sort(1);
    ASSERT_TRUE(task.WaitIdle(playlist));
    EXPECT_TRUE(HoldsInvariants(playlist));
}
