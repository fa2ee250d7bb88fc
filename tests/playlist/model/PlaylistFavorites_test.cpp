/*
 * Marks songs as favourites and checks what that does to the shuffle pool, to stepping from one
 * favourite to the next and to random draws. The pool keeps its favourites in front, so the count
 * of favourites in it marks where the other songs begin. A draw leaves the song in the pool until
 * ShufflePool_Remove takes it out, so the tests choose whether a run of draws uses the pool up.
 * The settings a draw looks at are fields of the fake services.
 */
#include "playlist/model/Playlist.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/playlist/PlaylistTestServices.h"

namespace {

using quorix::test::AppendNumbered;
using quorix::test::HoldsInvariants;

class Favorites : public testing::Test {
protected:
    CPlaylist playlist;
    quorix::test::FakePlaylistServices services{playlist};

    // The list is emptied here, while playlist and services both still exist, because
    // RemoveAllSongs also calls the services. After this body the members go in reverse order,
    // services first.
    ~Favorites() override { playlist.RemoveAllSongs(); }

    CSong* Song(DWORD id) { return playlist.GetSongByID(id); }
    void Switch(DWORD id) { playlist.Favorite_Switch(Song(id), false, ACCESS_ID_NONE); }
};

}  // namespace

TEST_F(Favorites, SwitchMovesAPooledSongBetweenThePoolParts)
{
    AppendNumbered(playlist, 4);
    Switch(3);
    // Becoming a favourite puts the song at the front of the pool; losing the mark sends it behind
    // the favourites, here to the last of the four places.
    EXPECT_EQ(playlist.GetShufflePoolAt(0), Song(3));
    EXPECT_EQ(playlist.GetFavoritesInPool(), 1);
    EXPECT_EQ(playlist.GetFavoriteCount(), 1);
    Switch(3);
    EXPECT_EQ(playlist.GetShufflePoolAt(3), Song(3));
    EXPECT_EQ(playlist.GetFavoritesInPool(), 0);
    EXPECT_EQ(playlist.GetFavoriteCount(), 0);
    EXPECT_EQ(services.Calls("favorites-only").size(), 2u);

    // A null song is ignored, and without play access the switch is refused, so the count stays at
    // 0.
    playlist.Favorite_Switch(nullptr, false, ACCESS_ID_NONE);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_PLAY, false, ACCESS_ID_NONE);
    Switch(1);
    EXPECT_EQ(playlist.GetFavoriteCount(), 0);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_PLAY, true, ACCESS_ID_NONE);
    EXPECT_TRUE(HoldsInvariants(playlist));
}

