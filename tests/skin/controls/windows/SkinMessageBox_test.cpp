/*
 * Tests the skinned message box: its layout, how keys, clicks and a close command become results,
 * and the helpers that take just a text. It also covers the markup conversion and the system boxes
 * with their log entry. A box has its window as soon as it is constructed, so layout is checked
 * without running it. For answers, the steps go into a ModalScript before DoModal, because that
 * call returns only once the box has been answered.
 */
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/controls/windows/SkinMessageBox.h"

#include "platform/win32/window/MessageBox.h"
#include "tests/platform/win32/ScriptedDesktop.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class SkinMessageBoxTest : public testing::Test {
protected:
    // Puts a step in front that gives the box the focus, so that the caller's keys reach it. The
    // script object has to live until DoModal returns, and the box must outlive the steps, which
    // refer to it.
    INT_PTR Run(CSkinMessageBox& box, std::deque<std::function<void()>> steps)
    {
        steps.push_front([&] { ::SetFocus(box.m_hWnd); });
        ModalScript script(std::move(steps));
        return box.DoModal();
    }

    FakeSkin skin;
    ControlsTestOwner owner;
};

TEST_F(SkinMessageBoxTest, LaysOutTextAndButtonsByTheFormulas)
{
    // Button 105 x 20 (ends 9, granularity 8); the frame adds 7 x 11.
    CSkinMessageBox ok(&owner, "Hi", MB_OK, CSkinMessageBox::kInformation);
    ASSERT_TRUE(ok.IsCreated());
    // The snapping works on the outer size, in steps of 10: 115 + 7 = 122 goes up to 130, and
    // without the frame 123 remain.
    EXPECT_EQ(ok.GetClientWidth(), 123) << "(105 + 5) + 5 = 115, snapped";
    const SIZE text = ok.GetTextCtrl().GetTextSize();
    // The same rounding for the height: a text 13 high needs 13 + 20 + 30 = 63, with the frame 74,
    // rounded up to 80, which leaves a client height of 69.
    EXPECT_EQ(ok.GetClientHeight(), (text.cy + 20 + 30 + 11 + 9) / 10 * 10 - 11);
    RECT area{};
    ok.GetClientArea(area);
    EXPECT_EQ(ok.GetTextCtrl().GetRect().left, area.left + 10);
    EXPECT_EQ(ok.GetTextCtrl().GetRect().top, area.top + 10);
    EXPECT_EQ(::GetParent(ok.GetTextCtrl().m_hWnd), ok.m_hWnd);
    const int c = (area.right - area.left) / 2;
    const RECT button = ok.GetButton(0).GetRect();
    // The halves are whole numbers: with a client width of 123 the centre is 61, half the button
    // is 52, and the button starts 9 pixels in.
    EXPECT_EQ(button.left, area.left + c - 105 / 2);
    EXPECT_EQ(button.top, area.bottom - 20 - 5);
    EXPECT_EQ(ok.GetButton(0).GetText(), "Okay");
    // The box hands out a button object even for a place its type doesn't use; only the window
    // behind it is missing.
    EXPECT_FALSE(ok.GetButton(1).IsCreated());
    CString title;
    ok.GetWindowText(title);
    EXPECT_EQ(title, "Quorix v0.1.1.2");
    EXPECT_EQ(skin.attached[&ok], "SkinMessageBox");

    CSkinMessageBox ync(&owner, "A much longer question text than the buttons", MB_YESNOCANCEL, CSkinMessageBox::kQuestion);
    ync.GetClientArea(area);
    const int l = area.left, half = (area.right - area.left) / 2;
    // The middle button is centred and the others are placed from it. As 105 / 2 drops the half,
    // the gap is 5 pixels on the left but 4 on the right: the middle one ends at half + 53 and the
    // last starts at half + 57.
    EXPECT_EQ(ync.GetButton(0).GetRect().left, l + half - 52 - 105 - 5);
    EXPECT_EQ(ync.GetButton(1).GetRect().left, l + half - 52);
    EXPECT_EQ(ync.GetButton(2).GetRect().left, l + half + 52 + 5);
    EXPECT_EQ(ync.GetButton(2).GetValue(), IDCANCEL);
    // The text keeps 10 pixels free on either side, so a long one sets the width instead of the
    // buttons.
    EXPECT_GE(ync.GetClientWidth(), ync.GetTextCtrl().GetTextSize().cx + 20);
}

TEST_F(SkinMessageBoxTest, TabLeftAndRightMoveTheFocusMark)
{
    CSkinMessageBox box(&owner, "?", MB_YESNOCANCEL, CSkinMessageBox::kQuestion);
    std::vector<int> seen;
    auto record = [&] { seen.push_back(box.GetFocusedId()); };
    const INT_PTR result = Run(box, {record,
                                     [] { PressKey(VK_TAB); }, record,
                                     [] { PressKey(VK_TAB); }, record,
                                     [] { PressKey(VK_TAB); }, record,
                                     [] { PressKey(VK_LEFT); }, record,
                                     [] { PressKey(VK_RIGHT); }, [] { PressKey(VK_RIGHT); },
                                     [] { PressKey(VK_RIGHT); }, record,
                                     [] { PressKey(VK_LEFT); }, record,
                                     [] { PressKey(VK_RETURN); }});
    // Tab goes round from Cancel to Yes, but the arrows stop at the ends. Left on Yes stays there,
    // and of the three Rights two move and the last stays on Cancel. The final Left leads to No,
    // which Enter then reports.
    EXPECT_EQ(seen, (std::vector<int>{IDYES, IDNO, IDCANCEL, IDYES, IDYES, IDCANCEL, IDNO}));
    EXPECT_EQ(result, IDNO) << "Enter reports the focused button";
}

