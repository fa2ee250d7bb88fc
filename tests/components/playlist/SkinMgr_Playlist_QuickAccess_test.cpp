// The quick-access popup and the playlist's frame: the popup's place on the
// work area, the window lent to it and given back exactly as it was, its
// mouse, and the frame's keys and close button.

#include "tests/components/playlist/PlaylistWindowFixture.h"

#include "components/playlist/PlaylistBorder.h"
#include "components/playlist/PlaylistDialog.h"
#include "platform/win32/window/WindowSystem.h"
#include "skin/manager/SkinMgr.h"

#include <set>

using namespace quorix::test;

namespace {

class QuickAccess : public PlaylistWindowFixture {
protected:
    // Gathers the selected rows into a set, so comparisons with it ignore the order in which rows
    // were selected.
    std::set<int> Selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < playlist.GetSelectionCount(); ++i)
            rows.insert(playlist.GetSelectedAt(i));
        return rows;
    }
    // The rectangle is in screen coordinates, so it can be compared across a change of parent. It
    // stays all zero if the call fails.
    RECT WindowRect(HWND hwnd) const
    {
        RECT rect{};
        ::GetWindowRect(hwnd, &rect);
        return rect;
    }
};

TEST_F(QuickAccess, OpensAtTheWorkAreasCornerAndGivesTheViewBackAsItWas)
{
    AddSongs(100);
    // With auto-follow off the view does not move to a followed row, so a top index of 9 after the
    // popup shows that it was put back.
    window->SetAutoFollow(false);
    playlist.Select_Single(12);
    // The selection has a gap at row 13, so giving back a plain range or just the last row would
    // not pass the check for {12, 14}.
    playlist.Select_Add(14, 2);
    window->SetTopIndex(9, false);
    const RECT before = WindowRect(window->GetSafeHwnd());
    const int rows = window->GetVisibleRows();

    window->ShowQuickAccess();
    ASSERT_TRUE(window->IsQuickAccess());
    CPlaylistBorder* popup = window->GetQuickAccessPopup();
    ASSERT_NE(popup, nullptr);
    // Two notions of parent part here: the Win32 parent becomes the popup, while m_pParent goes on
    // pointing at the main window.
    EXPECT_EQ(::GetParent(window->GetSafeHwnd()), popup->GetSafeHwnd());
    EXPECT_EQ(window->m_pParent, &main->window) << "the embedding keeps the real parent";
    // The work area is the primary screen without the taskbar. The popup must touch its right and
    // bottom edges exactly, while its top may lie anywhere not above it.
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT placed = WindowRect(popup->GetSafeHwnd());
    EXPECT_EQ(placed.right, work.right);
    EXPECT_EQ(placed.bottom, work.bottom);
    EXPECT_GE(placed.top, work.top);
    const RECT inside = WindowRect(window->GetSafeHwnd());
    EXPECT_EQ(inside.right - inside.left, before.right - before.left) << "no quick-access width: the embedded width";
    // The height is a whole number of rows plus one pixel. With rows of 15 pixels, ten rows give
    // 151, and (151 - 1) / 15 is 10 with nothing left over.
    EXPECT_EQ((inside.bottom - inside.top - 1) % window->GetRowHeight(), 0);
    EXPECT_EQ(window->GetVisibleRows(), (inside.bottom - inside.top - 1) / window->GetRowHeight());

    // A second opening changes nothing.
    window->ShowQuickAccess();
    EXPECT_EQ(window->GetQuickAccessPopup(), popup);

    window->HideQuickAccess();
    EXPECT_FALSE(window->IsQuickAccess());
    EXPECT_EQ(::GetParent(window->GetSafeHwnd()), main->window.GetSafeHwnd());
    const RECT after = WindowRect(window->GetSafeHwnd());
    EXPECT_TRUE(::EqualRect(&before, &after));
    EXPECT_EQ(window->GetVisibleRows(), rows);
    EXPECT_EQ(window->GetTopIndex(), 9);
    EXPECT_EQ(Selected(), (std::set<int>{12, 14}));
    EXPECT_TRUE(window->IsWindowVisible());
    // Hiding with no popup open must leave the state as it is.
    window->HideQuickAccess();
    EXPECT_FALSE(window->IsQuickAccess());
}

