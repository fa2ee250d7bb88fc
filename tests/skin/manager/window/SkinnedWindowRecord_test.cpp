/*
 * Checks how windows and their skin records are tied together over a record's life: attaching,
 * attaching again, docking links, suspending and shutting down. TestWindow supplies real popup
 * windows, and the tests pass them to a CSkinMgr that has loaded its default configuration first.
 * What happened is then read back through FindRecord, the main record and the manager's list,
 * which Records copies in order. The main window's record is kept apart from that list, so counts
 * and lists cover the other windows. Docking links are set by hand in both directions, since no
 * docking code runs here.
 */
#include "skin/manager/SkinMgr.h"
#include "skin/manager/SkinManagerServices.h"
#include "tests/skin/manager/RecordingSkinServices.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/Window.h"
#include "runtime/windows/WindowUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A top-level window wrapped in a CWnd, destroyed with the object.
class TestWindow {
public:
    TestWindow(int width, int height, bool visible)
    {
        RegisterWndClass("Quorix_SkinTest_WndClass", 0, nullptr, nullptr, nullptr);
        const HWND hwnd = CreateWindowExA(0, "Quorix_SkinTest_WndClass", "skin test",
                                          WS_POPUP | (visible ? WS_VISIBLE : 0), 10, 10, width, height, nullptr,
                                          nullptr, GetModuleHandleA(nullptr), nullptr);
        // From here the CWnd holds the handle. The destructor takes it out again before destroying
        // the window, so the wrapper no longer refers to a window that is gone.
        m_wnd.Attach(hwnd);
    }
    ~TestWindow() { DestroyWindow(m_wnd.Detach()); }

    CWnd* operator->() { return &m_wnd; }
    CWnd* get() { return &m_wnd; }

private:
    CWnd m_wnd;
};

std::vector<SkinnedWindowRecord*> Records(const CSkinMgr& manager)
{
    std::vector<SkinnedWindowRecord*> records;
    for (int i = 0; i < manager.GetRecordCount(); ++i)
        records.push_back(manager.GetRecord(i));
    return records;
}

}  // namespace

TEST(SkinnedWindowRecord, AttachBindsAFreshRecordToTheWindow)
{
    quorix::test::RecordingSkinServices services;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    // Loading the configuration may leave entries of its own; clearing them makes the list below
    // show the two attach calls alone.
    services.calls.clear();
    TestWindow main(300, 120, true);
    TestWindow dialog(200, 100, false);

    manager.AttachSkin(main.get(), false, true, "QuorixWnd");
    manager.AttachSkin(dialog.get(), true, false, "Dialog");
    // Building the main window's skin releases what it held first.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"create", "rows"}));

    SkinnedWindowRecord* record = CSkinMgr::FindRecord(main.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, manager.GetMainRecord());
    EXPECT_EQ(record->m_strName, "QuorixWnd");
    EXPECT_FALSE(record->m_bIsDialog);
    // The window takes the size of its skin.
    RECT client{};
    GetClientRect(main.get()->GetSafeHwnd(), &client);
    EXPECT_EQ(record->m_nWidth, client.right);
    EXPECT_EQ(record->m_nHeight, client.bottom);
    // The window was created 300 wide, so another width proves that the skin resized it and that
    // the record did not merely copy the old size.
    EXPECT_NE(client.right, 300);
    EXPECT_EQ(record->m_nFlags, SkinnedWindowRecord::kBound | SkinnedWindowRecord::kActive | SkinnedWindowRecord::kMovable);
    EXPECT_EQ(record->m_nDockSide, SkinnedWindowRecord::kNotDocked);

    SkinnedWindowRecord* dialogRecord = CSkinMgr::FindRecord(dialog.get());
    EXPECT_EQ(Records(manager), std::vector<SkinnedWindowRecord*>{dialogRecord});
    // The dialog was attached with false as its third argument and therefore lacks kMovable, which
    // the main window has.
    EXPECT_EQ(dialogRecord->m_nFlags, SkinnedWindowRecord::kBound | SkinnedWindowRecord::kActive);
    EXPECT_TRUE(dialogRecord->m_bIsDialog);
}

