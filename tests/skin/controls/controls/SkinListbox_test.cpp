/*
 * Fills a CSkinListbox with rows and drives it by calls, keys, mouse, wheel and timer messages,
 * then checks the top row, cursor, selection, scroll bar and notifications. Top row and scroll bar
 * are two views of one position: a change to either must reach the other. Rows are addressed by
 * index, so inserting or deleting shifts the ones behind, while their text and data travel with
 * them. A requested redraw is put off to timer 1, and the hover tip waits for timer 2.
 */
#include "skin/controls/controls/SkinListbox.h"

#include "runtime/text/StringUtils.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr UINT kActivate = WM_USER + 0x0A;

class SkinListboxTest : public testing::Test {
protected:
    // Ten visible rows of 13 pixels, 110 wide (100 of text beside the 10-pixel scroll bar).
    void Make(int rows, BOOL followMouse = FALSE)
    {
        // 130 pixels of height hold ten rows of 13. The 7 is the id the owner finds in wParam.
        ASSERT_TRUE(list.Create("test", 10, 10, 120, 140, &owner, followMouse, 7, TRUE));
        for (int i = 0; i < rows; ++i)
            list.AddItem(FormatString("row %d", i), "");
    }
    // Goes through PreTranslateMessage, where the list handles its keys; TRUE means the key was
    // used up and needs no dispatch.
    void Key(UINT key)
    {
        MSG message{list.m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(list.PreTranslateMessage(&message));
    }

    FakeSkin skin;
    ControlsTestOwner owner;
    CSkinListbox list;
};

TEST_F(SkinListboxTest, TheScrollBarShowsTheTopRowAndTheVisibleShare)
{
    Make(20);
    EXPECT_EQ(list.GetVisibleRows(), 10);
    EXPECT_EQ(list.GetTextAreaWidth(), 100);
    // Twenty rows with ten in view leave ten top positions below the first, so top row 5 is 50
    // percent.
    list.SetTopIndex(5, TRUE, TRUE);
    list.Redraw(FALSE);
    EXPECT_EQ(list.GetScrollbar().GetPos(), 50.0f);
    const RECT peak = list.GetScrollbar().GetPeakRect();
    EXPECT_EQ(peak.bottom - peak.top, (131 - 4) / 2) << "half the track between the range borders";
    EXPECT_TRUE(list.GetScrollbar().IsEnabled());

    list.SetTopIndex(40);
    EXPECT_EQ(list.GetTopIndex(), 10) << "at most count - visible";
    list.SetTopIndex(-3);
    EXPECT_EQ(list.GetTopIndex(), 0);

    // The bar moved by the user scrolls the list.
    list.GetScrollbar().SetPos(100.0f, false, true);
    // 100 percent of the ten scrollable rows is top row 10; the last argument of SetPos makes the
    // bar notify the list.
    EXPECT_EQ(list.GetTopIndex(), 10);
}

TEST_F(SkinListboxTest, AListThatFitsItsRowsShowsNoThumb)
{
    // Fewer rows than fit, from the start and after rows went.
    Make(2);
    list.Redraw(TRUE);
    EXPECT_FALSE(list.GetScrollbar().IsEnabled());
    EXPECT_EQ(list.GetScrollbar().GetTravel(), 0) << "a thumb over part of the track";
    for (int i = 0; i < 18; ++i)
        list.AddItem("more", "");
    list.Redraw(TRUE);
    ASSERT_GT(list.GetScrollbar().GetTravel(), 0);
    // Stops at ten rows, the largest count that still fits without scrolling.
    while (list.GetCount() > 10)
        list.DeleteItem(0);
    list.Redraw(TRUE);
    EXPECT_EQ(list.GetScrollbar().GetTravel(), 0) << "a thumb over part of the track";
}

TEST_F(SkinListboxTest, ItemsKeepTheirPlacesWhenRowsGo)
{
    Make(20);
    list.SetItemData(3, 33);
    list.SetTopIndex(5);
    list.SetCursor(8);
    list.SetSel(2);
    EXPECT_EQ(list.DeleteItem(3), 33u);
    EXPECT_EQ(list.GetTopIndex(), 4) << "the same rows stay on screen";
    EXPECT_EQ(list.GetItemText(4), "row 5");
    // Index 8 now names "row 9": the cursor keeps its number, not its row.
    EXPECT_EQ(list.GetCursor(), 8) << "a cursor below keeps its index";
    list.DeleteItem(2);
    EXPECT_EQ(list.GetSel(), -1);
    EXPECT_EQ(list.DeleteItem(99), 0u);
    EXPECT_EQ(list.GetItemText(99), "");
    EXPECT_EQ(list.SetItemData(-1, 5), 0u);
    EXPECT_FALSE(list.IsSelectable(-1));

    const int count = list.GetCount();
    // An index past the end appends; the return value is the place really used, 18 here.
    EXPECT_EQ(list.InsertItem(500, "last", ""), count);
    EXPECT_EQ(list.InsertItem(0, "first", ""), 0);
}

// Removed rows are kept for later ones: those must keep the order and carry
// nothing of the rows they replace.
TEST_F(SkinListboxTest, RowsAddedAfterRemovalsKeepTheOrderAndStartAfresh)
{
    Make(6);
    for (int i = 0; i < 6; ++i)
        list.SetItemData(i, 100 + i);
    // Each index counts in the list as it stands: the calls remove "row 1", "row 5" and "row 0",
    // which leaves rows 2, 3 and 4 and three kept rows for reuse.
    list.DeleteItem(1);
    list.DeleteItem(4);
    list.DeleteItem(0);
    EXPECT_EQ(list.InsertItem(1, "new a", "", FALSE), 1);
    list.AddItem("new b", "");
    const char* texts[] = {"row 2", "new a", "row 3", "row 4", "new b"};
    const DWORD data[] = {102, 0, 103, 104, 0};
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetItemText(i), texts[i]) << i;
        EXPECT_EQ(list.GetItemData(i), data[i]) << i;
    }
    EXPECT_FALSE(list.IsSelectable(1));
    EXPECT_TRUE(list.IsSelectable(4));
    // Two of the three kept rows were reused, so one still lies behind the five in use.
    EXPECT_FALSE(list.IsSelectable(5)) << "a kept row is no row";
}