TEST_F(QuickAccess, AHiddenPlaylistStaysHiddenAndTheSkinsWidthIsUsed)
{
    AddSongs(30);
    // Showing the popup has to make the window visible, so hiding it must restore the earlier
    // hidden state and not simply leave the window shown.
    window->UpdateVisibility(false);
    window->SetQuickAccessWidth(240);
    window->ShowQuickAccess();
    ASSERT_TRUE(window->IsQuickAccess());
    EXPECT_TRUE(window->IsWindowVisible());
    const RECT inside = WindowRect(window->GetSafeHwnd());
    EXPECT_GE(inside.right - inside.left, 240);
    window->HideQuickAccess();
    EXPECT_FALSE(window->IsWindowVisible());
}

TEST_F(QuickAccess, TheSelectionFollowsTheMouseAndAClickEndsThePopup)
{
    AddSongs(30);
    window->SetAutoFollow(false);
    playlist.Select_Single(2);
    window->ShowQuickAccess();
    ASSERT_TRUE(window->IsQuickAccess());
    const int h = window->GetRowHeight();
    const int top = window->GetTopIndex();
    // The point is two pixels into the fifth row in view: with rows of 15 pixels y is 62, and 62 /
    // 15 is 4.
    window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 4 * h + 2));
    EXPECT_EQ(Selected(), std::set<int>{top + 4});
    // Above the list: the top row.
    window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, static_cast<WORD>(-5)));
    // The -5 travels as 65531 in the high word, so the handler has to read it back as signed. Read
    // as unsigned it would lie far below the list.
    EXPECT_EQ(Selected(), std::set<int>{top});
    window->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 5 * h + 2));
    window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5 * h + 2));
    window->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5 * h + 2));
    EXPECT_FALSE(window->IsQuickAccess());
    EXPECT_EQ(Selected(), std::set<int>{2}) << "the selection from before comes back";
}

TEST_F(QuickAccess, LosingTheActivationARightClickOrEscapeEndsIt)
{
    AddSongs(5);
    window->ShowQuickAccess();
    ASSERT_TRUE(window->IsQuickAccess());
    // The key is handed over as the message loop would do before dispatching it; a true result
    // means that it is used up.
    MSG escape{window->GetQuickAccessPopup()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(window->GetQuickAccessPopup()->PreTranslateMessage(&escape));
    EXPECT_FALSE(window->IsQuickAccess());
    // A frame is run by hand between closing the popup and opening it again, as the test itself
    // pumps no messages.
    window->OnFrame();

    window->ShowQuickAccess();
    ASSERT_TRUE(window->IsQuickAccess());
    window->GetQuickAccessPopup()->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(window->IsQuickAccess());
    window->OnFrame();

    window->ShowQuickAccess();
    ASSERT_TRUE(window->IsQuickAccess());
    window->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    window->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(window->IsQuickAccess());
    EXPECT_TRUE(shell.menus.empty()) << "no context menu in the popup";
}

TEST_F(QuickAccess, ThePlaylistFrameHandsKeysToTheMainWindowAndClosingHidesThePlaylist)
{
    CPlaylistDialog frame(*window);
    ASSERT_TRUE(frame.Create(365, 200, nullptr));
    MSG key{frame.GetSafeHwnd(), WM_KEYDOWN, VK_SPACE, 0, 0, {}};
    EXPECT_TRUE(frame.PreTranslateMessage(&key));
    // The whole list is compared, so a key handed over twice would fail as well.
    EXPECT_EQ(shell.keys, std::vector<WPARAM>{VK_SPACE});

    ASSERT_TRUE(window->IsEnabled());
    // The global points at the fixture's manager just while the close command runs, and is cleared
    // so that nothing later finds a manager that went away with the fixture.
    GSkinMgr = &main->manager;
    frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    GSkinMgr = nullptr;
    EXPECT_FALSE(window->IsEnabled());
    EXPECT_TRUE(::IsWindow(frame.GetSafeHwnd())) << "hidden, not destroyed";
}

}  // namespace