// From outside the favourites' rows the nearest one in the step's direction
// is reached without a wrap; past them the step wraps round.
TEST_F(Favorites, SteppingWrapsAtBothEnds)
{
    AppendNumbered(playlist, 8);
    // Marked out of row order, so the expected steps show that stepping follows the rows and not
    // the order of marking.
    for (const DWORD id : {7, 2, 5})
        Switch(id);
    struct Step {
        DWORD from;
        DWORD next;
        bool nextWrapped;
        DWORD prev;
        bool prevWrapped;
    };
    // The favourites stand at songs 2, 5 and 7. From 8 the next one is 2, reached by wrapping,
    // while the previous one is 7 without a wrap.
    for (const Step& step : {Step{7, 2, true, 5, false}, Step{3, 5, false, 2, false}, Step{2, 5, false, 7, true},
                             Step{5, 7, false, 2, false}, Step{1, 2, false, 7, true}, Step{8, 2, true, 7, false}}) {
        bool wrapped = false;
        EXPECT_EQ(playlist.GetNextFavorite(Song(step.from), wrapped), Song(step.next)) << step.from;
        EXPECT_EQ(wrapped, step.nextWrapped) << step.from;
        EXPECT_EQ(playlist.GetPrevFavorite(Song(step.from), wrapped), Song(step.prev)) << step.from;
        EXPECT_EQ(wrapped, step.prevWrapped) << step.from;
    }
    // Starts as true to show that the call resets the flag even when it finds nothing.
    bool wrapped = true;
    EXPECT_EQ(playlist.GetNextFavorite(nullptr, wrapped), nullptr);
    EXPECT_FALSE(wrapped);

    playlist.Favorite_ResetAll();
    EXPECT_EQ(playlist.GetFavoriteCount(), 0);
    EXPECT_EQ(playlist.GetFavoritesInPool(), 0);
    EXPECT_EQ(playlist.GetNextFavorite(Song(1), wrapped), nullptr);
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Favorites, FavouritesOnlyDrawsFavouritesAndRefillsThemFirst)
{
    AppendNumbered(playlist, 6);
    Switch(2);
    Switch(5);
    services.favoritesOnly = true;
    std::set<DWORD> drawn;
    for (int i = 0; i < 2; ++i) {
        CSong* song = playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE);
        ASSERT_NE(song, nullptr);
        EXPECT_TRUE(song->m_nFlags & SONGFLAG_FAVORITE);
        drawn.insert(song->m_nSongID);
        playlist.ShufflePool_Remove(song, ACCESS_ID_NONE);
    }
    EXPECT_EQ(drawn, (std::set<DWORD>{2, 5}));
    // Both favourites are used up while the four other songs still wait in the pool. The next draw
    // puts back the favourites alone, giving 4 + 2 = 6 songs.
    EXPECT_EQ(playlist.GetFavoritesInPool(), 0);
    EXPECT_EQ(playlist.GetShufflePoolCount(), 4);
    CSong* again = playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE);
    EXPECT_TRUE(again->m_nFlags & SONGFLAG_FAVORITE);
    EXPECT_EQ(playlist.GetFavoritesInPool(), 2);
    EXPECT_EQ(playlist.GetShufflePoolCount(), 6);
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Favorites, ACycleDrawsEverySongOnceAndAvoidsTheLastStarted)
{
    AppendNumbered(playlist, 12);
    // Fixed seeds for both generators make the draws the same on each run.
    playlist.GetRandom(0).Seed(1);
    playlist.GetRandom(1).Seed(2);
    services.lastStartedSongID = 3;
    // Nothing is removed between these draws, so song 3 stays in the pool the whole time and is
    // passed over on each draw.
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE)->m_nSongID, 3u);

    // Song 5 gets its error while it is already in the pool, so this cycle still draws it; the
    // error counts at the refill.
    playlist.GetSongAt(4)->m_nError = 1;
    std::multiset<DWORD> drawn;
    for (int i = 0; i < 12; ++i) {
        CSong* song = playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE);
        drawn.insert(song->m_nSongID);
        playlist.ShufflePool_Remove(song, ACCESS_ID_NONE);
    }
    EXPECT_EQ(drawn.size(), 12u);
    // Twelve different songs include song 3, still the last started: avoiding it must give way at
    // the latest when it is the one song left.
    EXPECT_EQ(std::set<DWORD>(drawn.begin(), drawn.end()).size(), 12u);
    // The refill leaves out the song with an error.
    playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE);
    EXPECT_EQ(playlist.GetShufflePoolCount(), 11);
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Favorites, PreferRatioWeighsTheFavouritePart)
{
    // Ratio 3, one favourite among ten songs: of x = 0..12, 0..3 pick the favourite.
    AppendNumbered(playlist, 10);
    Switch(4);
    services.preferFavorites = true;
    services.preferRatio = 3;
    // A second generator with the same seed foretells each draw. The two stay in step because a
    // draw takes one number from generator 0 to choose between favourites and the rest; an extra
    // number taken there would break the comparison.
    CMersenneTwister reference;
    reference.Seed(99);
    playlist.GetRandom(0).Seed(99);
    for (int i = 0; i < 200; ++i) {
        // The range is the ten songs plus the ratio, 13 values. A remainder of 3 still picks the
        // favourite and 4 does not, so it wins 4 times in 13.
        const bool favorite = reference.Next() % 13 <= 3;
        const CSong* song = playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE);
        ASSERT_EQ(bool(song->m_nFlags & SONGFLAG_FAVORITE), favorite) << "draw " << i;
    }
    services.preferRatio = -5;  // counts as 1: ten songs, weight 1 of 0..10
    reference.Seed(7);
    playlist.GetRandom(0).Seed(7);
    for (int i = 0; i < 100; ++i) {
        const bool favorite = reference.Next() % 11 <= 1;
        const CSong* song = playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE);
        ASSERT_EQ(bool(song->m_nFlags & SONGFLAG_FAVORITE), favorite) << "draw " << i;
    }
}

TEST_F(Favorites, AnEmptyPlaylistDrawsNothing)
{
    // There is nothing to refill the pool from, so the caller gets null and must check for it.
    EXPECT_EQ(playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE), nullptr);
}
