/*
 * Checks buttons, list boxes and static texts by their answers to messages, their reaction to
 * injected input and the notifications the parent logs. The tests share one fixture under several
 * names and each builds its own controls. Steps build on one another: indices, selections and
 * notification counts carry over from line to line, so inserting a step can shift the expectations
 * after it.
 */
#include "tests/platform/win32/controls/ControlsFixture.h"

#include <string>

namespace {

using quorix::test::ControlsFixture;
using ButtonTest = ControlsFixture;
using ListBoxTest = ControlsFixture;
using StaticTest = ControlsFixture;

TEST_F(ButtonTest, AutoCheckBoxTogglesByClickKeyAndMessage)
{
    // The class name is given in mixed case on purpose of the check below: lookup ignores case,
    // and the name reported is the registered one.
    const HWND box = Make("Button", "Search subfolders", BS_AUTOCHECKBOX | WS_TABSTOP, 541, {10, 10, 200, 30});
    ASSERT_TRUE(box);
    char cls[32];
    GetClassNameA(box, cls, sizeof cls);
    EXPECT_STREQ(cls, "BUTTON");
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Click(20, 20);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Count(BN_CLICKED, 541), 1);
    // The click also moved the focus to the box, which the Space key below relies on.
    EXPECT_EQ(GetFocus(), box);
    Key(VK_SPACE, ' ');
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The mouse click, the Space key and BM_CLICK each count once.
    EXPECT_EQ(Count(BN_CLICKED, 541), 3);
    // Finds the box by its id under the parent and sets the mark without a notification; the count
    // is still 3 at the end.
    EXPECT_TRUE(CheckDlgButton(parent, 541, BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(parent, 541), static_cast<UINT>(BST_UNCHECKED));
    // No child has the id 999, so the call fails.
    EXPECT_FALSE(CheckDlgButton(parent, 999, BST_CHECKED));
    // Setting the check tells nobody; a disabled box ignores clicks.
    SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EnableWindow(box, FALSE);
    Click(20, 20);
    // Even a click sent as a message does nothing to a disabled box.
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Count(BN_CLICKED, 541), 3);
}

TEST_F(ButtonTest, PushButtonFiresOnlyWhenReleasedOverIt)
{
    const HWND button = Make("BUTTON", "OK", BS_DEFPUSHBUTTON, 1, {10, 50, 90, 75});
    ASSERT_TRUE(button);
    // The press lands inside the button and the release well outside it, which cancels the click.
    // Separate injections are needed because Click presses and releases at one point.
    quorix::win::InjectMouse(WM_LBUTTONDOWN, {kOrigin.x + 20, kOrigin.y + 60});
    quorix::win::InjectMouse(WM_MOUSEMOVE, {kOrigin.x + 200, kOrigin.y + 150});
    quorix::win::InjectMouse(WM_LBUTTONUP, {kOrigin.x + 200, kOrigin.y + 150});
    Pump();
    EXPECT_EQ(Count(BN_CLICKED, 1), 0);
    Click(20, 60);
    EXPECT_EQ(Count(BN_CLICKED, 1), 1);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);  // push buttons have no check
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ListBoxTest, StringsDataSelectionAndNotifications)
{
    // LBS_NOINTEGRALHEIGHT keeps the height at 64 instead of trimming it to whole rows.
    const HWND list = Make("LISTBOX", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 572, {0, 0, 200, 64});
    ASSERT_TRUE(list);
    const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(itemHeight, 0);
    for (const char* text : {"alpha", "Beta", "gamma", "beta two", "delta", "epsilon", "zeta"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Inserting at 1 moves the later items down: "Beta" is now at 2, "beta two" at 4 and "zeta" at
    // 7.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("first")), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 2, 0xBEEF), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 0xBEEF);
    // An index past the end yields LB_ERR.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 99, 0), LB_ERR);
    char text[32];
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "Beta");
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 4, 0), 8);

    // Prefix search ignores case and starts after the index given, wrapping around.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>("BET")), 2);
    // Starting after 2 finds "beta two" at 4; starting after 4 runs off the end and wraps round to
    // "Beta" at 2.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("bet")), 4);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 4, reinterpret_cast<LPARAM>("bet")), 2);
    // The exact search also ignores case but compares the whole string, so "beta two" does not
    // match.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("BETA")), 2);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>("x")), LB_ERR);

    // A message selects quietly; a click and keys select and notify.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(Count(LBN_SELCHANGE, 572), 0);
    // Two pixels into the third row, index 2, as the list has not scrolled yet: with rows 16 high,
    // y is 34.
    Click(10, itemHeight * 2 + 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Count(LBN_SELCHANGE, 572), 1);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    Key(VK_END);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 7);
    // One for the click and one for each of the two keys; LB_SETCURSEL added none.
    EXPECT_EQ(Count(LBN_SELCHANGE, 572), 3);
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);  // scrolled to show the selection
    // The second press at the same point makes the double click.
    Click(10, 2, true);
    EXPECT_EQ(Count(LBN_DBLCLK, 572), 1);

    // Deleting before the selection moves it; deleting it clears it.
    const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    SendMessageA(list, LB_SETCURSEL, 5, 0);
    // Removing item 0 moves the selected item from 5 to 4, and the selection follows it.
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
    // This removes the selected item itself, so nothing stays selected.
    SendMessageA(list, LB_DELETESTRING, 4, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_LE(SendMessageA(list, LB_GETTOPINDEX, 0, 0), top);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>("a")), LB_ERR);
}

