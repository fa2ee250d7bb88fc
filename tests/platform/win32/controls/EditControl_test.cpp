#include "platform/win32/window/Clipboard.h"
#include "platform/win32/window/MessageKeys.h"
#include "tests/platform/win32/controls/ControlsFixture.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <string>

namespace {

namespace win = quorix::win;

using EditTest = quorix::test::ControlsFixture;

std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD from = 0;
    DWORD to = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

TEST_F(EditTest, TypingSelectingCopyPasteAndUndo)
{
    quorix::test::ScriptedDesktop desktop;
    const HWND edit = Make("Edit", "", ES_AUTOHSCROLL | WS_TABSTOP, 590, {10, 10, 210, 30});
    ASSERT_TRUE(edit);
    Click(20, 20);
    ASSERT_EQ(GetFocus(), edit);
    EXPECT_EQ(Count(EN_SETFOCUS, 590), 1);

    Type("Caf\xC3\xA9 \xE2\x99\xAB mix");  // non-ASCII characters arrive as typed
    EXPECT_EQ(TextOf(edit), "Caf\xC3\xA9 \xE2\x99\xAB mix");
    EXPECT_EQ(Count(EN_CHANGE, 590), 10);  // one per character
    EXPECT_EQ(Count(EN_UPDATE, 590), 10);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{13}, DWORD{13}));

    // Word moves and Shift-selection step over whole characters.
    KeyWith(VK_CONTROL, VK_LEFT);
    EXPECT_EQ(Selection(edit).first, 10u);
    win::InjectKey(WM_KEYDOWN, VK_SHIFT);
    Key(VK_LEFT);
    Key(VK_LEFT);
    win::InjectKey(WM_KEYUP, VK_SHIFT);
    Pump();
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{6}, DWORD{10}));  // "♫ "
    KeyWith(VK_CONTROL, 'C');
    EXPECT_EQ(desktop.clipboardText, "\xE2\x99\xAB ");
    Key(VK_HOME);
    KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(TextOf(edit), "\xE2\x99\xAB Caf\xC3\xA9 \xE2\x99\xAB mix");
    KeyWith(VK_CONTROL, 'Z');
    EXPECT_EQ(TextOf(edit), "Caf\xC3\xA9 \xE2\x99\xAB mix");
    KeyWith(VK_CONTROL, 'Z');  // undoing the undo brings the paste back
    EXPECT_EQ(TextOf(edit), "\xE2\x99\xAB Caf\xC3\xA9 \xE2\x99\xAB mix");

    // Backspace and Delete take one character, however many bytes it has.
    Key(VK_END);
    Key(VK_BACK, VK_BACK);
    KeyWith(VK_CONTROL, VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(TextOf(edit), " Caf\xC3\xA9 \xE2\x99\xAB mi");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, MouseSelectionCutAndReadOnly)
{
    quorix::test::ScriptedDesktop desktop;
    const HWND edit = Make("EDIT", "one two three", 0, 608, {0, 0, 300, 20});
    ASSERT_TRUE(edit);
    const LRESULT two = SendMessageA(edit, EM_POSFROMCHAR, 4, 0);
    const LRESULT three = SendMessageA(edit, EM_POSFROMCHAR, 8, 0);
    ASSERT_NE(two, -1);
    // Drag from the start of "two" to the start of "three".
    win::InjectMouse(WM_LBUTTONDOWN, {kOrigin.x + static_cast<short>(LOWORD(two)), kOrigin.y + 5});
    win::InjectMouse(WM_MOUSEMOVE, {kOrigin.x + static_cast<short>(LOWORD(three)), kOrigin.y + 5});
    win::InjectMouse(WM_LBUTTONUP, {kOrigin.x + static_cast<short>(LOWORD(three)), kOrigin.y + 5});
    Pump();
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{4}, DWORD{8}));
    SendMessageA(edit, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(edit), "one three");
    EXPECT_EQ(desktop.clipboardText, "two ");

    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    Type("x");
    SendMessageA(edit, WM_PASTE, 0, 0);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(TextOf(edit), "one three");
    SendMessageA(edit, WM_COPY, 0, 0);  // copying still works
    EXPECT_EQ(desktop.clipboardText, "one three");
}

TEST_F(EditTest, MessagesLimitsMarginsAndPositions)
{
    const HWND edit = Make("EDIT", "", ES_AUTOHSCROLL, 609, {0, 0, 100, 20});
    ASSERT_TRUE(edit);
    EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, 0, 0), -1);  // no character yet
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(3, 5));
    EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), MAKELONG(3, 5));
    SetWindowTextA(edit, "abcdef");
    EXPECT_EQ(Count(EN_CHANGE, 609), 1);
    EXPECT_EQ(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0)), 3);
    EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, 6, 0), -1);

    SendMessageA(edit, EM_SETSEL, 4, 1);  // the caret sits at the end given
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{1}, DWORD{4}));
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XY"));
    EXPECT_EQ(TextOf(edit), "aXYef");
    EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    SendMessageA(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{5}));
    SendMessageA(edit, EM_SETSEL, 99, 99);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{5}, DWORD{5}));

    // Typing stops at the limit; text set by the program does not.
    SendMessageA(edit, EM_LIMITTEXT, 7, 0);
    SetFocus(edit);
    Type("123");
    EXPECT_EQ(TextOf(edit), "aXYef12");
    EXPECT_EQ(Count(EN_MAXTEXT, 609), 1);
    SetWindowTextA(edit, "a text longer than seven");
    EXPECT_EQ(TextOf(edit), "a text longer than seven");

    // A long line scrolls sideways to keep the caret in sight: the first character moves left.
    SendMessageA(edit, EM_SETSEL, 24, 24);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_LT(static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0))), 3);
}

