/*
 * Drives combo boxes through messages and injected input, and checks both their state and the
 * notifications the parent recorded. One test covers the editable kind, with typing, prefix
 * completion and arrow keys; the other covers the list-only kind, with its dropped list.
 * Notification counts accumulate within a test, so later expectations depend on the steps before
 * them.
 */
#include "tests/platform/win32/controls/ControlsFixture.h"

#include <string>

namespace {

namespace win = quorix::win;
using ComboBoxTest = quorix::test::ControlsFixture;

TEST_F(ComboBoxTest, DropDownWithEditCompletesAndNotifies)
{
    const HWND combo = Make("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL, 437, {10, 10, 210, 32});
    ASSERT_TRUE(combo);
    // The style has no CBS_SORT, so the items keep this order and the indices below follow it.
    for (const char* url : {"http://radio.example/one", "https://two.example", "ftp://three"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(url));
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    SetFocus(combo);
    // An editable combo box hands the focus to its child edit, which is where the typed keys go.
    const HWND edit = GetFocus();
    ASSERT_NE(edit, combo);
    EXPECT_TRUE(IsChild(combo, edit));

    Type("HTTPS");
    // One notification of each kind for each of the five letters.
    EXPECT_EQ(Count(CBN_EDITUPDATE, 437), 5);
    EXPECT_EQ(Count(CBN_EDITCHANGE, 437), 5);
    EXPECT_EQ(TextOf(combo), "HTTPS");

    // Completing the typed prefix: the field takes the item quietly, the rest is selected.
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("HTTPS")), 1);
    // An end of -1 means the end of the text, so the selection runs from 5, after the typed
    // letters, to 19, the length of the address.
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(5, -1));
    EXPECT_EQ(TextOf(combo), "https://two.example");
    EXPECT_EQ(Count(CBN_EDITCHANGE, 437), 5);
    DWORD from = 0;
    DWORD to = 0;
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 5u);
    EXPECT_EQ(to, 19u);
    // A failed search leaves the selection on item 1, which is why the Down key below reaches item
    // 2.
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gopher")), CB_ERR);

    // Arrow keys in the field walk the list and tell the parent.
    Key(VK_DOWN);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(combo), "ftp://three");
    EXPECT_EQ(Count(CBN_SELCHANGE, 437), 1);
    char item[64];
    // The returned length leaves out the terminating null.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item)), 24);
    EXPECT_STREQ(item, "http://radio.example/one");
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(item)), CB_ERR);
}

TEST_F(ComboBoxTest, DropDownListOpensSelectsByClickAndByTypedPrefix)
{
    const HWND combo = Make("COMBOBOX", "", CBS_DROPDOWNLIST, 435, {10, 10, 150, 30});
    ASSERT_TRUE(combo);
    for (const char* drive : {"Drive 0", "Drive 1", "Disc image"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive));
    SendMessageA(combo, CB_SETITEMDATA, 2, 42);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(TextOf(combo), "Drive 0");
    EXPECT_EQ(Count(CBN_SELCHANGE, 435), 0);

    Click(20, 20);
    EXPECT_EQ(Count(CBN_DROPDOWN, 435), 1);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The list drops below the field; click its second row.
    RECT field;
    GetWindowRect(combo, &field);
    // Two pixels below the field lies the dropped list, a window of its own that takes the row
    // messages.
    const HWND list = WindowFromPoint({field.left + 5, field.bottom + 2});
    ASSERT_TRUE(list);
    const int rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // The middle of the second row: with rows 16 high it is 24 below the field, between 16 and 32.
    // The point is already in screen coordinates, so it is injected directly and not through
    // Click, which would add the parent's origin.
    const POINT row{field.left + 5, field.bottom + rowHeight + rowHeight / 2};
    win::InjectMouse(WM_LBUTTONDOWN, row);
    win::InjectMouse(WM_LBUTTONUP, row);
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Count(CBN_SELCHANGE, 435), 1);
    EXPECT_EQ(Count(CBN_SELENDOK, 435), 1);
    EXPECT_EQ(Count(CBN_CLOSEUP, 435), 1);
    EXPECT_EQ(TextOf(combo), "Drive 1");

    Type("d");  // the next item starting with "d", case aside
    // The search starts after the current item 1, so it finds "Disc image" and not "Drive 0".
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), 42);
    // Opened by message so that Escape has a list to close; closing it this way reports a cancel.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Key(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Count(CBN_SELENDCANCEL, 435), 1);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(combo), "");
}

}  // namespace