// Re-attaching must not leave the old record filed anywhere: the manager's
// lists, the parent's children and the children's parent links all forget it
// (the sanitizers catch any later use of the freed record).
TEST(SkinnedWindowRecord, ReattachUnfilesTheOldRecordEverywhere)
{
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    TestWindow main(300, 120, true);
    TestWindow a(100, 50, true);
    TestWindow b(100, 50, true);
    TestWindow c(100, 50, true);
    manager.AttachSkin(main.get(), false, true, "QuorixWnd");
    manager.AttachSkin(a.get(), true, true, "A");
    manager.AttachSkin(b.get(), true, true, "B");
    manager.AttachSkin(c.get(), true, true, "C");

    SkinnedWindowRecord* mainRecord = manager.GetMainRecord();
    SkinnedWindowRecord* recordB = CSkinMgr::FindRecord(b.get());
    SkinnedWindowRecord* recordC = CSkinMgr::FindRecord(c.get());
    // B is docked to the main window, C to B.
    recordB->m_pParent = mainRecord;
    mainRecord->m_Children.push_back(recordB);
    recordC->m_pParent = recordB;
    recordB->m_Children.push_back(recordC);

    // Three places point to the old record of B at this moment: the manager's list, the children
    // of the main record and the parent link of C. The new record inherits neither link and goes
    // to the end of the list, which gives the order A, C, B2.
    manager.AttachSkin(b.get(), true, true, "B2");
    SkinnedWindowRecord* newB = CSkinMgr::FindRecord(b.get());
    EXPECT_EQ(newB->m_strName, "B2");
    EXPECT_TRUE(mainRecord->m_Children.empty());
    EXPECT_EQ(recordC->m_pParent, nullptr);
    EXPECT_EQ(Records(manager),
              (std::vector<SkinnedWindowRecord*>{CSkinMgr::FindRecord(a.get()), recordC, newB}));

    // Both calls walk over the records, so a stale pointer left in the list would be used here.
    manager.SuspendAll();
    manager.ResumeAll();

    manager.AttachSkin(main.get(), false, true, "QuorixWnd");
    EXPECT_NE(manager.GetMainRecord(), nullptr);
    EXPECT_EQ(manager.GetMainRecord(), CSkinMgr::FindRecord(main.get()));
    // The three are A, C and B2; replacing the main record neither adds to the list nor removes
    // from it.
    EXPECT_EQ(manager.GetRecordCount(), 3);

    manager.DetachSkin(a.get());
    EXPECT_EQ(CSkinMgr::FindRecord(a.get()), nullptr);
    EXPECT_EQ(Records(manager), (std::vector<SkinnedWindowRecord*>{recordC, newB}));
    manager.DetachSkin(a.get());  // no record left: nothing happens
    EXPECT_EQ(manager.GetRecordCount(), 2);

    manager.ExitSystem();
    EXPECT_EQ(manager.GetMainRecord(), nullptr);
    EXPECT_EQ(manager.GetRecordCount(), 0);
    for (CWnd* window : {main.get(), b.get(), c.get()})
        EXPECT_EQ(CSkinMgr::FindRecord(window), nullptr);
}

TEST(SkinnedWindowRecord, DetachReleasesTheMainRecordsPlaylistRows)
{
    quorix::test::RecordingSkinServices services;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    services.calls.clear();
    TestWindow main(300, 120, true);
    TestWindow dialog(100, 50, true);
    manager.AttachSkin(main.get(), false, true, "QuorixWnd");
    manager.AttachSkin(dialog.get(), true, true, "Dialog");
    manager.DetachSkin(dialog.get());
    manager.DetachSkin(main.get());
    // The first two entries come from attaching and the last from detaching. A dialog that
    // released rows as well would add a fourth.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"create", "rows", "rows"}));
    EXPECT_EQ(manager.GetMainRecord(), nullptr);
}

