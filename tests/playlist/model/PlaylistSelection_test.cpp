/*
 * Checks the set of selected rows, which keeps two orders at once, by row number and by time of
 * selection, and an anchor value beside them. The tests select, deselect and remove rows and read
 * both orders back.
 */
#include "playlist/model/PlaylistSelection.h"

#include <gtest/gtest.h>

namespace {

// Reads the rows in GetAt order without sorting them, so a comparison checks the set's own order.
std::vector<int32_t> Sorted(const CPlaylistSelection& set)
{
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < set.GetCount(); ++i)
        rows.push_back(set.GetAt(i));
    return rows;
}

}  // namespace

TEST(PlaylistSelection, KeepsRowsSortedAndInSelectionOrder)
{
    CPlaylistSelection set;
    for (const int32_t row : {5, 2, 9, 7})
        EXPECT_TRUE(set.SetSelected(row, 3, true));
    EXPECT_EQ(Sorted(set), (std::vector<int32_t>{2, 5, 7, 9}));
    EXPECT_EQ(set.GetFirstInOrder(), 5);
    EXPECT_EQ(set.GetLastInOrder(), 7);
    // Row 2 is already selected, hence false, yet it becomes the latest in selection order and the
    // anchor is taken over.
    EXPECT_FALSE(set.SetSelected(2, 4, true));
    EXPECT_EQ(set.GetFirstInOrder(), 5);
    EXPECT_EQ(set.GetLastInOrder(), 2);
    EXPECT_EQ(set.GetAnchor(), 4);

    // Deselecting leaves the anchor alone, whether or not the row was selected.
    EXPECT_FALSE(set.SetSelected(3, 2, false));
    EXPECT_EQ(set.GetAnchor(), 4);
    EXPECT_TRUE(set.SetSelected(5, 2, false));
    EXPECT_EQ(set.GetFirstInOrder(), 9);
    EXPECT_EQ(Sorted(set), (std::vector<int32_t>{2, 7, 9}));
    EXPECT_EQ(set.GetAt(3), -1);
    EXPECT_EQ(set.GetAt(-1), -1);

    const CPlaylistSelection copy(set);
    EXPECT_EQ(Sorted(copy), Sorted(set));
    EXPECT_EQ(copy.GetLastInOrder(), 2);
    EXPECT_EQ(copy.GetAnchor(), 4);
}

TEST(PlaylistSelection, GapsSingleAndClear)
{
    CPlaylistSelection set;
    EXPECT_FALSE(set.HasGaps());
    EXPECT_EQ(set.GetFirst(), -1);
    for (const int32_t row : {4, 5, 6})
        set.SetSelected(row, 3, true);
    EXPECT_FALSE(set.HasGaps());
    set.SetSelected(5, 3, false);
    EXPECT_TRUE(set.HasGaps());
    set.SetSingle(8);
    EXPECT_EQ(Sorted(set), (std::vector<int32_t>{8}));
    EXPECT_EQ(set.GetAnchor(), 1);
    // A negative row selects nothing: the set is emptied and the anchor returns to 0.
    set.SetSingle(-1);
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetAnchor(), 0);
}

TEST(PlaylistSelection, RemovingARowDropsItAndMovesLaterRowsUp)
{
    CPlaylistSelection set;
    for (const int32_t row : {6, 1, 4})
        set.SetSelected(row, 2, true);
    // Row 4 is dropped and 6 becomes 5, keeping its place in selection order. Removing the
    // unselected row 0 afterwards just shifts 1 and 5 to 0 and 4.
    set.RemoveRow(4);
    EXPECT_EQ(Sorted(set), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(set.GetFirstInOrder(), 5);
    EXPECT_EQ(set.GetLastInOrder(), 1);
    set.RemoveRow(0);
    EXPECT_EQ(Sorted(set), (std::vector<int32_t>{0, 4}));
}