TEST_F(SkinListboxTest, TheCursorSkipsRowsThatCannotBeSelectedAndWrapsOnce)
{
    Make(0);
    for (int i = 0; i < 15; ++i)
        list.AddItem("x", "", i % 3 == 0);
    list.CursorDown();
    EXPECT_EQ(list.GetCursor(), 0);
    list.CursorDown();
    EXPECT_EQ(list.GetCursor(), 3);
    list.CursorUp();
    list.CursorUp();
    EXPECT_EQ(list.GetCursor(), 12) << "wrapped to the last selectable row";
    // 15 - 10 = 5 is the last page; showing row 12 alone would have needed no more than top row 3.
    EXPECT_EQ(list.GetTopIndex(), 5);
    list.SetCursor(1);
    EXPECT_EQ(list.GetCursor(), -1) << "row 1 cannot hold the cursor";

    CSkinListbox none;
    ASSERT_TRUE(none.Create("none", 0, 0, 110, 130, &owner, FALSE, 8, TRUE));
    for (int i = 0; i < 4; ++i)
        none.AddItem("x", "", FALSE);
    // With no selectable row the search must stop after one round, or it would never end.
    none.CursorDown();
    EXPECT_EQ(none.GetCursor(), -1);
    none.CursorUp();
    EXPECT_EQ(none.GetCursor(), -1);
}

TEST_F(SkinListboxTest, TheWheelScrollsFourRowsANotch)
{
    // A negative delta scrolls down, four rows for 120; the later -360 asks for row 16 and is held
    // at 10.
    Make(20);
    ::SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(list.GetTopIndex(), 4);
    ::SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -360), 0);
    EXPECT_EQ(list.GetTopIndex(), 10) << "stops at the last page";
    ::SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(list.GetTopIndex(), 6);

    CSkinListbox fits;
    ASSERT_TRUE(fits.Create("fits", 0, 0, 110, 130, &owner, FALSE, 8, TRUE));
    fits.AddItem("a", "");
    ::SendMessageA(fits.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(fits.GetTopIndex(), 0);
}

TEST_F(SkinListboxTest, TypingSearchesByTheFirstLettersWithinASecond)
{
    Make(0);
    for (const char* name : {"Bravo", "apple", "Avocado", "Banana", "Apricot"})
        list.AddItem(name, "");
    // Case does not matter. Repeating the single first letter steps on instead of searching for
    // "AA"; a different letter extends the search text.
    Key('A');
    EXPECT_EQ(list.GetCursor(), 1);
    Key('A');
    EXPECT_EQ(list.GetCursor(), 2) << "the same letter again steps to the next row";
    Key('P');
    EXPECT_EQ(list.GetCursor(), 4) << "\"AP\" after \"Avocado\"";
    Key('P');
    EXPECT_EQ(list.GetCursor(), 1) << "\"APP\" wraps round to \"apple\"";
    // Real time has to pass here: the pause is just over the second after which the letters are
    // forgotten.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    // The search starts behind the cursor on row 1, so "Banana" comes before "Bravo".
    Key('B');
    EXPECT_EQ(list.GetCursor(), 3) << "a pause starts a new search";
    Key('B');
    EXPECT_EQ(list.GetCursor(), 0);

    Key(VK_RETURN);
    EXPECT_EQ(owner.received.back(), (Notification{kActivate, 7, 0}));
    Key(VK_ESCAPE);
    EXPECT_EQ(skin.mainWindowActivations, 1);
}

