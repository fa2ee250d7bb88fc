/*
 * Types, pastes and moves the focus in a CSkinEdit and checks its character filter, placeholder,
 * colours and messages to the owner. Filtering needs the owner's help: the control sends
 * EN_CHANGE, the owner answers with FilterText, and that call removes refused characters and moves
 * the caret. SetTextUnfiltered makes the next pass do nothing, so the program's own text survives
 * until the user changes it.
 */
#include "skin/controls/controls/SkinEdit.h"

#include "platform/win32/Controls.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Passes the edit's EN_CHANGE on to its filter, as the owners do.
class FilteringOwner : public ControlsTestOwner {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // edit stays null until SetUp has created the control, so an EN_CHANGE sent during
        // creation is not answered. The filter runs before the base class handles the message.
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && edit)
            edit->FilterText();
        return ControlsTestOwner::WindowProc(message, wParam, lParam);
    }
    CSkinEdit* edit = nullptr;
};

class SkinEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edit.Create(&owner, 20, 20, 120, 40, "", FALSE, TRUE, 9));
        owner.edit = &edit;
    }
    int Caret() const
    {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }
    // Sends the characters straight to the control, so no focus is needed. The cast keeps bytes
    // above 0x7F from becoming huge values by sign extension.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*c));
    }

    FakeSkin skin;
    FilteringOwner owner;
    CSkinEdit edit;
};

TEST_F(SkinEditTest, TheFilterDropsRefusedCharactersAndKeepsTheCaretInPlace)
{
    struct Case {
        const char* text;
        int caret;
        std::function<void(CSkinEdit&)> rules;
        const char* expected;
        int expectedCaret;
    };
    const auto fileName = [](CSkinEdit& e) { e.SetFileNameCharFilter(); };
    // The caret moves back by the number of characters removed to its left: in "a:b?c" a caret at
    // 5 has two of them before it and lands on 3, a caret at 2 has one and lands on 1.
    const Case cases[] = {
        {"a:b?c", 5, fileName, "abc", 3},
        {"a:b?c", 2, fileName, "abc", 1},  // the "?" after the caret does not move it
        {"::ab", 1, fileName, "ab", 0},
        {"/x*y\\", 5, [](CSkinEdit& e) { e.SetPathCharFilter(); }, "/xy\\", 4},
        {"1.2.3", 5,
         [](CSkinEdit& e) {
             e.EnableCharFilter(TRUE);
             // -1 sets no limit on digits, while the 1 for the dot allows one: the second dot goes
             // and "1.23" is left.
             e.SetDigitRules(TRUE, -1);
             e.SetCharRule('.', TRUE, 1, TRUE);
         },
         "1.23", 4},
        {"xaxa", 4,
         [](CSkinEdit& e) {
             e.EnableCharFilter(TRUE);
             e.SetAllCharRules(TRUE, -1);
             // The FALSE refuses x as the first character; the later x stays.
             e.SetCharRule('x', TRUE, -1, FALSE);
         },
         "axa", 3},
        {"\xC3\xA9:", 3, fileName, "\xC3\xA9", 2},  // bytes above 0x7F are rules 128..255
    };
    for (const Case& c : cases) {
        CSkinEdit field;
        // owner.edit still points to the fixture's edit, so field is filtered by the direct calls
        // below, not through EN_CHANGE.
        ASSERT_TRUE(field.Create(&owner, 0, 0, 100, 20, "", FALSE, FALSE, 3));
        c.rules(field);
        field.SetTextUnfiltered(c.text);
        field.FilterText();  // the pass the program's own text skips
        EXPECT_EQ(field.GetText(), c.text) << "program text is not filtered";
        field.SetSel(c.caret, c.caret);
        field.FilterText();
        EXPECT_EQ(field.GetText(), c.expected) << c.text;
        int start = 0, end = 0;
        field.GetSel(start, end);
        EXPECT_EQ(start, c.expectedCaret) << c.text;
    }
}

