/*
 * Checks moving the selected rows as one block to a place behind a target row. Each case selects
 * rows in a list of ten songs, moves them and compares the new order and the returned row. A
 * separate test covers refused access and selected rows beyond the end of the list.
 */
#include "playlist/model/Playlist.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/playlist/PlaylistTestServices.h"

namespace {

using quorix::test::AppendNumbered;
using quorix::test::HoldsInvariants;
using quorix::test::RowIDs;

struct MoveCase {
    std::vector<int32_t> selected;
    // The block goes behind this row, counted before the move; -1 puts it at the front.
    int32_t target;
    std::vector<DWORD> order;  // song identifiers 1..10 stand for rows 0..9
    // The first row of the block after the move, or -1 when nothing was moved.
    int32_t result;
};

// GoogleTest finds this by the type's namespace and shows the case as "rows 4 6 to -1" instead of
// raw bytes.
void PrintTo(const MoveCase& move, std::ostream* out)
{
    *out << "rows";
    for (const int32_t row : move.selected)
        *out << " " << row;
    *out << " to " << move.target;
}

class SelectMove : public testing::TestWithParam<MoveCase> {
protected:
    CPlaylist playlist;
    quorix::test::FakePlaylistServices services{playlist};

    ~SelectMove() override { playlist.RemoveAllSongs(); }
};

}  // namespace

TEST_P(SelectMove, MovesTheSelectionAsOneBlock)
{
    const MoveCase& move = GetParam();
    AppendNumbered(playlist, 10);
    for (const int32_t row : move.selected)
        playlist.Select_Add(row, 2);
    EXPECT_EQ(playlist.Select_Move(move.target), move.result);
    EXPECT_EQ(RowIDs(playlist), move.order);
    EXPECT_TRUE(HoldsInvariants(playlist));
    EXPECT_EQ(playlist.GetSelectionCount(), static_cast<int32_t>(move.selected.size()));
}

// The block starts at the number of unselected rows up to the target. For rows 1 and 2 behind 7
// these are 0 and 3 to 7, so the result is 6. For 2, 5 and 8 behind 5, where the target is itself
// selected, they are 0, 1, 3 and 4, which gives 4.
INSTANTIATE_TEST_SUITE_P(
    Playlist, SelectMove,
    testing::Values(MoveCase{{4, 6}, -1, {5, 7, 1, 2, 3, 4, 6, 8, 9, 10}, 0},
                    MoveCase{{1, 2}, 7, {1, 4, 5, 6, 7, 8, 2, 3, 9, 10}, 6},
                    MoveCase{{2, 5, 8}, 5, {1, 2, 4, 5, 3, 6, 9, 7, 8, 10}, 4},
                    MoveCase{{0, 9}, 4, {2, 3, 4, 5, 1, 10, 6, 7, 8, 9}, 4},
                    // Past the end the block goes last.
                    MoveCase{{0}, 25, {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}, 9},
                    MoveCase{{3}, -2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1},
                    MoveCase{{}, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1}));

TEST(SelectMoveRefusal, NeedsAccessAndIgnoresRowsThatAreGone)
{
    CPlaylist playlist;
    quorix::test::FakePlaylistServices services(playlist);
    AppendNumbered(playlist, 4);
    // With a row selected, the refusal below comes from the missing access and not from an empty
    // selection.
    playlist.Select_Add(3, 2);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, false, ACCESS_ID_NONE);
    EXPECT_EQ(playlist.Select_Move(-1), -1);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);

    CPlaylistSelection stale;
    stale.SetSelected(2, 2, true);
    // The list has four rows, so row 7 is skipped and row 2, song 3, moves alone.
    stale.SetSelected(7, 2, true);
    playlist.SetSelection(stale);
    EXPECT_EQ(playlist.Select_Move(-1), 0);
    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{3, 1, 2, 4}));
    EXPECT_EQ(services.Calls("restore-state").size(), 1u);
    playlist.RemoveAllSongs();
}