// A paste that does not fit in the room left is refused whole, never cut, and told.
TEST_F(EditTest, APasteLongerThanTheRoomLeftIsRefusedWhole)
{
    quorix::test::ScriptedDesktop desktop;
    const HWND edit = Make("EDIT", "abc", 0, 613, {0, 0, 100, 20});
    ASSERT_TRUE(edit);
    SendMessageA(edit, EM_LIMITTEXT, 6, 0);
    SendMessageA(edit, EM_SETSEL, 3, 3);
    desktop.SetClipboardText("defg");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "abc");
    EXPECT_EQ(Count(EN_MAXTEXT, 613), 1);
    desktop.SetClipboardText("def");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "abcdef");
}

// A line of 1 MiB, the longest comment a tag holds: clicks, a drag, shifted clicks, arrow
// keys and word moves land where they point and the field is painted, in the time the
// measure of a few lines takes rather than that of a million prefixes.
TEST_F(EditTest, ClicksKeysAndSelectionsInALineOfAMebibyte)
{
    // Words of six bytes: w, a character of two, r, d and a space.
    constexpr size_t kWord = 6;
    std::string text;
    while (text.size() < (size_t{1} << 20))
        text += "w\xC3\xB6rd ";
    const HWND edit = Make("EDIT", "", ES_AUTOHSCROLL, 620, {0, 0, 300, 20});
    ASSERT_TRUE(edit);
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    SetWindowTextA(edit, text.c_str());
    const auto x = [&](size_t pos) { return static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, pos, 0))); };
    int y = 4;  // a row of its own for each round, so that no click makes a double click with the last
    for (const size_t around : {text.size() / 2, text.size() - 1}) {
        const size_t start = around - around % kWord - kWord;
        SCOPED_TRACE(start);
        SendMessageA(edit, EM_SETSEL, start, start);
        SendMessageA(edit, EM_SCROLLCARET, 0, 0);
        UpdateWindow(edit);
        ASSERT_GE(x(start), 0);
        ASSERT_LT(x(start + kWord + 1), 300);
        Click(x(start + 3), y);
        EXPECT_EQ(Selection(edit), std::make_pair(DWORD(start + 3), DWORD(start + 3)));
        EXPECT_EQ(LOWORD(SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x(start + 1), y))), (start + 1) & 0xFFFF);

        // A drag from the word's start to the next word's, and a shifted click that takes the
        // selection back into the word.
        win::InjectMouse(WM_LBUTTONDOWN, {kOrigin.x + x(start), kOrigin.y + y});
        win::InjectMouse(WM_MOUSEMOVE, {kOrigin.x + x(start + kWord), kOrigin.y + y});
        win::InjectMouse(WM_LBUTTONUP, {kOrigin.x + x(start + kWord), kOrigin.y + y});
        Pump();
        EXPECT_EQ(Selection(edit), std::make_pair(DWORD(start), DWORD(start + kWord)));
        win::InjectKey(WM_KEYDOWN, VK_SHIFT);
        Click(x(start + 3), y);
        win::InjectKey(WM_KEYUP, VK_SHIFT);
        Pump();
        EXPECT_EQ(Selection(edit), std::make_pair(DWORD(start), DWORD(start + 3)));

        Key(VK_RIGHT);  // to the selection's end
        Key(VK_RIGHT);  // over the r
        EXPECT_EQ(Selection(edit), std::make_pair(DWORD(start + 4), DWORD(start + 4)));
        KeyWith(VK_CONTROL, VK_RIGHT);
        EXPECT_EQ(Selection(edit).first, start + kWord);
        KeyWith(VK_CONTROL, VK_LEFT);
        EXPECT_EQ(Selection(edit).first, start);
        UpdateWindow(edit);
        y += 10;
    }
    Key(VK_END);
    EXPECT_EQ(Selection(edit).first, text.size());
    EXPECT_GE(x(text.size() - 1), 0);  // scrolled to the caret
    EXPECT_LT(x(text.size() - 1), 300);
}

TEST_F(EditTest, MultiLineWithWantReturn)
{
    const HWND edit =
        Make("EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 612, {0, 0, 200, 100});
    ASSERT_TRUE(edit);
    SetWindowTextA(edit, "first");
    EXPECT_EQ(Count(EN_CHANGE, 612), 0);  // multi-line fields keep quiet about set text
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 5, 5);
    Key(VK_RETURN, '\r');
    Type("second");
    EXPECT_EQ(TextOf(edit), "first\r\nsecond");
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 7);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 9, 0), 1);
    EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 9, 0), 6);
    Key(VK_UP);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
    char line[16] = {};
    line[0] = sizeof line;
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
    EXPECT_EQ(std::string(line, 6), "second");
    EXPECT_GT(HIWORD(SendMessageA(edit, EM_POSFROMCHAR, 7, 0)), 0);
    EXPECT_TRUE(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
}

// A position between the CR and the LF of a line break, which only a caller can
// set, stands where the next line starts: for its place, the scroll, the paint and
// a move to the line above.
TEST_F(EditTest, APositionInsideALineBreakStandsAtTheNextLinesStart)
{
    const HWND edit = Make("EDIT", "ab\r\ncd", ES_MULTILINE | ES_AUTOVSCROLL, 613, {0, 0, 200, 100});
    ASSERT_TRUE(edit);
    const LRESULT firstLine = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
    EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, 3, 0), SendMessageA(edit, EM_POSFROMCHAR, 4, 0));
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 3, 3);
    EXPECT_TRUE(SendMessageA(edit, EM_SCROLLCARET, 0, 0));
    Pump();
    EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, 0, 0), firstLine);  // nothing scrolled
    Key(VK_UP);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
}

}  // namespace