TEST_F(SkinEditTest, TypedTextIsFilteredAndProgramTextIsNot)
{
    edit.SetFileNameCharFilter();
    Type("a:b?c");
    EXPECT_EQ(edit.GetText(), "abc");
    EXPECT_EQ(Caret(), 3);
    edit.SetTextUnfiltered("x:y");
    EXPECT_EQ(edit.GetText(), "x:y");
    // The typed character makes "x:y?", and the pass that follows drops the old colon as well as
    // the question mark.
    edit.SetSel(3, 3);
    Type("?");
    EXPECT_EQ(edit.GetText(), "xy") << "the next user change is filtered again";
}

TEST_F(SkinEditTest, APasteReplacesThePlaceholder)
{
    edit.SetText("clip");
    edit.SetSel(0, -1);
    edit.SendMessage(WM_COPY);
    // Text equal to the stored text counts as the placeholder, so the paste replaces it whole
    // although the caret stands at its end.
    edit.SetStoredText("Enter a name");
    edit.SetText("Enter a name");
    edit.SetSel(12, 12);
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(edit.GetText(), "clip");
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(edit.GetText(), "clipclip") << "other text is extended";
}

TEST_F(SkinEditTest, FocusColoursTheFieldAndItsFrame)
{
    EXPECT_EQ(Pixel(edit, 90, 10), FakeSkin::Color(84));
    EXPECT_EQ(edit.GetFrameColor(), FakeSkin::Color(90));
    edit.SetFocus();
    EXPECT_TRUE(edit.IsFocused());
    EXPECT_EQ(skin.GetFocusedEdit(), &edit);
    EXPECT_EQ(owner.received.back(), (Notification{WM_USER + 0x15, 9, 0}));
    EXPECT_EQ(Pixel(edit, 90, 10), FakeSkin::Color(85));
    EXPECT_EQ(edit.GetFrameColor(), FakeSkin::Color(91));
    edit.SetAlert(TRUE);
    EXPECT_EQ(Pixel(edit, 90, 10), FakeSkin::Color(93));
    EXPECT_EQ(edit.GetFrameColor(), FakeSkin::Color(97));
    owner.SetFocus();
    EXPECT_EQ(skin.GetFocusedEdit(), nullptr);
    EXPECT_EQ(Pixel(edit, 90, 10), FakeSkin::Color(92));
    EXPECT_EQ(edit.GetFrameColor(), FakeSkin::Color(96));
    // The alert is still set here: the disabled colours take precedence over it.
    edit.SetEnabled(false);
    EXPECT_TRUE(edit.GetStyle() & WS_DISABLED);
    EXPECT_FALSE(edit.GetStyle() & WS_TABSTOP);
    EXPECT_EQ(Pixel(edit, 90, 10), FakeSkin::Color(83));
    EXPECT_EQ(edit.GetFrameColor(), FakeSkin::Color(89));

    // The owner draws the frame one pixel outside the field.
    const HDC dc = ::GetDC(owner.m_hWnd);
    edit.DrawFrame(dc);
    // The field covers 20..119 by 20..39, so these are the corners just outside it.
    EXPECT_EQ(::GetPixel(dc, 19, 19), FakeSkin::Color(89));
    EXPECT_EQ(::GetPixel(dc, 120, 40), FakeSkin::Color(89));
    ::ReleaseDC(owner.m_hWnd, dc);
}

TEST_F(SkinEditTest, CaretKeysAndPositionsReachTheOwner)
{
    owner.received.clear();
    MSG left{edit.m_hWnd, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
    // FALSE leaves the key to the normal dispatch; the arrow key is reported, the letter is not.
    EXPECT_FALSE(edit.PreTranslateMessage(&left));
    MSG letter{edit.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
    edit.PreTranslateMessage(&letter);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_USER + 0x16, 9, 0}}));
    edit.SetText("abc");
    EXPECT_GT(edit.PosFromChar(2).x, edit.PosFromChar(1).x);
    edit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 3));
    EXPECT_EQ(edit.GetMargins(), static_cast<DWORD>(MAKELONG(2, 3)));
}

}  // namespace
