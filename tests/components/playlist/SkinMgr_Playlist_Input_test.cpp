// The playlist window's mouse, driven by synthetic messages against the real
// playlist in the built-in skin: clicks with Shift and Control, the double
// click by timing, the rubber band with its AutoScroll, dragging a block with
// Space held, the context menus it asks for and the row tooltip.

#include "tests/components/playlist/PlaylistWindowFixture.h"

#include "skin/controls/windows/AdvToolTip.h"

#include "tests/TestWait.h"

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

using namespace quorix::test;

namespace {

class PlaylistInput : public PlaylistWindowFixture {
protected:
    // Songs "S0", "S1", ...; heads at the given rows instead of songs.
    void AddRows(int count, const std::set<int>& heads = {})
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "S" + std::to_string(i);
            if (heads.count(i))
                AddGroupHead(name.c_str());
            else
                AddSong(name.c_str());
        }
    }
    // The client y in the middle of a visible row.
    int RowY(int row) const { return (row - window->GetTopIndex()) * window->GetRowHeight() + window->GetRowHeight() / 2; }
    // Each press lands on a new x, so that two clicks never make a double click by chance.
    int NextX() { return 5 + m_x++ % 40; }

    void Send(UINT message, UINT flags, int x, int y)
    {
        window->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    void Click(int row, UINT flags = 0)
    {
        const int x = NextX();
        Send(WM_LBUTTONDOWN, MK_LBUTTON | flags, x, RowY(row));
        Send(WM_LBUTTONUP, flags, x, RowY(row));
    }
    std::set<int> Selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < playlist.GetSelectionCount(); ++i)
            rows.insert(playlist.GetSelectedAt(i));
        return rows;
    }
    std::string Order() const
    {
        std::string order;
        for (int i = 0; i < playlist.GetSongCount(); ++i)
            order += playlist.GetSongAt(i)->m_strListTitle.GetString() + std::string(" ");
        return order;
    }

private:
    int m_x = 0;
};

TEST_F(PlaylistInput, ClicksWithShiftAndControlSelectAsOnADesktopList)
{
    AddRows(12, {3});
    struct Press {
        int row;
        UINT flags;
    };
    const struct {
        const char* what;
        std::vector<Press> presses;
        std::set<int> selected;
    } cases[] = {
        {"a click selects the row alone", {{5, 0}, {2, 0}}, {2}},
        {"a click on a group head clears", {{5, 0}, {3, 0}}, {}},
        {"Control adds and removes", {{2, 0}, {6, MK_CONTROL}, {8, MK_CONTROL}, {6, MK_CONTROL}}, {2, 8}},
        {"Shift spans both ways, leaving heads out", {{5, 0}, {1, MK_SHIFT}}, {1, 2, 4, 5}},
        {"Shift after an upward Shift starts at its first row", {{6, 0}, {4, MK_SHIFT}, {8, MK_SHIFT}}, {6, 7, 8}},
        {"Shift after Control starts at the most recent row",
         {{2, 0}, {6, MK_CONTROL}, {4, MK_CONTROL}, {7, MK_SHIFT}},
         {4, 5, 6, 7}},
        {"Shift without a selection selects the row", {{0, 0}, {0, MK_CONTROL}, {5, MK_SHIFT}}, {5}},
    };
    for (const auto& c : cases) {
        playlist.Select_Clear();
        for (const Press& press : c.presses)
            Click(press.row, press.flags);
        EXPECT_EQ(Selected(), c.selected) << c.what;
    }
}

TEST_F(PlaylistInput, ASecondPressAtTheReleasePointIsADoubleClick)
{
    AddRows(8, {2});
    // A group head's double click selects its members and plays nothing.
    playlist.GetSongAt(2)->AddGroupMember(playlist.GetSongAt(3));
    playlist.GetSongAt(2)->AddGroupMember(playlist.GetSongAt(4));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 7, RowY(2));
    Send(WM_LBUTTONUP, 0, 7, RowY(2));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 7, RowY(2));
    Send(WM_LBUTTONUP, 0, 7, RowY(2));
    EXPECT_EQ(Selected(), (std::set<int>{3, 4}));
    EXPECT_EQ(playlist.GetSelectionAnchor(), 4);

    // A press elsewhere is a click of its own.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 8, RowY(2));
    Send(WM_LBUTTONUP, 0, 8, RowY(2));
    EXPECT_EQ(Selected(), std::set<int>{});
    playlist.GetSongAt(2)->ClearGroupMembers();
}