TEST_F(ListBoxTest, MultipleSelectionTopIndexAndWheel)
{
    const HWND list = Make("LISTBOX", "", LBS_NOTIFY | LBS_MULTIPLESEL, 433, {0, 0, 200, 80});
    for (int i = 0; i < 20; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    Click(10, 2);
    // With LBS_MULTIPLESEL a click toggles its own row and leaves the others alone, so row 0 stays
    // selected.
    Click(10, itemHeight * 2 + 2);
    // Here wParam is the new state and lParam the index, the reverse of what most list messages
    // lead one to expect.
    SendMessageA(list, LB_SETSEL, TRUE, 5);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 3);
    int selected[8] = {};
    ASSERT_EQ(SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(selected)), 3);
    EXPECT_EQ(selected[0], 0);
    EXPECT_EQ(selected[1], 2);
    EXPECT_EQ(selected[2], 5);
    // Three items are selected, but the count passed in limits the copy to two.
    EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(selected)), 2);  // bounded
    Click(10, 2);  // toggles off
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 0);
    // An index of -1 applies the state to the whole list.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 0);
    // The single-selection message is refused by a multiple-selection list.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), LB_ERR);

    SendMessageA(list, LB_SETTOPINDEX, 100, 0);
    EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 100, 0), LB_ERR);
    SendMessageA(list, LB_SETTOPINDEX, 19, 0);  // no further than the last page
    const int last = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    // The last page starts where the remaining items just fill the view: with rows 16 high, 80 /
    // 16 = 5 rows, so the top index is 15.
    EXPECT_EQ(last, 20 - 80 / itemHeight);
    // A positive wheel step scrolls towards the start, so the top index falls.
    quorix::win::InjectMouse(WM_MOUSEWHEEL, {kOrigin.x + 10, kOrigin.y + 10}, WHEEL_DELTA);
    Pump();
    EXPECT_LT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), last);

    // A list for reading only (the debug console's) never selects.
    const HWND log = Make("LISTBOX", "", LBS_NOTIFY | LBS_NOSEL, 55567, {0, 100, 200, 160});
    SendMessageA(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("line"));
    Click(10, 102);
    // Neither the click nor the message may select, and the parent hears nothing.
    SendMessageA(log, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageA(log, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(Count(LBN_SELCHANGE, 55567), 0);
}

TEST_F(ListBoxTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent)
{
    const HWND list = Make("LISTBOX", "", LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 595, {0, 0, 200, 50});
    // The height comes from the parent's answer to WM_MEASUREITEM, already given while the list
    // was being created.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendMessageA(list, LB_SETITEMDATA, 1, 77);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // Drops rows drawn during setup, so that only the repaint below is counted.
    Drawn().clear();
    InvalidateRect(list, nullptr, TRUE);
    // Paints at once without pumping, so the drawn rows can be checked on the next line.
    UpdateWindow(list);
    // Each row was drawn by the parent once, the selected one marked, with its data.
    ASSERT_EQ(Drawn().size(), 2u);
    EXPECT_EQ(Drawn()[0].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(Drawn()[1].itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
    EXPECT_EQ(Drawn()[1].itemData, 77u);
    // The second row starts one row height down, at 20.
    EXPECT_EQ(Drawn()[1].rcItem.top, 20);
    EXPECT_EQ(Drawn()[1].CtlType, static_cast<UINT>(ODT_LISTBOX));

    // Without LBS_HASSTRINGS an owner-drawn list keeps the value given, never reading it as text.
    const HWND values = Make("LISTBOX", "", LBS_OWNERDRAWFIXED, 596, {0, 60, 200, 100});
    // 0x1234 is not a valid string address, so reading it as text would fault.
    SendMessageA(values, LB_ADDSTRING, 0, 0x1234);
    EXPECT_EQ(SendMessageA(values, LB_GETITEMDATA, 0, 0), 0x1234);
    ULONG_PTR value = 0;
    // Without strings the item's value itself is copied out, and the returned length is the size
    // of that value.
    EXPECT_EQ(SendMessageA(values, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&value)), static_cast<LRESULT>(sizeof value));
    EXPECT_EQ(value, 0x1234u);
    // The search compares stored values here, not prefixes, and finds item 0.
    EXPECT_EQ(SendMessageA(values, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x1234), 0);
}

TEST_F(StaticTest, ParentColoursItAndClicksNotifyWhenAsked)
{
    // SS_NOTIFY is what makes a static text report clicks to its parent.
    const HWND text = Make("STATIC", "Status", SS_CENTER | SS_NOTIFY, 573, {0, 100, 200, 120});
    ASSERT_TRUE(text);
    // Emptied before painting, so the colour request found below comes from this control's update.
    Seen().clear();
    UpdateWindow(text);
    bool coloured = false;
    // The lParam names the control asking for its colours, so a request from another window would
    // not count.
    for (const auto& seen : Seen())
        coloured = coloured || (seen.message == WM_CTLCOLORSTATIC && seen.lParam == reinterpret_cast<LPARAM>(text));
    EXPECT_TRUE(coloured);
    Click(50, 110);
    EXPECT_EQ(Count(STN_CLICKED, 573), 1);
    SetWindowTextA(text, "Done");
    char got[16];
    GetWindowTextA(text, got, sizeof got);
    EXPECT_STREQ(got, "Done");
}

}  // namespace