// A window whose property vanished must not keep shut-down detaching it for ever.
TEST(SkinnedWindowRecord, ExitSystemEndsWhenAWindowLostItsBinding)
{
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    TestWindow dialog(100, 50, true);
    manager.AttachSkin(dialog.get(), true, true, "Dialog");
    // This cuts the window's side of the link and leaves the record in the manager's list.
    // Shut-down must therefore shorten the list without finding the record through the window.
    RemovePropA(dialog->GetSafeHwnd(), "QuorixSkin");
    manager.ExitSystem();
    EXPECT_EQ(manager.GetRecordCount(), 0);
}

// Visibility is remembered per record at the moment of suspending. The hidden window is there to
// show that resuming restores that state and does not simply show each window.
TEST(SkinnedWindowRecord, SuspendHidesAndResumeShowsOnlyWhatWasVisible)
{
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    TestWindow shown(100, 50, true);
    TestWindow hidden(100, 50, false);
    TestWindow unskinned(100, 50, false);
    manager.AttachSkin(shown.get(), true, true, "Shown");
    manager.AttachSkin(hidden.get(), true, true, "Hidden");
    SkinnedWindowRecord* shownRecord = CSkinMgr::FindRecord(shown.get());

    EXPECT_FALSE(manager.IsSuspended(shown.get()));
    manager.SuspendAll();
    EXPECT_FALSE(shown->IsWindowVisible());
    EXPECT_FALSE(hidden->IsWindowVisible());
    EXPECT_EQ(shownRecord->m_nFlags & SkinnedWindowRecord::kActive, 0);
    // The whole state is compared, not single bits, so any further flag set by suspending would
    // fail here.
    EXPECT_EQ(shownRecord->m_nState, SkinnedWindowRecord::kSuspended | SkinnedWindowRecord::kVisibleWhenSuspended);
    EXPECT_TRUE(manager.IsSuspended(shown.get()));
    // A window without a record counts as not suspended.
    EXPECT_FALSE(manager.IsSuspended(unskinned.get()));

    manager.ResumeAll();
    EXPECT_TRUE(shown->IsWindowVisible());
    EXPECT_FALSE(hidden->IsWindowVisible());
    EXPECT_NE(shownRecord->m_nFlags & SkinnedWindowRecord::kActive, 0);
    EXPECT_FALSE(manager.IsSuspended(shown.get()));
}

TEST(SkinnedWindowRecord, RemoveChildRecordMovesLaterChildrenUp)
{
    SkinnedWindowRecord* none = nullptr;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    TestWindow p(10, 10, false), x(10, 10, false), y(10, 10, false), z(10, 10, false);
    for (TestWindow* w : {&p, &x, &y, &z})
        manager.AttachSkin(w->get(), true, false, "R");
    SkinnedWindowRecord* parent = CSkinMgr::FindRecord(p.get());
    std::vector<SkinnedWindowRecord*> children;
    // Both directions are linked by hand, since RemoveChildRecord has to undo both: the entry in
    // the parent's list and the child's parent pointer.
    for (TestWindow* w : {&x, &y, &z}) {
        children.push_back(CSkinMgr::FindRecord(w->get()));
        children.back()->m_pParent = parent;
    }
    parent->m_Children = children;

    CSkinMgr::RemoveChildRecord(parent, children[1]);
    // Removing the middle one of three keeps the order of the rest: x, y, z becomes x, z.
    EXPECT_EQ(parent->m_Children, (std::vector<SkinnedWindowRecord*>{children[0], children[2]}));
    EXPECT_EQ(children[1]->m_pParent, none);
    CSkinMgr::RemoveChildRecord(parent, children[1]);  // absent: nothing happens
    EXPECT_EQ(parent->m_Children.size(), 2u);
    manager.ExitSystem();
}