TEST_F(SkinMessageBoxTest, ResultsForEnterEscAndEachButton)
{
    struct Case {
        int type, button;
        INT_PTR result;
    } clicks[] = {{MB_OK, 0, IDOK}, {MB_YESNO, 0, IDYES}, {MB_YESNO, 1, IDNO}, {MB_YESNOCANCEL, 2, IDCANCEL},
                  {MB_RETRYCANCEL, 0, IDRETRY}, {MB_ABORTRETRYIGNORE, 0, IDABORT}};
    for (const Case& c : clicks) {
        CSkinMessageBox box(&owner, "text", c.type, CSkinMessageBox::kInformation);
        CSkinButton& button = box.GetButton(c.button);
        EXPECT_EQ(Run(box, {[&] { Click(button, 3, 3); }}), c.result) << c.type << " " << c.button;
    }
    CSkinMessageBox ok(&owner, "text", MB_OK, CSkinMessageBox::kInformation);
    EXPECT_EQ(Run(ok, {[] { PressKey(VK_RETURN); }}), IDOK);
    CSkinMessageBox yesNo(&owner, "text", MB_YESNO, CSkinMessageBox::kQuestion);
    // Esc gives IDCANCEL even though this box has no Cancel button.
    EXPECT_EQ(Run(yesNo, {[] { PressKey(VK_ESCAPE); }}), IDCANCEL);
}

// Space presses the focused button as Enter does, Shift+Tab goes back round
// the row, and closing the box from the desktop (Alt+F4) answers as Esc does.
TEST_F(SkinMessageBoxTest, SpaceShiftTabAndClosingAnswerLikeTheirKeys)
{
    // No button has this value, so a box that ignored its keys ends with a failed comparison
    // instead of running on.
    constexpr INT_PTR kStillOpen = 99;
    const auto space = [] { PressKey(VK_SPACE); };
    const auto tab = [] { PressKey(VK_TAB); };
    const auto enter = [] { PressKey(VK_RETURN); };
    const auto shiftTab = [] {
        // Shift is held only around the one Tab and released again, so a later key in the same
        // case arrives without it.
        quorix::win::InjectKey(WM_KEYDOWN, VK_SHIFT);
        PressKey(VK_TAB);
        quorix::win::InjectKey(WM_KEYUP, VK_SHIFT);
    };
    struct Case {
        const char* keys;
        int type;
        std::deque<std::function<void()>> steps;
        INT_PTR result;
    } cases[] = {{"Space", MB_OK, {space}, IDOK},
                 {"Space", MB_YESNO, {space}, IDYES},
                 {"Tab Space", MB_YESNO, {tab, space}, IDNO},
                 {"Shift+Tab Enter", MB_YESNOCANCEL, {shiftTab, enter}, IDCANCEL},
                 {"Shift+Tab Shift+Tab Space", MB_YESNOCANCEL, {shiftTab, shiftTab, space}, IDNO},
                 {"Alt+F4", MB_OK, {}, IDCANCEL},
                 {"Alt+F4", MB_YESNO, {}, IDCANCEL},
                 {"Alt+F4", MB_YESNOCANCEL, {}, IDCANCEL}};
    for (Case& c : cases) {
        CSkinMessageBox box(&owner, "?", c.type, CSkinMessageBox::kQuestion);
        // An empty list marks the Alt+F4 cases, so this has to be checked before the closing step
        // below is added. The command is posted, not sent, so the step returns before the box
        // handles it.
        if (c.steps.empty())
            c.steps.push_back([&] { box.PostMessage(WM_SYSCOMMAND, SC_CLOSE); });
        // Steps run once the keys before have been handled: this one only while the box stays.
        c.steps.push_back([&] { box.EndDialog(static_cast<int>(kStillOpen)); });
        EXPECT_EQ(Run(box, std::move(c.steps)), c.result) << c.keys << " in a box of type " << c.type;
    }
}

TEST_F(SkinMessageBoxTest, YesNoIsTrueOnlyForYes)
{
    // The helper runs its own modal loop, so the script must exist before the call. Unlike Run,
    // nothing here sets the focus: the box has to take the keys by itself.
    auto answer = [&](std::deque<std::function<void()>> steps) {
        ModalScript script(std::move(steps));
        return SkinMessageBoxText_YesNo("Remove?");
    };
    EXPECT_TRUE(answer({[] { PressKey(VK_RETURN); }}));
    EXPECT_FALSE(answer({[] { PressKey(VK_TAB); }, [] { PressKey(VK_RETURN); }}));
    EXPECT_FALSE(answer({[] { PressKey(VK_ESCAPE); }}));
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
}

