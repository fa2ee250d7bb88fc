/*
 * Drives the control, menu and colour dialog wrappers against live windows and menus. Each control
 * is created as a child of the fixture's popup, then changed and queried through its wrapper. The
 * menu test follows ownership of handles past the life of their wrappers. The dialog test runs
 * DoModal with a ScriptedDesktop in place.
 */
#include "platform/mfc/windows/Button.h"
#include "platform/mfc/windows/ColorDialog.h"
#include "platform/mfc/windows/ComboBox.h"
#include "platform/mfc/windows/Edit.h"
#include "platform/mfc/windows/ListBox.h"
#include "platform/mfc/windows/Menu.h"
#include "platform/mfc/windows/Static.h"
#include "platform/win32/window/MessageKeys.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <gtest/gtest.h>

namespace {

class ControlWrappers : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running without a parent.
        ASSERT_TRUE(m_parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    // The wrappers in the test body are already gone by now; destroying the parent would take any
    // remaining child windows with it.
    void TearDown() override { m_parent.DestroyWindow(); }

    CWnd m_parent;
};

TEST_F(ControlWrappers, WrappersDriveTheirControls)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &m_parent, 584));
    edit.SetWindowText("abc");
    // Index 3 is just past "abc" and has no character, hence -1.
    EXPECT_EQ(edit.PosFromChar(3).x, -1);
    edit.SetMargins(4, 2);
    EXPECT_EQ(edit.PosFromChar(0).x, 4);
    // An end of -1 means the end of the text, which GetSel reports as the real position 3.
    edit.SetSel(1, -1);
    int from = 0;
    int to = 0;
    edit.GetSel(from, to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_MULTIPLESEL, CRect(0, 30, 100, 90), &m_parent, 433));
    list.AddString("one");
    list.AddString("two");
    list.SetItemData(1, 7);
    list.SetSel(1);
    int selected[2] = {};
    // Returns how many indexes were copied, at most the 2 there is room for.
    EXPECT_EQ(list.GetSelItems(2, selected), 1);
    EXPECT_EQ(list.GetItemData(selected[0]), 7u);
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(text, "two");
    // An index out of range must empty the string, or the "two" from before would pass for an
    // answer.
    list.GetText(5, text);
    EXPECT_TRUE(text.IsEmpty());

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 100, 150, 120), &m_parent, 437));
    combo.AddString("http://one");
    combo.AddString("http://two");
    // Searches from the start for an item that begins with the text, and puts it into the edit
    // field that the next call selects in.
    EXPECT_EQ(combo.SelectString(-1, "http://t"), 1);
    EXPECT_TRUE(combo.SetEditSel(8, -1));
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(8, 10)));
    combo.GetLBText(0, text);
    EXPECT_EQ(text, "http://one");

    CButton check;
    ASSERT_TRUE(check.Create("Recursive", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 130, 100, 150), &m_parent, 541));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // Only the button type is reported, without WS_CHILD.
    EXPECT_EQ(check.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));
    CStatic label;
    EXPECT_TRUE(label.Create("Status", WS_CHILD | SS_CENTER, CRect(0, 160, 100, 180), &m_parent));
}

TEST(MenuWrapper, OwnsWhatItCreatesButNotWhatItNames)
{
    HMENU sub = nullptr;
    HMENU menu = nullptr;
    {
        CMenu holder;
        ASSERT_TRUE(holder.CreatePopupMenu());
        // The raw handle is kept to ask about the menu after its wrapper is gone.
        menu = holder;
        CMenu inner;
        ASSERT_TRUE(inner.CreatePopupMenu());
        inner.AppendMenu(MF_STRING, 5, "Inner");
        // Gives up ownership, so that inner's destructor does not destroy the menu holder is about
        // to take.
        sub = inner.Detach();
        holder.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
        holder.AppendMenu(MF_STRING | MF_CHECKED, 6, "Shuffle\tS");
        CString text;
        // Seven letters, the tab and the "S" make 9.
        EXPECT_EQ(holder.GetMenuString(6, text, MF_BYCOMMAND), 9);
        EXPECT_EQ(text, "Shuffle\tS");
        // This wrapper only names the submenu. Looking the handle up again must give the same
        // object.
        CMenu* named = holder.GetSubMenu(0);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->GetMenuItemID(0), 5u);
        EXPECT_EQ(CMenu::FromHandle(sub), named);
    }
    EXPECT_FALSE(IsMenu(menu));
    // Nobody destroyed sub directly: DestroyMenu on the outer menu takes its submenus along.
    EXPECT_FALSE(IsMenu(sub));
}

TEST(ColorDialogWrapper, ReturnsOkAndTheColour)
{
    quorix::test::ScriptedDesktop desktop;
    CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN | CC_ANYCOLOR);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // These are the bits of 1, 2 and 3 inverted, so the result cannot be the starting colour
    // handed back.
    EXPECT_EQ(dialog.GetColor(), RGB(0xFE, 0xFD, 0xFC));
}

}  // namespace