TEST_F(PlaylistInput, TheRubberBandSelectsFromThePressAndScrollsAtTheEdges)
{
    AddRows(60, {4});
    const int visible = window->GetVisibleRows();
    const int x = NextX();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, RowY(1));
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(6));
    EXPECT_TRUE(window->IsStepMode());
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3, 5, 6}));
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(2));
    EXPECT_EQ(Selected(), (std::set<int>{1, 2}));

    // Three rows below the window: the view steps three rows at a time and
    // the band follows to the last visible row.
    const int height = window->m_Rect.bottom - window->m_Rect.top;
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, height + 3 * window->GetRowHeight() + 1);
    window->AutoScrollDown();
    EXPECT_EQ(window->GetTopIndex(), 3);
    EXPECT_EQ(playlist.GetLastSelected(), 3 + visible - 1);
    EXPECT_EQ(playlist.GetFirstSelected(), 1);

    Send(WM_LBUTTONUP, 0, x, height);
    EXPECT_FALSE(window->IsStepMode());
    EXPECT_FALSE(window->IsDragMode());
}

TEST_F(PlaylistInput, ARubberBandFromBelowTheLastRowSelectsUpFromItOnceItReachesARow)
{
    AddRows(5);
    const int x = NextX();
    const int below = RowY(5) + window->GetRowHeight();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, below);
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, below - 2);
    EXPECT_TRUE(Selected().empty()) << "the band covers no row yet";
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(2));
    EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4}));
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(3));
    EXPECT_EQ(Selected(), (std::set<int>{3, 4}));
    // Back below the rows it covers none again.
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, below);
    EXPECT_TRUE(Selected().empty());
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(0));
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2, 3, 4}));
    Send(WM_LBUTTONUP, 0, x, RowY(0));
    EXPECT_FALSE(window->IsStepMode());
}

TEST_F(PlaylistInput, ABlockDraggedWithSpaceHeldMovesAndStaysSelected)
{
    AddRows(20);
    Click(2);
    Click(3, MK_SHIFT);
    services.space = true;
    window->OnKeySpace();
    const int x = NextX();
    const int h = window->GetRowHeight();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, RowY(2));
    EXPECT_EQ(Selected(), (std::set<int>{2, 3})) << "the press keeps the selection";
    // The lower half of row 8: the block goes below it.
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, 8 * h + 3 * h / 4);
    EXPECT_TRUE(window->IsDragMode());
    EXPECT_EQ(window->GetDragTarget(), 8);
    EXPECT_TRUE(window->IsDragValid());
    Send(WM_LBUTTONUP, 0, x, 8 * h + 3 * h / 4);
    services.space = false;

    EXPECT_EQ(Order(), "S0 S1 S4 S5 S6 S7 S8 S2 S3 S9 S10 S11 S12 S13 S14 S15 S16 S17 S18 S19 ");
    EXPECT_EQ(Selected(), (std::set<int>{7, 8}));
    EXPECT_FALSE(window->IsDragMode());
    EXPECT_EQ(window->GetDragTarget(), -2);
}

TEST_F(PlaylistInput, EscapeOrAReleasedSpaceEndsADragWithoutMoving)
{
    AddRows(20);
    Click(2);
    services.space = true;
    window->OnKeySpace();
    const int x = NextX();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, RowY(2));
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(9));
    EXPECT_TRUE(window->IsDragValid());
    window->OnKeyEscape();
    EXPECT_FALSE(window->IsDragValid());
    // Moving on does not start it again until Space is pressed anew.
    Send(WM_MOUSEMOVE, MK_LBUTTON, x, RowY(10));
    EXPECT_FALSE(window->IsDragMode());
    Send(WM_LBUTTONUP, 0, x, RowY(10));
    services.space = false;
    EXPECT_EQ(playlist.GetSongAt(2)->m_strListTitle, "S2");
    EXPECT_EQ(Selected(), std::set<int>{2});
}

