/*
 * Exercises menus without showing one: building, lookup, changes, check marks and tracking. A
 * small File menu with a sub-menu serves the lookup and tracking tests. For tracking, a scripted
 * desktop picks the command, while the owner window's procedure records what it receives in
 * g_seen. That vector is shared by the whole run, so it is cleared before each tracking call whose
 * messages are counted.
 */
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/window/Menu.h"

#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<MSG> g_seen;

// Keeps just the two messages the tracking test counts, so creation, activation and other traffic
// cannot disturb the expected sizes.
LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_INITMENUPOPUP)
        g_seen.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
    // wParam is the menu about to open. Item 11 lies one level below it, and the check still lands
    // because a lookup by command descends into sub-menus.
    if (message == WM_INITMENUPOPUP)  // the owner updates the menu before it shows
        CheckMenuItem(reinterpret_cast<HMENU>(wParam), 11, MF_BYCOMMAND | MF_CHECKED);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Makes a new owner window that the caller must destroy; the class is registered on the first call
// only. EXPECT_TRUE is used because ASSERT_TRUE returns without a value and cannot stand in a
// function that returns one.
HWND Owner()
{
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = "MenuTestOwner";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "MenuTestOwner", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

// File menu: "Open\tCtrl+O" 10, separator, "Recent" sub-menu with 11 and 12, "Exit" 13.
HMENU BuildMenu()
{
    const HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 11, "First");
    AppendMenuA(recent, MF_STRING | MF_GRAYED, 12, "Second");
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 10, "Open\tCtrl+O");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // An MF_POPUP item takes the sub-menu handle in place of a command id. From here on the parent
    // owns the sub-menu and destroys it along with itself.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Recent");
    AppendMenuA(menu, MF_STRING, 13, "Exit");
    return menu;
}