TEST_F(SkinListboxTest, ClicksMoveTheCursorAndTellTheOwner)
{
    Make(5);
    Click(list, 20, 2 * 13 + 4);
    EXPECT_EQ(list.GetCursor(), 2);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{kActivate, 7, 0}}));
    owner.received.clear();
    // y = 69 falls into row 5, but five rows end at index 4, so the cursor is cleared and nothing
    // is sent.
    Click(list, 20, 5 * 13 + 4);
    EXPECT_EQ(list.GetCursor(), -1) << "below the last row";
    EXPECT_TRUE(owner.received.empty());
    Mouse(list, WM_MBUTTONDOWN, 20, 4);
    Mouse(list, WM_MBUTTONUP, 20, 4);
    Mouse(list, WM_LBUTTONDBLCLK, 20, 4);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_USER + 0x0C, 7, 0}, {WM_USER + 0x0B, 7, 0}}));
}

TEST_F(SkinListboxTest, RedrawRequestsWaitForTheFrameTimer)
{
    Make(5);
    // Handles the paint left from filling the list, so an update region seen later comes from the
    // request.
    Pump();
    RECT update{};
    list.RequestRedraw();
    EXPECT_FALSE(::GetUpdateRect(list.m_hWnd, &update, FALSE));
    list.SendMessage(WM_TIMER, 1);
    EXPECT_FALSE(list.IsRedrawPending());
    ASSERT_TRUE(::GetUpdateRect(list.m_hWnd, &update, FALSE));
    EXPECT_EQ(update.right, 100) << "only the text area";
    // The timer ends with the redraw it served: an idle list has none that wakes the program.
    EXPECT_FALSE(::KillTimer(list.m_hWnd, 1));
    // KillTimer succeeds here because the new request started the timer again.
    list.RequestRedraw();
    EXPECT_TRUE(::KillTimer(list.m_hWnd, 1));
}

TEST_F(SkinListboxTest, PaintsTheCursorRowAndTheBackground)
{
    Make(3);
    list.SetCursor(1);
    EXPECT_EQ(Pixel(list, 50, 9 * 13), FakeSkin::Color(1));
    EXPECT_EQ(Pixel(list, 0, 13 + 6), FakeSkin::Color(11)) << "the cursor gradient starts at colour 11";
    EXPECT_EQ(Pixel(list, 0, 13), FakeSkin::Color(1)) << "its first pixel row stays free";
}

TEST_F(SkinListboxTest, HoverTipsShowCutOffSongTitles)
{
    Make(3);
    list.EnableHoverTips(TRUE);
    // A row's data is the song's key; the tip takes its title from there.
    skin.songs[5] = "A title far too long to fit into a list only a hundred pixels wide <b>";
    skin.songs[6] = "Short";
    list.SetItemData(0, 5);
    list.SetItemData(1, 6);
    list.SetItemData(2, static_cast<DWORD>(-1));
    Mouse(list, WM_MOUSEMOVE, 20, 13 + 3);
    EXPECT_TRUE(list.GetTooltipText().IsEmpty()) << "a title that fits gets no tip";
    Mouse(list, WM_MOUSEMOVE, 20, 3);
    // The tag in the title gets a second "<", so the tip shows it as text and not as markup.
    EXPECT_EQ(list.GetTooltipText(),
              FormatString("<ct=0x%08x>A title far too long to fit into a list only a hundred pixels wide <<b></ct>",
                               static_cast<unsigned>(FakeSkin::Color(2))));
    EXPECT_FALSE(list.GetTooltip()->IsWindowVisible()) << "not before the hover delay";
    list.SendMessage(WM_TIMER, 2);
    EXPECT_TRUE(list.GetTooltip()->IsWindowVisible());
    EXPECT_EQ(skin.tooltips.count(list.GetTooltip()), 1u);
    Mouse(list, WM_MOUSEMOVE, 20, 5 * 13);
    EXPECT_FALSE(list.GetTooltip()->IsWindowVisible()) << "off the rows";
}

}  // namespace
