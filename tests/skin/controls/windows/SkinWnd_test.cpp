/*
 * Tests the skinned window itself: the size and place it gets on creation, the skin attached and
 * detached along with it, and its modal loop. Creation tests compare rectangles worked out from a
 * frame of 7 x 11 pixels and outer sizes in steps of 10. Modal tests go through RunModal, which
 * hands the steps to a script before DoModal, since DoModal returns only when one of them has
 * ended the window.
 */
#include "skin/controls/windows/SkinWnd.h"

#include "platform/win32/Controls.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

namespace {

std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class SkinWndTest : public testing::Test {
protected:
    // Runs the window modally with the script; records whether the owner was disabled meanwhile.
    INT_PTR RunModal(CSkinWnd& window, std::deque<std::function<void()>> steps)
    {
        // The owner is disabled only while the loop runs, so its state has to be read from a step
        // inside it. This step goes first, before the caller's steps can end the window.
        steps.push_front([&] {
            ownerDisabledInLoop = !::IsWindowEnabled(owner.m_hWnd);
            ::SetFocus(window.m_hWnd);
        });
        ModalScript script(std::move(steps));
        return window.DoModal();
    }

    FakeSkin skin;
    ControlsTestOwner owner;
    bool ownerDisabledInLoop = false;
};

TEST_F(SkinWndTest, TheOuterSizeIsTheSnappedClientSizePlusTheFrame)
{
    CSkinWnd window;
    ASSERT_TRUE(window.Create(POINT{30, 40}, 100, 50, 1, 0, "TestSkin", &owner));
    EXPECT_FALSE(window.Create(std::nullopt, 10, 10, 1, 0, "Other", &owner));
    // 100 + 7 = 107 is rounded up to 110, less the frame 103; in height 50 + 11 = 61 becomes 70,
    // which leaves 59.
    EXPECT_EQ(window.GetClientWidth(), 103);
    EXPECT_EQ(window.GetClientHeight(), 59);
    RECT r{};
    window.GetWindowRect(&r);
    EXPECT_EQ(Edges(r), (std::vector<LONG>{30, 40, 140, 110})) << "placed where asked, not centred";
    RECT area{};
    window.GetClientArea(area);
    // The client area starts 3 pixels in and 5 down, so 4 of the frame's 7 lie on the right and 6
    // of its 11 below.
    EXPECT_EQ(Edges(area), (std::vector<LONG>{3, 5, 106, 64}));
    EXPECT_EQ(skin.attached[&window], "TestSkin");
    char name[64]{};
    ::GetClassNameA(window.m_hWnd, name, sizeof(name));
    EXPECT_STREQ(name, "Quorix_Skin_WndClass");
    EXPECT_TRUE(window.GetExStyle() & WS_EX_TOOLWINDOW);
    window.DestroyWindow();
    EXPECT_TRUE(skin.attached.empty()) << "the skin is detached with the window";
}

TEST_F(SkinWndTest, WithoutAPositionTheWindowIsCentredOnItsOwner)
{
    owner.MoveWindow(100, 100, 400, 300);
    CSkinWnd window;
    // 93 + 7 and 49 + 11 already fit the steps, so the outer size is exactly 100 x 60 and the
    // window belongs at (250, 220).
    ASSERT_TRUE(window.Create(std::nullopt, 93, 49, 1, 0, "TestSkin", &owner));
    RECT r{};
    window.GetWindowRect(&r);
    EXPECT_EQ(r.left, 100 + (400 - 100) / 2);
    EXPECT_EQ(r.top, 100 + (300 - 60) / 2);
}

TEST_F(SkinWndTest, DoModalDisablesTheOwnerAndEndsWithOkayOrCancel)
{
    struct Case {
        const char* name;
        std::function<void(CSkinWnd&)> end;
        INT_PTR result;
    } cases[] = {
        {"OK command", [](CSkinWnd& w) { w.PostMessage(WM_COMMAND, IDOK); }, 1},
        {"Cancel command", [](CSkinWnd& w) { w.PostMessage(WM_COMMAND, IDCANCEL); }, 2},
        {"Enter", [](CSkinWnd&) { PressKey(VK_RETURN); }, 1},
        {"Esc", [](CSkinWnd&) { PressKey(VK_ESCAPE); }, 2},
        {"EndDialog", [](CSkinWnd& w) { w.EndDialog(7); }, 7},
    };
    for (const Case& c : cases) {
        CSkinWnd window;
        ASSERT_TRUE(window.Create(std::nullopt, 100, 50, 0, 0, "TestSkin", &owner));
        // Reset for each case, or a true left by the one before would hide a loop that never
        // disabled the owner.
        ownerDisabledInLoop = false;
        EXPECT_EQ(RunModal(window, {[&] { c.end(window); }}), c.result) << c.name;
        EXPECT_TRUE(ownerDisabledInLoop) << c.name;
        EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd)) << c.name;
        EXPECT_EQ(window.m_hWnd, nullptr) << c.name << ": the window is destroyed";
    }
}

TEST_F(SkinWndTest, EscInAMultiLineEditCancelsUnlessCancelIsDisabled)
{
    // An edit that takes every key: without the window's own handling Esc would stay in it.
    for (const bool disabledCancel : {false, true}) {
        CSkinWnd window;
        ASSERT_TRUE(window.Create(std::nullopt, 200, 100, 0, 0, "TestSkin", &owner));
        const HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 5, 5, 100, 40,
                                            window.m_hWnd, nullptr, nullptr, nullptr);
        // A disabled child with the id IDCANCEL is what must switch Esc off.
        if (disabledCancel)
            ::CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_DISABLED, 110, 5, 60, 20,
                              window.m_hWnd, reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
        const INT_PTR result = RunModal(window, {[&] {
                                                     ::SetFocus(edit);
                                                     PressKey(VK_ESCAPE);
                                                 },
                                                 [&] { window.PostMessage(WM_COMMAND, IDOK); }});
        // With Cancel disabled Esc does nothing, and the OK posted by the second step ends the
        // window with 1. Otherwise Esc has already ended it with 2.
        EXPECT_EQ(result, disabledCancel ? 1 : 2) << disabledCancel;
    }
}

}  // namespace
