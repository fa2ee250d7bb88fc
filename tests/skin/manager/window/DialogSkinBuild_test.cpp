// The skin of a dialog built from a user skin: the close button's look
// without focus as the skin sets it, a value the skin misspells, and the
// dialog's size snapped to the skin's granularity.

#include "tests/skin/manager/SkinWindowFixture.h"

#include "skin/manager/elements/SkinMainButton.h"
#include "tests/TestHome.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace quorix::test;

constexpr const char* kCloseKey = "close: normal;";

// The built-in skin as the user skin "User", its close button's look without focus set to the value.
void WriteUserSkin(const std::string& unfocused)
{
    std::string text = ReplaceFirst(BuiltinSkinText(), "\"Default (new)\"", "\"User\"");
    text = ReplaceFirst(text, kCloseKey, "close: " + unfocused + ";");
    WriteBuiltinSkin(Home() / "skins" / "user", text);
}

struct MainAndDialog : MainWindow {
    MainAndDialog() { dialog.Create(POINT{0, 0}, 120, 80, 1, 1, "Dialog", nullptr); }
    ~MainAndDialog() { dialog.DestroyWindow(); }

    SkinnedWindowRecord& DialogRecord() { return *CSkinMgr::FindRecord(&dialog); }

    CSkinWnd dialog;
};

}  // namespace

TEST(DialogSkinBuild, TheCloseButtonsLookWithoutFocusIsReadWithoutRegardToCase)
{
    const struct {
        const char* value;
        int unfocused;
    } cases[] = {{"DISABLED", ButtonState_Disabled}, {"Normal", ButtonState_Normal}};
    for (const auto& c : cases) {
        WriteUserSkin(c.value);
        MainAndDialog main;
        main.manager.LoadSkin(0);
        EXPECT_TRUE(main.services.calls.empty()) << c.value;
        EXPECT_EQ(main.manager.GetCurrentSkinIndex(), 0) << c.value;
        ASSERT_EQ(main.DialogRecord().m_Buttons.size(), 1u) << c.value;
        EXPECT_EQ(main.DialogRecord().m_Buttons[0]->nUnfocused, c.unfocused) << c.value;
    }
}

TEST(DialogSkinBuild, AMisspeltLookFailsTheSkinWithOneEntryNamingTheKey)
{
    WriteUserSkin("disabeld");
    MainAndDialog main;
    main.manager.LoadSkin(0);
    ASSERT_EQ(main.services.calls.size(), 1u);
    EXPECT_EQ(main.services.calls[0],
              "error-topmost: The following error occured while loading skin: 'User':\n\nButton - Config contains "
              "invalid value: quorix_skin/unfocused_state/button/dialog:close\n\nDefaultskin will be loaded now!");
    EXPECT_TRUE(main.manager.GetSkinInfo(0)->bFaulty);
    EXPECT_EQ(main.manager.GetCurrentSkinIndex(), CSkinMgr::kInternalSkin);
    // Both windows wear the internal skin again.
    EXPECT_EQ(main.DialogRecord().m_Buttons.size(), 1u);
    EXPECT_TRUE(main.DialogRecord().m_nFlags & SkinnedWindowRecord::kActive);
    EXPECT_TRUE(main.record->m_nFlags & SkinnedWindowRecord::kActive);
}

TEST(DialogSkinBuild, ASizeBetweenTheGranularitysStepsIsRoundedUp)
{
    MainAndDialog main;
    SkinnedWindowRecord& record = main.DialogRecord();
    const int width = record.m_nWidth;
    const int height = record.m_nHeight;
    // The built-in skin sizes dialogs in steps of 2 across and 1 down.
    SetWindowPos(main.dialog.GetSafeHwnd(), nullptr, 0, 0, width + 1, height + 1,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    main.manager.LoadSkin_Main(record);
    EXPECT_EQ(record.m_nWidth, width + 2);
    EXPECT_EQ(record.m_nHeight, height + 1);
    EXPECT_EQ(record.m_BackBuffer.GetWidth(), width + 1) << "the buffer has the window's own size";
}
