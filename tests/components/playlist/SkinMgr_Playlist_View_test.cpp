// The playlist window's view over the real playlist in the built-in skin:
// its place in the main window, the top index, row hits, following the
// playing song, the keyboard cursor, the scroll bar and the frame timer.

#include "tests/components/playlist/PlaylistWindowFixture.h"

#include "runtime/text/NumberFormat.h"
#include "skin/manager/SkinMgr.h"

using namespace quorix::test;

namespace {

class PlaylistView : public PlaylistWindowFixture {};

// Runs the window's paint messages and counts the pictures painted.
int PaintsAfterMessages(CSkinMgr_Playlist& window)
{
    // The paint count is a running total, so the difference leaves out pictures painted before the
    // call.
    const int before = window.GetPaintCount();
    RunMessages();
    return window.GetPaintCount() - before;
}

}  // namespace

TEST_F(PlaylistView, SitsInThePlaylistAreaOfTheMainWindow)
{
    const SkinComponentPlacement& placement = main->manager.GetPlaylistPlacement();
    EXPECT_TRUE(window->IsAvailable());
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_TRUE(window->IsToggleable());
    EXPECT_EQ(window->m_pParent, &main->window);
    EXPECT_EQ(::GetParent(window->GetSafeHwnd()), main->window.GetSafeHwnd());
    EXPECT_TRUE(window->IsWindowVisible());
    RECT rect{};
    ::GetWindowRect(window->GetSafeHwnd(), &rect);
    // The window's rectangle is in screen coordinates and the placement's box in the main window's
    // client coordinates, so the corner is converted before the two are compared.
    POINT origin{rect.left, rect.top};
    ::ScreenToClient(main->window.GetSafeHwnd(), &origin);
    EXPECT_EQ(origin.x, placement.region.GetBox().left);
    EXPECT_EQ(origin.y, placement.region.GetBox().top);
    const int height = placement.region.GetBox().bottom - placement.region.GetBox().top;
    // Integer division drops a partly shown last row: a height of 200 with rows of 15 pixels
    // counts 13 rows. The scroll bar's width is taken off the row width below.
    EXPECT_EQ(window->GetVisibleRows(), height / window->GetRowHeight());
    EXPECT_EQ(window->GetRowWidth(), placement.region.GetBox().right - placement.region.GetBox().left -
                                         main->manager.GetScrollbarBitmap(0)->GetWidth());

    // A width other than zero is set first, so the zero after Reset is a change and not the
    // starting value.
    window->SetQuickAccessWidth(40);
    window->Reset();
    EXPECT_EQ(window->GetQuickAccessWidth(), 0);
    EXPECT_FALSE(window->IsAvailable());
}

TEST_F(PlaylistView, TheTopIndexStaysBetweenTheFirstRowAndTheLastPage)
{
    const int visible = window->GetVisibleRows();
    // The top is held between 0 and the number of songs less the visible rows, or at 0 when all
    // songs fit. With visible + 5 songs the last page starts at 5, so asking for 100 gives 5 and
    // asking for -5 gives 0.
    const struct {
        int songs;
        int asked;
        int top;
    } cases[] = {{0, 3, 0},           {3, 2, 0},       {visible, 1, 0}, {visible + 5, 100, 5}, {visible + 5, -5, 0},
                 {visible + 5, 4, 4}, {visible + 5, visible + 5, 5}};
    for (const auto& c : cases) {
        playlist.RemoveAllSongs();
        AddSongs(c.songs);
        // Going to the top first gives each case the same start, whatever the case before it left.
        window->SetTopIndex(0, true);
        window->SetTopIndex(c.asked, true);
        EXPECT_EQ(window->GetTopIndex(), c.top) << c.songs << " songs, asked " << c.asked;
    }
}

TEST_F(PlaylistView, RowsUnderThePointAreEntriesOrNone)
{
    const int h = window->GetRowHeight();
    EXPECT_EQ(window->RowFromPoint(0), -1) << "an empty playlist has no rows";
    AddSongs(window->GetVisibleRows() + 10);
    window->SetTopIndex(4, true);
    EXPECT_EQ(window->RowFromPoint(0), 4);
    // This is the last pixel of the third row in view, so the entry is 4 + 2 = 6; one pixel
    // further would be entry 7.
    EXPECT_EQ(window->RowFromPoint(2 * h + h - 1), 6);
    // In C++ -1 / h is 0, so without a check for negative points this one would hit the top row,
    // entry 4.
    EXPECT_EQ(window->RowFromPoint(-1), -1);
    playlist.RemoveAllSongs();
    AddSongs(2);
    window->SetTopIndex(0, true);
    EXPECT_EQ(window->RowFromPoint(h + 1), 1);
    // The first pixel below the two entries belongs to no row, although it is still inside the
    // window.
    EXPECT_EQ(window->RowFromPoint(2 * h), -1);
}

