/*
 * Checks that a combo box completes typed text from its list, by sending keys to its edit field.
 * PreTranslateMessage sees the key press first, then the edit field gets the character. The typed
 * part stays unselected and the added rest is selected, so the next character replaces it.
 */
#include "runtime/windows/AutoCompleteComboBox.h"

#include <gtest/gtest.h>

namespace {

class AutoCompleteComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 250, 120), &parent, 100));
        // The order matters: ht fits the first two entries, and the first one is taken.
        for (const char* url : {"http://radio.example/one", "http://host/two", "ftp://files/x"})
            combo.AddString(url);
        edit = ::GetDlgItem(combo, 1001);
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override { parent.DestroyWindow(); }

    // A key as the dialog's loop delivers it: offered to the combo box first.
    void Press(WPARAM key, char ch)
    {
        MSG msg{};
        msg.hwnd = edit;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        combo.PreTranslateMessage(&msg);
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
    }
    void Type(const char* text)
    {
        for (; *text; ++text)
            Press(static_cast<WPARAM>(*text), *text);
    }
    CString Text() const
    {
        CString text;
        combo.GetWindowText(text);
        return text;
    }
    std::pair<int, int> Selection() const
    {
        const DWORD selection = combo.GetEditSel();
        return {LOWORD(selection), HIWORD(selection)};
    }

    CWnd parent;
    CAutoCompleteComboBox combo;
    HWND edit = nullptr;
};

TEST_F(AutoCompleteComboBoxTest, TypingCompletesWithTheRestSelected)
{
    Type("ht");
    EXPECT_EQ(Text(), "http://radio.example/one");
    // Two characters are typed, and the remaining 22 of 24 are selected.
    EXPECT_EQ(Selection(), std::make_pair(2, 24));
    // Typing on replaces the completed part.
    Type("tp://h");
    EXPECT_EQ(Text(), "http://host/two");
    EXPECT_EQ(Selection(), std::make_pair(8, 15));
}

TEST_F(AutoCompleteComboBoxTest, BackspaceDoesNotCompleteAgain)
{
    Type("ht");
    // The first Backspace removes only the selected rest, the second the t. Completing again after
    // either would make it impossible to shorten the text.
    Press(VK_BACK, '\b');
    EXPECT_EQ(Text(), "ht");
    Press(VK_BACK, '\b');
    EXPECT_EQ(Text(), "h");
    EXPECT_EQ(Selection(), std::make_pair(1, 1));
}

TEST_F(AutoCompleteComboBoxTest, UnknownTextAndLetterCase)
{
    Type("xy");
    EXPECT_EQ(Text(), "xy");
    EXPECT_EQ(Selection(), std::make_pair(2, 2));
    combo.SetWindowText("");
    Type("FT");
    // The match ignores case, and the text takes the entry's spelling, so FT becomes ftp.
    EXPECT_EQ(Text(), "ftp://files/x");
    EXPECT_EQ(Selection(), std::make_pair(2, 13));
}

}  // namespace