TEST_F(SkinMessageBoxTest, ABoxOverAnOwnedWindowHandsActivationBackToIt)
{
    CWnd dialog;
    dialog.CreateEx(0, "Quorix_TestOwner_WndClass", "dialog", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, owner.m_hWnd,
                    nullptr);
    ::SetActiveWindow(dialog.m_hWnd);
    // The popup is active when the box opens. Closing the box must make it active again, not the
    // main owner behind it, and leave it enabled.
    ModalScript script({[] { PressKey(VK_RETURN); }});
    SkinMessageBoxText_Info("Saved.");
    EXPECT_EQ(::GetActiveWindow(), dialog.m_hWnd);
    EXPECT_TRUE(::IsWindowEnabled(dialog.m_hWnd));
    dialog.DestroyWindow();
}

// A line wider than the screen allows (a long path) is wrapped, within the
// path where it has no blank; short lines stay as they are and nothing is lost.
TEST_F(SkinMessageBoxTest, ALongPathIsWrappedSoTheBoxStaysInsideTheScreen)
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The path has no blank, so it can only be broken between its own letters.
    const std::string path = "/music/" + std::string(300, 'a') + "/" + std::string(300, 'b') + "/song.flac";
    const std::string text = "This file could not be removed:\n\n" + path + ": the system could not remove it";
    CSkinMessageBox box(&owner, text.c_str(), MB_OK, CSkinMessageBox::kError);
    ASSERT_TRUE(box.IsCreated());
    RECT window{};
    box.GetWindowRect(&window);
    EXPECT_LE(window.right - window.left, work.right - work.left);
    const CSkinStatic& shown = box.GetTextCtrl();
    // Unwrapped, the text has exactly three lines: the sentence, the empty line and the path with
    // its ending. A fourth proves that wrapping took place.
    ASSERT_GT(shown.GetLineCount(), 3);
    EXPECT_EQ(shown.GetLine(0).text, "This file could not be removed:");
    CString joined;
    for (int i = 0; i < shown.GetLineCount(); ++i) {
        // The 20 are the margins of 10 pixels on both sides of the text.
        EXPECT_LE(shown.GetLine(i).width + 20, box.GetClientWidth()) << i;
        joined += shown.GetLine(i).text;
    }
    // The lines were joined with nothing between them, so the path is found only if wrapping
    // neither dropped nor added a character inside it.
    EXPECT_NE(joined.Find(path.c_str()), -1) << joined.GetString();
}

TEST_F(SkinMessageBoxTest, MarkupBecomesPlainText)
{
    // The tab tag takes a count from 1 to 9; with 0 or 10 it stays in the text as written. The hr
    // tag disappears without a trace, and a tag such as b, which has no plain form here, is kept.
    struct Case {
        const char* markup;
        const char* plain;
    } cases[] = {{"a<br>b", "a\nb"},        {"a<tab>b", "a\tb"},         {"<tab=3>x", "\t\t\tx"},
                 {"<tab=9>", "\t\t\t\t\t\t\t\t\t"}, {"<tab=0>x", "<tab=0>x"}, {"<tab=10>x", "<tab=10>x"},
                 {"a<hr>b", "ab"},          {"<b>x</b>", "<b>x</b>"}};
    for (const Case& c : cases) {
        CString text = c.markup;
        MarkupToPlainText(text);
        EXPECT_EQ(text, c.plain) << c.markup;
    }
}

TEST_F(SkinMessageBoxTest, SystemErrorBoxesLogThePlainTextBeforeTheBoxAndTakeOutsideTextAsItIs)
{
    // QUORIX_HOME must be set before this test runs, since a null result can't be made into a
    // path.
    const std::filesystem::path log = std::filesystem::path(std::getenv("QUORIX_HOME")) / "Quorix.log";
    quorix::test::ScriptedDesktop desktop;
    std::vector<std::string> shown;
    bool loggedFirst = false;
    // Called in place of showing a system box. It reads the log at that very moment, so the text
    // is found only if it was written out before the box, and it answers with the default button.
    desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
        shown.push_back(request.text + "|" + request.caption);
        std::ifstream in(log);
        std::stringstream content;
        content << in.rdbuf();
        loggedFirst = content.str().find("Can't read %s%n<x>") != std::string::npos;
        return request.defaultButton;
    };
    // This call takes its text as it is: the percent signs must not be treated as a format, and
    // the unknown tag x stays while br becomes a line feed. MessageBox_Warning below does format
    // its arguments.
    MessageBoxText_Error("Can't read %s%n<x><br>now");
    EXPECT_TRUE(loggedFirst);
    MessageBox_Warning("%d files", 3);
    EXPECT_EQ(shown, (std::vector<std::string>{"Can't read %s%n<x>\nnow|Quorix v0.1.1.2 Error",
                                               "3 files|Quorix v0.1.1.2 Warning"}));
}

}  // namespace