// The centring rule alone would put the top above the first row of a short
// list and hand negative rows to the selection.
TEST_F(PlaylistView, CentringOnThePlayingSongOfAShortListKeepsTheFirstRowOnTop)
{
    AddSongs(3);
    // The flag on the list's entry is what marks the playing song here; no player is started.
    playlist.GetSongAt(1)->m_nFlags |= SONGFLAG_ACTIVE;
    window->ScrollToPlayingSong();
    EXPECT_EQ(window->GetTopIndex(), 0);
    EXPECT_TRUE(playlist.IsSelected(1));
    EXPECT_EQ(window->RowFromPoint(0), 0);

    window->SetAutoFollow(false);
    window->ScrollToPlayingSong();
    EXPECT_EQ(window->GetTopIndex(), 0) << "nor without auto-follow, which would have repaired it";
}

TEST_F(PlaylistView, FollowsThePlayingSongIntoTheMiddleOfTheView)
{
    const int visible = window->GetVisibleRows();
    AddSongs(100);
    playlist.GetSongAt(50)->m_nFlags |= SONGFLAG_ACTIVE;
    window->FollowPlayingSong();
    // An even view has no middle row, so the song takes the upper of the two: with 20 rows the top
    // is 41 and row 50 is the tenth. With 21 rows the top is 40 and row 50 is the exact middle.
    const int expected = visible % 2 == 0 ? 50 + 1 - visible / 2 : 50 - visible / 2;
    EXPECT_EQ(window->GetTopIndex(), expected);
    EXPECT_TRUE(playlist.IsSelected(50));

    // The flag is taken off row 50 before row 98 gets it, so that a single entry counts as
    // playing. The cast is there because ~ yields an int.
    playlist.GetSongAt(50)->m_nFlags &= static_cast<BYTE>(~SONGFLAG_ACTIVE);
    playlist.GetSongAt(98)->m_nFlags |= SONGFLAG_ACTIVE;
    window->SetKeyHeld(true);
    window->FollowPlayingSong();
    EXPECT_EQ(window->GetTopIndex(), expected) << "a held key keeps the view";
    window->SetKeyHeld(false);
    window->FollowPlayingSong();
    // Centring row 98 in 20 rows would ask for a top of 89, which is past the last page's start at
    // 80, so the limit wins.
    EXPECT_EQ(window->GetTopIndex(), 100 - visible) << "the last page at the end of the list";
}

TEST_F(PlaylistView, WithoutAutoFollowOnlySetCurSelMovesTheView)
{
    const int visible = window->GetVisibleRows();
    AddSongs(100);
    window->SetAutoFollow(false);
    window->EnsureVisible(60);
    EXPECT_EQ(window->GetTopIndex(), 0);
    window->FollowAppend();
    EXPECT_EQ(window->GetTopIndex(), 0);
    window->SetCurSel(60);
    // The one is added for odd heights too, unlike when following the playing song: with 21 rows
    // the top is 51, which puts row 60 just above the middle row 61.
    EXPECT_EQ(window->GetTopIndex(), 60 - visible / 2 + 1);
    EXPECT_TRUE(playlist.IsSelected(60));
}

TEST_F(PlaylistView, TheKeyboardCursorSkipsGroupHeadsAndWrapsAround)
{
    // The entries get the indices 0 for Head A, 1 and 2 for its songs, 3 for Head B and 4 for b1,
    // so the cursor may rest on 1, 2 and 4.
    AddGroupHead("Head A");
    AddSong("a1");
    AddSong("a2");
    AddGroupHead("Head B");
    AddSong("b1");
    playlist.SetGrouped(1);

    window->SelectNext(false);
    EXPECT_EQ(playlist.GetLastSelectedInOrder(), 4) << "no selection: the view's middle lies past the end";
    playlist.Select_Single(2);
    window->SelectNext(false);
    EXPECT_EQ(playlist.GetLastSelectedInOrder(), 4) << "over the second head";
    window->SelectNext(false);
    // Past the end the search goes on at row 0, which is a head, and so it stops at 1.
    EXPECT_EQ(playlist.GetLastSelectedInOrder(), 1) << "from the last song back to the first";
    EXPECT_EQ(window->GetTopIndex(), 0);
    window->SelectPrev(false);
    EXPECT_EQ(playlist.GetLastSelectedInOrder(), 4) << "from the first song to the last";
    window->SelectPrev(false);
    EXPECT_EQ(playlist.GetLastSelectedInOrder(), 2);

    // The cursor stands on 2 and is extended up to 1, so both are selected. Extending down again
    // drops row 1 and leaves row 2, where the extension began.
    window->SelectPrev(true);
    EXPECT_EQ(playlist.GetSelectionCount(), 2);
    EXPECT_TRUE(playlist.IsSelected(1));
    window->SelectNext(true);
    EXPECT_EQ(playlist.GetSelectionCount(), 1) << "extending back shrinks the keyboard selection";
    EXPECT_TRUE(playlist.IsSelected(2));
}

