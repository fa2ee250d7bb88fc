/*
 * Checks CFolderPickerDialog against a scripted desktop that answers in place of a user. Browse
 * passes a request to desktop.folder, and that script fills in the result and returns true for
 * confirmed or false for cancelled. The tests compare the request, the path handed back and the
 * check box setting, which lives in the global g_ConfigSettings.
 */
#include "runtime/windows/FolderPickerDialog.h"

#include "config/ConfigStores.h"
#include "runtime/language/LanguageMgr.h"
#include "tests/platform/win32/ScriptedDesktop.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class FolderPickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        // Starts as true, so a test can tell an unticked box that was stored from a setting that
        // nobody touched.
        g_ConfigSettings.GetOrAddValue(CFolderPickerCheckBox::kSettingPath, ConfigKind_Bool, 1, 0).SetFirstBool(true);
        ASSERT_TRUE(language.Init());
        GLanguageMgr = &language;
    }
    void TearDown() override
    {
        // Withdrawn before the language member is destroyed, so the global never points at a dead
        // object. Removing the blocks keeps one test's settings from reaching the next.
        GLanguageMgr = nullptr;
        g_ConfigSettings.RemoveBlock("quorix_cfg/loading");
        g_ConfigSettings.RemoveBlock("quorix_cfg/language_mgr");
    }
    static bool Recursive() { return g_ConfigSettings.GetValue(CFolderPickerCheckBox::kSettingPath).GetVariant(0).GetBool(); }

    FakeRuntimeServices services;
    LanguageMgr language;
    quorix::test::ScriptedDesktop desktop;
    quorix::win::FolderDialogRequest seen;
    std::string movedStatus;
};

TEST_F(FolderPickerDialogTest, ConfirmedFolderAndCheckBoxState)
{
    desktop.folder = [this](const quorix::win::FolderDialogRequest& request, quorix::win::FolderDialogResult& result) {
        // Copied because the request belongs to the call, while the checks run after Browse has
        // returned.
        seen = request;
        // The status line shows each folder the selection moves to.
        movedStatus = request.selectionChanged("/music/rock");
        result.folder = "/music/new";
        // The box opens ticked from the setting; unticking it here must write false back.
        result.checkBoxes = {false};
        return true;
    };
    CFolderPickerDialog picker("/music", "Load Songs ...", "Choose a folder:", true);
    CString path = "stale";
    ASSERT_TRUE(picker.Browse(path));
    EXPECT_EQ(path, "/music/new");
    EXPECT_EQ(seen.caption, "Load Songs ...");
    EXPECT_EQ(seen.instruction, "Choose a folder:");
    EXPECT_EQ(seen.folder, "/music");
    EXPECT_EQ(seen.status, "/music");
    EXPECT_EQ(movedStatus, "/music/rock");
    ASSERT_EQ(seen.checkBoxes.size(), 1u);
    EXPECT_EQ(seen.checkBoxes[0].text, "Search in subdirectories");
    EXPECT_TRUE(seen.checkBoxes[0].checked);
    EXPECT_FALSE(Recursive());
}

TEST_F(FolderPickerDialogTest, CancelStillStoresTheCheckBox)
{
    // Set opposite to what the script returns, so that storing it makes a visible change.
    g_ConfigSettings.GetValue(CFolderPickerCheckBox::kSettingPath).SetFirstBool(false);
    desktop.folder = [](const quorix::win::FolderDialogRequest&, quorix::win::FolderDialogResult& result) {
        result.checkBoxes = {true};
        return false;
    };
    CFolderPickerDialog picker("/music", "Caption", "Instruction", true);
    CString path = "stale";
    EXPECT_FALSE(picker.Browse(path));
    // Cancelling empties the caller's path instead of leaving the old text in it.
    EXPECT_EQ(path, "");
    EXPECT_TRUE(Recursive());
}

TEST_F(FolderPickerDialogTest, WithoutCheckBoxTheSettingStays)
{
    desktop.folder = [this](const quorix::win::FolderDialogRequest& request, quorix::win::FolderDialogResult& result) {
        seen = request;
        result.folder = "/exports";
        return true;
    };
    CFolderPickerDialog picker("", "Export", "Where to?", false);
    CString path;
    ASSERT_TRUE(picker.Browse(path));
    EXPECT_EQ(path, "/exports");
    // With no box offered, the script returns no states and the setting keeps the true from SetUp.
    EXPECT_TRUE(seen.checkBoxes.empty());
    EXPECT_TRUE(Recursive());
}

// A folder at any path the system takes comes back whole, and the status line names it whole.
TEST_F(FolderPickerDialogTest, AFolderAtAnyPathTheSystemTakesComesBackWhole)
{
    // 259 and 260 lie on either side of the Win32 MAX_PATH limit, where a fixed buffer would cut
    // the text; PATH_MAX - 1 is the longest path that leaves room for the terminator.
    for (const size_t length : {259, 260, 300, 4000, PATH_MAX - 1}) {
        const std::string folder = quorix::test::PathOfLength("/music", length).string();
        SCOPED_TRACE(folder.size());
        std::string status;
        // Refers to locals of this pass, so each pass installs a script of its own.
        desktop.folder = [&](const quorix::win::FolderDialogRequest& request, quorix::win::FolderDialogResult& result) {
            status = request.selectionChanged(folder);
            result.folder = folder;
            return true;
        };
        CFolderPickerDialog picker("/music", "Load Songs ...", "", false);
        CString path;
        ASSERT_TRUE(picker.Browse(path));
        EXPECT_EQ(std::string(path.GetString()), folder);
        EXPECT_EQ(status, folder);
    }
}

}  // namespace