TEST(Menu, ItemsAreFoundByPositionAndByCommandInSubMenus)
{
    const HMENU menu = BuildMenu();
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    char text[250];
    // The length leaves out the terminator: 4 for "Open", 1 for the tab and 6 for "Ctrl+O" make
    // 11.
    EXPECT_EQ(GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION), 11);
    EXPECT_STREQ(text, "Open\tCtrl+O");
    // A buffer of 4 holds three characters and the terminator, and the count returned is that of
    // the copied characters.
    EXPECT_EQ(GetMenuStringA(menu, 12, text, 4, MF_BYCOMMAND), 3);  // cut to the buffer
    EXPECT_STREQ(text, "Sec");
    EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // For a sub-menu item the number of its entries sits above the low byte: 2 entries give 0x200,
    // joined with the MF_POPUP flag.
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), static_cast<UINT>((2 << 8) | MF_POPUP));
    EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), 0xFFFFFFFFu);
    // An item that opens a sub-menu has no command id, which is reported as -1.
    EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuItemID(menu, 3), 13u);

    // The return value is the state before the call, so the first call reports unchecked and the
    // second reports the check just set.
    EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 12, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // No item has command 99, and -1 tells that apart from every former state.
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND), -1);

    // Inserting before a command lands in the sub-menu that holds it; rewriting keeps the place.
    ASSERT_TRUE(InsertMenuA(menu, 12, MF_BYCOMMAND | MF_STRING, 14, "Between"));
    const HMENU recent = GetSubMenu(menu, 2);
    // The sub-menu now reads 11, 14, 12, so the new item is at position 1.
    EXPECT_EQ(GetMenuItemID(recent, 1), 14u);
    ASSERT_TRUE(ModifyMenuA(menu, 14, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 15, "Renamed"));
    EXPECT_EQ(GetMenuItemID(recent, 1), 15u);
    EXPECT_EQ(GetMenuState(menu, 15, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    // Position 0xFFFFFFFF means the end: the menu had four items, so the new one gets index 4.
    ASSERT_TRUE(InsertMenuA(menu, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 16, "Last"));
    EXPECT_EQ(GetMenuItemID(menu, 4), 16u);

    // Removing leaves the sub-menu alive; deleting and destroying take it along.
    ASSERT_TRUE(RemoveMenu(menu, 2, MF_BYPOSITION));
    // Once removed, the sub-menu has no owner. It is put back below so that destroying the parent
    // can be seen to take it along.
    EXPECT_TRUE(IsMenu(recent));
    ASSERT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Recent"));
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_FALSE(IsMenu(menu));
    // A destroyed handle must be recognised as such: the count gives -1 and appending fails.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "x"));
}

TEST(Menu, RadioChecksAndTheDefaultItemAreExclusive)
{
    const HMENU menu = CreatePopupMenu();
    for (UINT id = 20; id < 24; ++id)
        AppendMenuA(menu, MF_STRING, id, "mode");
    ASSERT_TRUE(CheckMenuRadioItem(menu, 0, 3, 1, MF_BYPOSITION));
    // The call above marked position 1, which is command 21. Choosing 22 in the range 20 to 23
    // must clear that mark, although this range is given by command and the earlier one by
    // position.
    ASSERT_TRUE(CheckMenuRadioItem(menu, 20, 23, 22, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, 21, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 22, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
    // Positions 0 to 9 run past the four items, so the call is refused.
    EXPECT_FALSE(CheckMenuRadioItem(menu, 0, 9, 1, MF_BYPOSITION));

    ASSERT_TRUE(SetMenuDefaultItem(menu, 23, FALSE));
    ASSERT_TRUE(SetMenuDefaultItem(menu, 0, TRUE));
    // Position 0 is command 20, which replaces 23 as the default; a menu has one default item at
    // most.
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 20u);
    EXPECT_FALSE(SetMenuItemBitmaps(menu, 9, MF_BYPOSITION, nullptr, nullptr));
    DestroyMenu(menu);
}

TEST(Menu, TheDescriptionCarriesTheMarkOfTheItemsCheckState)
{
    const HBITMAP unchecked = CreateBitmap(2, 2, 1, 32, nullptr);
    const HBITMAP checked = CreateBitmap(2, 2, 1, 32, nullptr);
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 20, "plain");
    AppendMenuA(menu, MF_STRING, 21, "marked");
    ASSERT_TRUE(SetMenuItemBitmaps(menu, 21, MF_BYCOMMAND, unchecked, checked));
    EXPECT_EQ(quorix::win::DescribeMenu(menu)[0].mark, nullptr);
    EXPECT_EQ(quorix::win::DescribeMenu(menu)[1].mark, unchecked);
    CheckMenuItem(menu, 21, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_EQ(quorix::win::DescribeMenu(menu)[1].mark, checked);
    // The menu does not own its mark bitmaps, so they are deleted separately, after the menu that
    // refers to them is gone.
    DestroyMenu(menu);
    DeleteObject(unchecked);
    DeleteObject(checked);
}

TEST(Menu, TrackingReturnsOrPostsTheChosenCommand)
{
    quorix::test::ScriptedDesktop desktop;
    const HWND owner = Owner();
    const HMENU menu = BuildMenu();
    std::vector<quorix::win::MenuEntry> shown;
    // Plays the user: it keeps a copy of the entries it was offered and returns the chosen
    // command, 11. Further down a script returning 0 stands for a menu closed without a choice.
    desktop.menu = [&](const auto& entries) {
        shown = entries;
        return 11u;
    };
    g_seen.clear();
    // With TPM_RETURNCMD the choice comes back as the result and no WM_COMMAND is sent, which is
    // why one recorded message is expected below.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 5, 5, owner, nullptr), 11);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Open\tCtrl+O");
    EXPECT_TRUE(shown[1].separator);
    ASSERT_TRUE(shown[2].popup);
    EXPECT_TRUE(shown[2].sub[0].checked);  // set by the owner in WM_INITMENUPOPUP
    EXPECT_TRUE(shown[2].sub[1].grayed);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_INITMENUPOPUP));

    g_seen.clear();
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 5, 5, 0, owner, nullptr));
    EXPECT_TRUE(g_seen.size() == 1u);  // the command is posted, not yet delivered
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_COMMAND));
    // The high word is 0 for a command from a menu; an accelerator would put 1 there.
    EXPECT_EQ(g_seen[1].wParam, MAKEWPARAM(11, 0));

    desktop.menu = [](const auto&) { return 0u; };
    g_seen.clear();
    // TPM_NONOTIFY holds back WM_INITMENUPOPUP, and with nothing chosen there is no command to
    // post, so the owner must see neither message.
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_NONOTIFY, 5, 5, 0, owner, nullptr));
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_TRUE(g_seen.empty());
    // The address of a local variable is no menu handle, and tracking has to refuse it.
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(&msg), 0, 5, 5, 0, owner, nullptr));
    DestroyMenu(menu);
    DestroyWindow(owner);
}

}  // namespace