TEST_F(PlaylistView, TheScrollBarMapsTheTopIndexBothWays)
{
    const int visible = window->GetVisibleRows();
    const CSkinScrollbar& bar = window->GetScrollbar();
    AddSongs(3);
    window->UpdateScrollbarPos();
    EXPECT_FALSE(bar.IsEnabled()) << "a short list does not scroll";

    // These bring the list to 100 songs, the number used in the sums below.
    AddSongs(97);
    window->SetTopIndex(25, true);
    window->UpdateScrollbarRange();
    window->UpdateScrollbarPos();
    EXPECT_TRUE(bar.IsEnabled());
    // The position is a percentage of the largest top index, not of the number of songs: with 20
    // visible rows, 25 of 80 is 31.25.
    EXPECT_FLOAT_EQ(bar.GetPos(), 25.0f * 100.0f / static_cast<float>(100 - visible));

    // The user's move comes as the bar's notification; the rows follow, rounded half up.
    const_cast<CSkinScrollbar&>(bar).SetPos(50.0f, true, false);
    // The notification is sent by hand, and the window then reads the position from the bar. With
    // 21 visible rows, half of 79 is 39.5 and gives 40, where cutting off would give 39.
    window->SendMessage(WM_SKIN_SCROLL_POSCHANGED, 0, 0);
    EXPECT_EQ(window->GetTopIndex(), static_cast<int>(RoundDouble((100 - visible) * 0.5, 0)));
    EXPECT_TRUE(window->IsDirty());
}

TEST_F(PlaylistView, RepaintsOncePerFrameWhenAskedAndNeverWhenIdle)
{
    // The test plays the frame timer's part.
    window->KillTimer(CSkinMgr_Playlist::kFrameTimer);
    AddSongs(5);
    // This frame and the messages after it serve what adding the songs asked for, so that the
    // counts below start from an idle window.
    window->OnFrame();
    RunMessages();

    EXPECT_EQ(PaintsAfterMessages(*window), 0) << "an idle window paints nothing";
    window->OnFrame();
    EXPECT_EQ(PaintsAfterMessages(*window), 0) << "nor does a frame without a request";

    // Requests start the resting frames: five of them make one picture.
    for (int i = 0; i < 5; ++i)
        window->SetDirty();
    // OnFrame is not called here: the requests alone have to lead to the picture once messages
    // run.
    EXPECT_EQ(PaintsAfterMessages(*window), 1);
    EXPECT_FALSE(window->IsDirty());
    window->OnFrame();
    EXPECT_EQ(PaintsAfterMessages(*window), 0) << "the frame after it has nothing to do";
}

TEST_F(PlaylistView, TheWheelOverThePlaylistScrollsFourRowsANotch)
{
    const int visible = window->GetVisibleRows();
    AddSongs(visible + 10);
    // With ten songs more than fit, the last page starts at 10. A notch is 120 and a negative
    // delta scrolls down: from 8, two notches would reach 16 and stop at 10, while half a notch
    // moves nothing.
    const struct {
        int from;
        int delta;
        int top;
    } cases[] = {{0, -120, 4}, {0, -60, 0}, {4, 240, 0}, {8, -240, 10}, {0, 120, 0}};
    for (const auto& c : cases) {
        window->SetTopIndex(c.from, true);
        window->HandleMouse_Wheel(0, c.delta);
        EXPECT_EQ(window->GetTopIndex(), c.top) << "from " << c.from << " by " << c.delta;
    }

    // The skin manager's wheel handling finds the playlist under the point.
    RECT rect{};
    ::GetWindowRect(window->GetSafeHwnd(), &rect);
    POINT inside{rect.left + 20, rect.top + 20};
    // The call also rewrites the point from screen coordinates to the main window's, as the two
    // comparisons with the box show.
    ASSERT_TRUE(main->manager.PtInPlaylist(inside));
    const RECT& box = main->manager.GetPlaylistPlacement().region.GetBox();
    EXPECT_EQ(inside.x, box.left + 20);
    EXPECT_EQ(inside.y, box.top + 20);
    window->SetTopIndex(0, true);
    // The wheel call takes screen coordinates, so they are worked out again from the rectangle;
    // the point above has already been converted.
    EXPECT_TRUE(main->manager.HandleMouse_Wheel(&main->window, 0, -120, rect.left + 20, rect.top + 20));
    EXPECT_EQ(window->GetTopIndex(), 4);
    POINT above{rect.left + 20, rect.top - 30};
    EXPECT_FALSE(main->manager.PtInPlaylist(above));
}