TEST_F(PlaylistInput, NothingHappensWhileTheMainWindowIsLocked)
{
    AddRows(10);
    Click(2);
    services.locked = true;
    Click(5);
    Click(6, MK_CONTROL);
    window->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    services.locked = false;
    EXPECT_EQ(Selected(), std::set<int>{2});
}

TEST_F(PlaylistInput, TheRightButtonAsksForTheSongMenuOrThePlaylistMenu)
{
    AddRows(6, {3});
    const struct {
        int y;
        UINT flags;
        int menu;
    } cases[] = {
        {window->GetVisibleRows() * window->GetRowHeight() - 2, 0, 6},  // below the last entry
        {RowY(1), 0, 9},                                                // a song
        {RowY(3), 0, 6},                                                // a group head
        {RowY(1), MK_SHIFT, 6},                                         // Shift held at the release
    };
    for (const auto& c : cases) {
        shell.menus.clear();
        Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, c.y);
        Send(WM_RBUTTONUP, c.flags, 5, c.y);
        EXPECT_EQ(shell.menus, std::vector<int>{c.menu}) << c.y << " " << c.flags;
    }
    // The press selected the song it was on.
    EXPECT_EQ(Selected(), std::set<int>{1});
}

TEST_F(PlaylistInput, ACutTitleGetsTheLineExpansionTooltip)
{
    AddSong("Short");
    AddSong("A title far too long for the row of the playlist window, cut by an ellipsis when it is painted");
    window->SetLineExpandDelay(0);
    Send(WM_MOUSEMOVE, 0, 10, RowY(0));
    EXPECT_TRUE(window->GetHoverText().IsEmpty());
    Send(WM_MOUSEMOVE, 0, 10, RowY(1));
    EXPECT_EQ(window->GetHoverText().Left(9), CString("2. A titl"));
    ASSERT_NE(window->GetToolTip(), nullptr);
    EXPECT_NE(window->GetToolTip()->GetState(), CAdvToolTip::kHidden);
    // A press takes it away at once.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, RowY(1));
    Send(WM_LBUTTONUP, 0, 10, RowY(1));
    EXPECT_EQ(window->GetToolTip()->GetState(), CAdvToolTip::kHidden);
}

// The loading thread appends under the playlist's lock. While another thread
// holds it beyond a frame's wait, the row tooltip leaves the row unread and
// comes at the next move; the context menu reads its row once the holder
// lets go.
TEST_F(PlaylistInput, TheTooltipAndTheContextMenuReadTheirRowUnderThePlaylistsLock)
{
    using namespace std::chrono_literals;
    AddSong("Short");
    AddSong("A title far too long for the row of the playlist window, cut by an ellipsis when it is painted");
    window->SetLineExpandDelay(0);
    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    std::thread holder([&] {
        CPlaylist::Access access(playlist, "test holder", ACCESS_ID_NONE);
        held = true;
        WaitFor([&] { return letGo.load(); });
    });
    ASSERT_TRUE(WaitFor([&] { return held.load(); }));
    Send(WM_MOUSEMOVE, 0, 10, RowY(1));
    const CString whileHeld = window->GetHoverText();
    letGo = true;
    holder.join();
    EXPECT_TRUE(whileHeld.IsEmpty()) << "the tooltip read the row while another thread held the list";
    Send(WM_MOUSEMOVE, 0, 10, RowY(1));
    EXPECT_EQ(window->GetHoverText().Left(9), CString("2. A titl"));

    std::atomic<bool> released{false};
    bool builtAfterRelease = false;
    shell.onMenu = [&] { builtAfterRelease = released; };
    held = false;
    holder = std::thread([&] {
        CPlaylist::Access access(playlist, "test holder", ACCESS_ID_NONE);
        held = true;
        std::this_thread::sleep_for(200ms);
        released = true;
    });
    ASSERT_TRUE(WaitFor([&] { return held.load(); }));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, RowY(1));
    Send(WM_RBUTTONUP, 0, 5, RowY(1));
    holder.join();
    shell.onMenu = nullptr;
    EXPECT_EQ(shell.menus, std::vector<int>{9});
    EXPECT_TRUE(builtAfterRelease) << "the menu read its row while another thread held the list";
}

}  // namespace
