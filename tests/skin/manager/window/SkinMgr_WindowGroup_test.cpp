// The main window of the built-in skin with its group: dragging with
// snapping and docking, the shared focus look and enabled state, topmost,
// and the panels that show, hide and resize the playlist and the visual
// effects.

#include "skin/manager/SkinMgr.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "skin/controls/controls/SkinDropborder.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {


// Group writes true to each of these paths before it loads the skin, so a test starts from docking
// and the panels switched on, whatever an earlier test left behind.
constexpr const char* kSettings[] = {"quorix_cfg/window:docking", "quorix_cfg/skin_mgr/playlist:enabled",
                                     "quorix_cfg/skin_mgr/xvf:enabled", "quorix_cfg/skin_mgr/toolpool:enabled"};

// Reads the stored setting, not the manager's own state, so a toggle test can check that the
// choice was also written to the configuration. Group adds the paths, so call this while a Group
// is alive.
bool Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path).GetVariant(0).GetBool();
}

// What the group asks of the component windows, recorded.
class GroupServices final : public SkinManagerServices {
public:
    // Registration is global: from here on GetSkinManagerServices() returns this object, which is
    // how the tests read the playlist row height. Two instances at once would replace each other.
    GroupServices() { SetSkinManagerServices(this); }
    // Sets the pointer to null and does not restore an earlier provider, so nothing may need the
    // services after this object is gone.
    ~GroupServices() override { SetSkinManagerServices(nullptr); }

    // Creates nothing, so a test that needs a component frame has to make one and assign it to the
    // placement itself.
    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
    void ApplyPlaylistConfig(CSkinMgr&) override { ++playlistApplied; }
    void LoadXVFConfig(CSkinMgr&) override { ++xvfLoaded; }
    void CancelPlaylistHover(CSkinMgr&) override { ++hoverCancelled; }
    void RequestSplashZOrderUpdate() override { ++splashUpdates; }
    // Answers from the field below instead of the keyboard, so the space key can be simulated and
    // a key really held down cannot change a drag test.
    bool IsSpaceHeld() override { return spaceHeld; }

    bool spaceHeld = false;
    int playlistApplied = 0;
    int xvfLoaded = 0;
    int hoverCancelled = 0;
    int splashUpdates = 0;
};

// The result is in screen coordinates with exclusive right and bottom edges, so two windows touch
// when one's right equals the other's left.
RECT WindowRect(const CWnd& window)
{
    RECT rect{};
    GetWindowRect(window.GetSafeHwnd(), &rect);
    return rect;
}

// The work area is the primary monitor's desktop without the taskbar. It need not start at 0,0,
// which is why the tests add offsets to its edges instead of using fixed screen positions.
RECT WorkArea()
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Empties the thread's queue without waiting for more, so the effects of posted messages and
// pending paints are in place before a test checks them. Messages sent with SendMessage do not
// need it, as they are handled before the call returns.
void RunMessages()
{
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The built-in skin on a plain skinned window standing in for the main
// window, docking on, placed in the middle of the work area.
struct Group {
    // The order matters: the settings must exist before the skin is loaded, and the record is
    // fetched after AttachSkin has tied the main window to the skin. Failures are reported with
    // EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    Group()
    {
        for (const char* path : kSettings)
            g_ConfigSettings.GetOrAddValue(path, ConfigKind_Bool, 1, 1).SetFirstBool(true);
        EXPECT_TRUE(manager.LoadDefaultConfig());
        main.Create(POINT{0, 0}, 50, 50, 1, 1, "Main", nullptr);
        manager.AttachSkin(&main, false, true, "QuorixWnd");
        record = manager.GetMainRecord();
        const RECT work = WorkArea();
        // With a work area from 0 to 1920 and a skin 300 wide, left becomes 960 - 150 = 810. The
        // 100 pixels above it exceed the snapping distance, so small drags from here are not
        // caught by the top edge.
        MoveTo(main, (work.left + work.right) / 2 - record->m_nWidth / 2, work.top + 100);
    }
    // The body runs before the members are destroyed, so ExitSystem still finds the window, the
    // manager and the registered services. Removing both blocks afterwards keeps changed settings
    // out of the next test.
    ~Group()
    {
        manager.ExitSystem();
        g_ConfigSettings.RemoveBlock("quorix_cfg/window");
        g_ConfigSettings.RemoveBlock("quorix_cfg/skin_mgr");
    }

    // Places the window directly instead of through DragWindow, so a test can set up a position
    // without a drag step. SWP_NOSIZE makes the two zero sizes irrelevant.
    static void MoveTo(CWnd& window, int x, int y)
    {
        SetWindowPos(window.GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    // A skinned dialog window, movable, at a screen point.
    std::unique_ptr<CSkinWnd> Secondary(int x, int y)
    {
        // The caller owns the window. Declared after the Group in a test, it is destroyed first,
        // while the manager still exists.
        auto window = std::make_unique<CSkinWnd>();
        EXPECT_TRUE(window->Create(POINT{x, y}, 100, 60, 1, 1, "Secondary", nullptr));
        MoveTo(*window, x, y);
        return window;
    }

    // The drag step that puts the window's top-left corner at (left, top)
    // before any snapping, pressed 10 pixels inside the window.
    void DragTo(CWnd& window, int left, int top)
    {
        // The record is dereferenced unchecked, so the window must already be known to the
        // manager.
        SkinnedWindowRecord& dragged = *CSkinMgr::FindRecord(&window);
        dragged.m_ptPress = POINT{10, 10};
        const RECT now = WindowRect(window);
        // The mouse position is relative to the window's present corner. For a window at 100 that
        // should go to 130, it passes 130 - 100 + 10 = 40, and 40 less the press point 10 is a
        // move of 30.
        manager.DragWindow(dragged, left - now.left + 10, top - now.top + 10);
    }

    // The id is used directly as an index, without a bounds check.
    SkinPanel& Panel(int id) { return *record->m_Panels[static_cast<size_t>(id)]; }
    // This is a reference to the live region's box and changes when the layout does. Tests that
    // compare before and after therefore copy it into a RECT first.
    const RECT& Box(int id) { return Panel(id).region.GetBox(); }
    int ClientHeight()
    {
        RECT client{};
        GetClientRect(main.GetSafeHwnd(), &client);
        return client.bottom;
    }

    // The declaration order is the lifetime order: the services are registered before the manager
    // is constructed and, as destruction runs backwards, the window and then the manager go while
    // the services are still registered.
    FakeRuntimeServices runtime;
    GroupServices services;
    CSkinMgr manager;
    CSkinWnd main;
    SkinnedWindowRecord* record = nullptr;
};

int Height(const RECT& rect) { return rect.bottom - rect.top; }
int Width(const RECT& rect) { return rect.right - rect.left; }

}  // namespace

TEST(WindowDrag, TheMainWindowSnapsToTheWorkAreaWithinFifteenPixels)
{
    Group group;
    const RECT work = WorkArea();
    const int width = group.record->m_nWidth;
    const int height = group.record->m_nHeight;
    // The middle positions keep the other axis away from its edges, so a case that tests one edge
    // cannot be changed by a second snap.
    const int midX = (work.left + work.right) / 2 - width / 2;
    const int midY = (work.top + work.bottom) / 2 - height / 2;
    struct Case {
        int left, top;
        POINT expected;
    };
    // 14 pixels snap from either side of an edge and 15 do not. With a work area 1920 wide and a
    // window of 300, the right-hand case asks for left 1606, so the right edge is at 1906, 14
    // short, and left becomes 1620. The last case is near two edges at once and shows that both
    // axes snap in the same step.
    const Case cases[] = {
        {work.left + 14, midY, {work.left, midY}},
        {work.left - 14, midY, {work.left, midY}},
        {work.left + 15, midY, {work.left + 15, midY}},
        {work.right - width - 14, midY, {work.right - width, midY}},
        {midX, work.top + 14, {midX, work.top}},
        {midX, work.bottom - height + 14, {midX, work.bottom - height}},
        {midX, work.bottom - height + 15, {midX, work.bottom - height + 15}},
        {work.left + 3, work.top - 3, {work.left, work.top}},
    };
    for (const Case& c : cases) {
        // Each case starts where the previous one ended. That does no harm, because DragTo works
        // out the movement from the current rectangle.
        group.DragTo(group.main, c.left, c.top);
        const RECT now = WindowRect(group.main);
        EXPECT_EQ(now.left, c.expected.x) << c.left << "," << c.top;
        EXPECT_EQ(now.top, c.expected.y) << c.left << "," << c.top;
        EXPECT_EQ(Height(now), height);
    }
    // Each drag step cancels the playlist hover once, whether or not it snapped: eight cases,
    // eight calls.
    EXPECT_EQ(group.services.hoverCancelled, static_cast<int>(std::size(cases)));
}

TEST(WindowDrag, NoSnappingWithSpaceHeldOrDockingOff)
{
    Group group;
    const RECT work = WorkArea();
    group.services.spaceHeld = true;
    // 5 pixels is well inside the snapping distance, so the window staying there is due to the
    // space key alone.
    group.DragTo(group.main, work.left + 5, work.top + 5);
    EXPECT_EQ(WindowRect(group.main).left, work.left + 5);

    // The key is released first, so that the setting is the one thing left to prevent the snap.
    // The manager is told of the changed setting through LoadDockingConfig before the next drag.
    group.services.spaceHeld = false;
    g_ConfigSettings.GetValue("quorix_cfg/window:docking").SetFirstBool(false);
    group.manager.LoadDockingConfig();
    group.DragTo(group.main, work.left + 7, work.top + 7);
    EXPECT_EQ(WindowRect(group.main).left, work.left + 7);
    EXPECT_EQ(WindowRect(group.main).top, work.top + 7);
}

TEST(WindowDrag, ASecondaryWindowDocksAtTheMainWindowAndMovesWithIt)
{
    Group group;
    const RECT m = WindowRect(group.main);
    // 40 pixels from the main window is out of snapping reach, so the window starts undocked.
    auto second = group.Secondary(m.right + 40, m.top + 30);
    SkinnedWindowRecord& record = *CSkinMgr::FindRecord(second.get());

    // Its left edge 14 pixels off the main window's right edge: it snaps and docks on the right.
    group.DragTo(*second, m.right + 14, m.top + 30);
    EXPECT_EQ(WindowRect(*second).left, m.right);
    EXPECT_TRUE(CSkinMgr::IsDockedTo(*group.record, record));
    EXPECT_EQ(record.m_pParent, group.record);
    // Side 2 is the parent's right. The offset runs along the shared edge, from the parent's top
    // to the window's top, here 30.
    EXPECT_EQ(record.m_nDockSide, 2);
    EXPECT_EQ(record.m_nDockOffset, 30);

    // A third window docked to the second follows both.
    const int secondWidth = Width(WindowRect(*second));
    // Placed exactly against the second window's right edge and docked by a direct call, which
    // gives a chain of main, second and third without another drag.
    auto third = group.Secondary(m.right + secondWidth, m.top + 30);
    SkinnedWindowRecord& thirdRecord = *CSkinMgr::FindRecord(third.get());
    ASSERT_TRUE(group.manager.Dock(record, thirdRecord));
    EXPECT_EQ(thirdRecord.m_nDockSide, 2);

    // The expected positions below are derived from where the main window really ended, so they
    // test the distances within the chain and not the drag itself.
    group.DragTo(group.main, m.left - 50, m.top + 20);
    const RECT moved = WindowRect(group.main);
    EXPECT_EQ(WindowRect(*second).left, moved.right);
    EXPECT_EQ(WindowRect(*second).top, moved.top + 30);
    EXPECT_EQ(WindowRect(*third).left, moved.right + secondWidth);
    EXPECT_EQ(WindowRect(*third).top, moved.top + 30);

    // Dragged away it is undocked and the main window moves alone.
    group.DragTo(*second, moved.right + 60, moved.top + 30);
    EXPECT_FALSE(CSkinMgr::IsDockedTo(*group.record, record));
    EXPECT_EQ(record.m_pParent, nullptr);
    // The main window moves 20 to the right while the second stays at the old right edge plus 60.
    // Had it still been docked, it would have moved along.
    group.DragTo(group.main, moved.left + 20, moved.top);
    EXPECT_EQ(WindowRect(*second).left, moved.right + 60);
}

TEST(WindowDrag, AboveTheMainWindowTheVerticalSideWinsAndTheWorkAreaComesFirst)
{
    Group group;
    const RECT work = WorkArea();
    // Leaves enough room above the main window for the second one to dock there without also being
    // near the top of the work area.
    Group::MoveTo(group.main, WindowRect(group.main).left, work.top + 200);
    const RECT m = WindowRect(group.main);
    auto second = group.Secondary(m.left, work.top + 30);
    SkinnedWindowRecord& record = *CSkinMgr::FindRecord(second.get());

    // Its bottom 10 pixels above the main window's top, its left 12 past the main window's right.
    group.DragTo(*second, m.right - 12, m.top - record.m_nHeight - 10);
    EXPECT_EQ(WindowRect(*second).top, m.top - record.m_nHeight);
    EXPECT_EQ(WindowRect(*second).left, m.right);
    EXPECT_EQ(record.m_nDockSide, 1);
    EXPECT_EQ(record.m_nDockOffset, m.right - m.left);

    // Near the work area's top as well: the work area wins and the window is undocked.
    Group::MoveTo(group.main, m.left, work.top + record.m_nHeight + 5);
    const RECT low = WindowRect(group.main);
    group.DragTo(*second, low.left + 20, work.top + 4);
    EXPECT_EQ(WindowRect(*second).top, work.top);
    EXPECT_EQ(WindowRect(*second).left, low.left + 20);
    EXPECT_FALSE(CSkinMgr::IsDockedTo(*group.record, record));
}

TEST(WindowGroup, SharesOneFocusLookAndTheEnabledState)
{
    Group group;
    // The toolpool window is fetched after this toggle, which brings it up.
    group.manager.ToggleToolpool();
    CWnd* toolpool = group.manager.GetToolpoolWindow();
    ASSERT_NE(toolpool, nullptr);
    SkinnedWindowRecord& tool = *CSkinMgr::FindRecord(toolpool);
    auto dialog = group.Secondary(20, 20);
    SkinnedWindowRecord& other = *CSkinMgr::FindRecord(dialog.get());
    const auto focused = [](const SkinnedWindowRecord& r) { return (r.m_nFlags & SkinnedWindowRecord::kFocused) != 0; };
    // Collects the state of each panel in order, so one comparison covers the whole window: all 0
    // is the focused look, all 1 the unfocused one.
    const auto panelsLook = [](const SkinnedWindowRecord& r) {
        std::vector<int> states;
        for (const auto& panel : r.m_Panels)
            states.push_back(panel->nState);
        return states;
    };

    // Handles what creating the windows left in the queue, so that it cannot disturb the
    // activation that follows.
    RunMessages();
    // Activating the toolpool gives the main window the look; a dialog outside the group has its own.
    SetActiveWindow(toolpool->GetSafeHwnd());
    RunMessages();
    EXPECT_TRUE(focused(tool));
    EXPECT_TRUE(focused(*group.record));
    EXPECT_EQ(panelsLook(*group.record), std::vector<int>(group.record->m_Panels.size(), 0));
    EXPECT_FALSE(focused(other));

    SetActiveWindow(dialog->GetSafeHwnd());
    RunMessages();
    EXPECT_TRUE(focused(other));
    EXPECT_FALSE(focused(tool));
    EXPECT_FALSE(focused(*group.record));
    EXPECT_EQ(panelsLook(*group.record), std::vector<int>(group.record->m_Panels.size(), 1));

    // The dialog's combo box list opening keeps the dialog's look.
    CSkinDropborder list;
    ASSERT_TRUE(list.Create(RECT{0, 0, 30, 30}, nullptr, RGB(0, 0, 0)));
    // Reports the dialog as losing activation to the list. The handler takes the message and
    // leaves the focused flag set.
    EXPECT_TRUE(group.manager.HandleMsg_Activate(dialog.get(), false, &list));
    EXPECT_TRUE(focused(other));

    // Disabling the main window disables the toolpool; the absent frames are skipped.
    EnableWindow(group.main.GetSafeHwnd(), FALSE);
    EXPECT_FALSE(IsWindowEnabled(toolpool->GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(dialog->GetSafeHwnd()));
    EnableWindow(group.main.GetSafeHwnd(), TRUE);
    EXPECT_TRUE(IsWindowEnabled(toolpool->GetSafeHwnd()));
}

TEST(WindowGroup, AlwaysOnTopToggles)
{
    Group group;
    // Reads the style from the window itself, so the test can tell the real topmost state from the
    // flag in the record.
    const auto topmost = [&] { return (GetWindowLong(group.main.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_TRUE(group.manager.SetAlwaysOnTop(&group.main, true));
    EXPECT_TRUE(topmost());
    EXPECT_TRUE(group.record->m_nFlags & SkinnedWindowRecord::kTopmost);
    // The return value is the resulting state, so false here means that topmost was switched off,
    // not that the call failed.
    EXPECT_FALSE(group.manager.SetAlwaysOnTop(&group.main, false));
    EXPECT_FALSE(topmost());
    // One splash update for each of the two calls, counted before the next call.
    EXPECT_EQ(group.services.splashUpdates, 2);

    // A window without a skin record cannot be made topmost, and the call returns false.
    CWnd plain;
    EXPECT_FALSE(group.manager.SetAlwaysOnTop(&plain, true));
}

TEST(PlaylistPanel, HidingRemovesItsRowsAndEdgesAndShowingBringsThemBack)
{
    Group group;
    SkinComponentPlacement& playlist = group.manager.GetPlaylistPlacement();
    // The height arithmetic below holds for dynamic embedding, where the playlist takes its room
    // from the main window itself.
    ASSERT_EQ(playlist.nEmbeddingMode, Embedding_Dynamic);
    const int rows = playlist.nCurRows;
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(group.manager);
    const int height = group.record->m_nHeight;
    const int edges = Height(group.Box(Panel_PlaylistTop)) + Height(group.Box(Panel_PlaylistBottom));
    const RECT middle = group.Box(Panel_Middle);
    const RECT bottom = group.Box(Panel_Bottom);
    const RECT list = playlist.region.GetBox();
    ASSERT_GT(rows, 0);

    // The middle panel goes whole: its rows and whatever the skin draws around them.
    const int shrink = edges + Height(group.Box(Panel_PlaylistMiddle));
    // The middle panel is at least one pixel taller than its rows, so a shrink worked out from
    // rows times row height would come out too small.
    ASSERT_GE(Height(group.Box(Panel_PlaylistMiddle)), rows * rowHeight + 1);
    group.manager.TogglePlaylist();
    EXPECT_EQ(group.record->m_nHeight, height - shrink);
    EXPECT_EQ(group.ClientHeight(), height - shrink);
    EXPECT_EQ(playlist.nCurRows, 0);
    // The row count is kept aside while the current one is zero. The second toggle restores the
    // old height from it.
    EXPECT_EQ(playlist.nSavedRows, rows);
    EXPECT_FALSE(Setting("quorix_cfg/skin_mgr/playlist:enabled"));
    EXPECT_EQ(group.Panel(Panel_PlaylistTop).region.Get(false, nullptr), nullptr);
    // The skin lays the playlist out below the player: what is above stays.
    EXPECT_TRUE(EqualRect(&group.Box(Panel_Middle), &middle));
    EXPECT_EQ(group.Box(Panel_Bottom).top, bottom.top - shrink);
    EXPECT_EQ(group.Box(Panel_Bottom).bottom, height - shrink);

    // Everything must return to exactly the values copied at the start. A rounding error in either
    // direction would show up here.
    group.manager.TogglePlaylist();
    EXPECT_EQ(group.record->m_nHeight, height);
    EXPECT_EQ(playlist.nCurRows, rows);
    EXPECT_TRUE(Setting("quorix_cfg/skin_mgr/playlist:enabled"));
    EXPECT_TRUE(EqualRect(&group.Box(Panel_Bottom), &bottom));
    EXPECT_TRUE(EqualRect(&playlist.region.GetBox(), &list));
    EXPECT_NE(group.Panel(Panel_PlaylistTop).region.Get(false, nullptr), nullptr);
    EXPECT_GT(group.services.playlistApplied, 0);
}

TEST(PlaylistPanel, RowsStayInTheirBoundsAndGrowTheWindowWithWhatLiesBelow)
{
    Group group;
    SkinComponentPlacement& playlist = group.manager.GetPlaylistPlacement();
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(group.manager);
    const int rows = playlist.nCurRows;
    const int height = group.record->m_nHeight;
    const RECT grip = group.record->m_Sizebox.region.GetBox();
    const SkinMainButton* below = nullptr;
    // Finds a present button on the bottom panel, the last one if there are several, as a sample
    // of what has to move when rows are added above it.
    for (const auto& button : group.record->m_Buttons) {
        if (button->pPanel == &group.Panel(Panel_Bottom) && button->bPresent)
            below = button.get();
    }
    ASSERT_NE(below, nullptr);
    const RECT button = below->region.GetBox();

    // The argument is a change in rows and the result is the change really made, which the limits
    // can make different.
    EXPECT_EQ(group.manager.ResizePlaylistRows(2, false), 2);
    EXPECT_EQ(group.record->m_nHeight, height + 2 * rowHeight);
    EXPECT_EQ(group.record->m_Sizebox.region.GetBox().top, grip.top + 2 * rowHeight);
    EXPECT_EQ(below->region.GetBox().top, button.top + 2 * rowHeight);
    EXPECT_EQ(group.manager.ResizePlaylistRows(0, false), 0);

    // Beyond 150 rows it stops at 150.
    EXPECT_EQ(group.manager.ResizePlaylistRows(1000, false), 150 - rows - 2);
    EXPECT_EQ(playlist.nCurRows, 150);

    // Below the minimum it collapses; from none it jumps to the minimum.
    playlist.nMinRows = 3;
    // Asks for 2 rows when 3 is the minimum. The result is none at all rather than 3, and the
    // playlist also counts as disabled.
    group.manager.ResizePlaylistRows(2 - 150, false);
    EXPECT_EQ(playlist.nCurRows, 0);
    EXPECT_FALSE(playlist.bEnabled);
    // One row is requested from zero, but 3 are added and reported, since 1 would be under the
    // minimum.
    EXPECT_EQ(group.manager.ResizePlaylistRows(1, false), 3);
    EXPECT_TRUE(playlist.bEnabled);

    // A static playlist ignores the toggle and keeps its rows.
    playlist.nEmbeddingMode = Embedding_Static;
    group.manager.TogglePlaylist();
    EXPECT_EQ(playlist.nCurRows, 3);
    EXPECT_TRUE(playlist.bEnabled);
}

TEST(PlaylistPanel, TheSizeGripResizesByWholeRowsAndTheCursorFollows)
{
    Group group;
    SkinComponentPlacement& playlist = group.manager.GetPlaylistPlacement();
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(group.manager);
    const int rows = playlist.nCurRows;
    SkinnedWindowRecord& record = *group.record;
    // The anchor of the grip drag, in client coordinates. Each step measures the mouse's distance
    // from it.
    record.m_ptPressPosition = POINT{200, 300};

    // One pixel short of a full row changes nothing.
    group.manager.GripResizeStep(record, 200, 300 + rowHeight - 1);
    EXPECT_EQ(playlist.nCurRows, rows);
    // With rows of 20 pixels the mouse is at 343: two rows fit into 43, the anchor moves to 340
    // and the spare 3 pixels are dropped.
    group.manager.GripResizeStep(record, 200, 300 + 2 * rowHeight + 3);
    EXPECT_EQ(playlist.nCurRows, rows + 2);
    EXPECT_EQ(record.m_ptPressPosition.y, 300 + 2 * rowHeight);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor is put back on the anchor, so the pointer stays on the grip. The anchor has to be
    // converted to screen coordinates for the comparison.
    POINT grip{200, 300 + 2 * rowHeight};
    ClientToScreen(group.main.GetSafeHwnd(), &grip);
    EXPECT_EQ(cursor.y, grip.y);

    // Up past the minimum the playlist collapses, and the anchor moves up with all its rows.
    playlist.nMinRows = rows;
    // Starting from 10 rows, the playlist now has 12 and the mouse asks for 9, under the minimum
    // of 10. All 12 go, so the anchor moves up 12 rows and not the 3 that the mouse covered.
    group.manager.GripResizeStep(record, 200, 300 + 2 * rowHeight - 3 * rowHeight);
    EXPECT_EQ(playlist.nCurRows, 0);
    EXPECT_EQ(record.m_ptPressPosition.y, 300 + 2 * rowHeight - (rows + 2) * rowHeight);
}

TEST(PlaylistPanel, ShowingFitsTheWindowIntoTheWorkArea)
{
    Group group;
    SkinComponentPlacement& playlist = group.manager.GetPlaylistPlacement();
    const int work = Height(WorkArea());
    group.manager.TogglePlaylist();
    // Overwrites the remembered count with the maximum, so that showing the playlist asks for more
    // height than a usual screen has.
    playlist.nSavedRows = 150;
    group.manager.TogglePlaylist();
    EXPECT_LE(group.record->m_nHeight, work);
    // One more row would no longer fit, so the playlist got as many rows as possible and was not
    // merely cut to something small.
    EXPECT_GT(group.record->m_nHeight + GetSkinManagerServices().GetPlaylistRowHeight(group.manager), work);
    EXPECT_GT(playlist.nCurRows, 1);

    // A playlist the grip collapsed before it was ever hidden comes back with rows.
    group.manager.ResizePlaylistRows(-150, false);
    EXPECT_FALSE(playlist.bEnabled);
    playlist.nSavedRows = 0;
    group.manager.TogglePlaylist();
    EXPECT_TRUE(playlist.bEnabled);
    EXPECT_GE(playlist.nCurRows, 1);
}

TEST(XVFPanel, HidingRemovesItsPanelAndMovesWhatLiesBelow)
{
    Group group;
    SkinComponentPlacement& xvf = group.manager.GetXVFPlacement();
    ASSERT_EQ(xvf.nEmbeddingMode, Embedding_Dynamic);
    const int height = group.record->m_nHeight;
    const int panel = Height(group.Box(Panel_XVF));
    const RECT top = group.Box(Panel_PlaylistTop);
    const RECT area = xvf.region.GetBox();

    group.manager.ToggleXVF();
    EXPECT_FALSE(group.Panel(Panel_XVF).bVisible);
    EXPECT_FALSE(Setting("quorix_cfg/skin_mgr/xvf:enabled"));
    EXPECT_EQ(group.ClientHeight(), height - panel);
    EXPECT_EQ(group.Box(Panel_PlaylistTop).top, top.top - panel);
    // The component keeps its area while hidden; the panel's visibility changes instead.
    EXPECT_TRUE(EqualRect(&xvf.region.GetBox(), &area));
    // GetWindowRgn copies the window's shape into an existing region, so one has to be created
    // first, and the test deletes it. Its bounding box shows that the shape was cut along with the
    // client area.
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(group.main.GetSafeHwnd(), shape);
    RECT box{};
    GetRgnBox(shape, &box);
    EXPECT_EQ(box.bottom, height - panel);
    DeleteObject(shape);
    EXPECT_GT(group.services.xvfLoaded, 0);

    // The buffer is made again at the new size and composed from the moved panels.
    RunMessages();
    EXPECT_EQ(group.record->m_BackBuffer.GetHeight(), height - panel);

    group.manager.ToggleXVF();
    EXPECT_TRUE(group.Panel(Panel_XVF).bVisible);
    EXPECT_EQ(group.ClientHeight(), height);
    EXPECT_TRUE(EqualRect(&group.Box(Panel_PlaylistTop), &top));
}

TEST(ToolpoolPanel, TogglesItsWindow)
{
    Group group;
    group.manager.ToggleToolpool();
    CWnd* toolpool = group.manager.GetToolpoolWindow();
    ASSERT_NE(toolpool, nullptr);
    EXPECT_TRUE(toolpool->IsWindowVisible());
    EXPECT_TRUE(Setting("quorix_cfg/skin_mgr/toolpool:enabled"));
    group.manager.ToggleToolpool();
    // The pointer from before is used again: the second toggle hides the window and leaves the
    // object in place.
    EXPECT_FALSE(toolpool->IsWindowVisible());
    EXPECT_FALSE(Setting("quorix_cfg/skin_mgr/toolpool:enabled"));
}

TEST(WindowedComponents, ToggleTheirFramesAndLeaveTheMainWindowsSize)
{
    Group group;
    // One frame serves both components. This works because they are toggled one after the other
    // and each pair of toggles leaves it visible.
    CSkinWnd frame;
    ASSERT_TRUE(frame.Create(POINT{10, 10}, 100, 60, 1, 1, "Frame", nullptr));
    const int height = group.record->m_nHeight;
    for (SkinComponentPlacement* placement : {&group.manager.GetPlaylistPlacement(), &group.manager.GetXVFPlacement()}) {
        placement->nEmbeddingMode = Embedding_Windowed;
        placement->pFrame = &frame;
    }
    group.manager.TogglePlaylist();
    EXPECT_FALSE(frame.IsWindowVisible());
    group.manager.TogglePlaylist();
    EXPECT_TRUE(frame.IsWindowVisible());
    group.manager.ToggleXVF();
    EXPECT_FALSE(frame.IsWindowVisible());
    group.manager.ToggleXVF();
    EXPECT_TRUE(frame.IsWindowVisible());
    // The main window keeps its size: the components live in their frames.
    EXPECT_EQ(group.record->m_nHeight, height);
    // The placements hold plain pointers. The frame is destroyed before the Group, so they are
    // cleared here and ExitSystem cannot meet a dead window.
    for (SkinComponentPlacement* placement : {&group.manager.GetPlaylistPlacement(), &group.manager.GetXVFPlacement()})
        placement->pFrame = nullptr;
}

TEST(WindowGroup, APendingSkinLoadsWithTheMainWindowCentred)
{
    Group group;
    Group::MoveTo(group.main, 0, 0);
    // Nothing is pending yet, so the call must leave the window in the corner.
    group.manager.LoadPendingSkin();
    EXPECT_EQ(WindowRect(group.main).left, 0);

    group.manager.SetPendingSkin(CSkinMgr::kInternalSkin);
    group.manager.LoadPendingSkin();
    EXPECT_EQ(group.manager.GetPendingSkin(), CSkinMgr::kNoPendingSkin);
    const RECT now = WindowRect(group.main);
    const RECT work = WorkArea();
    // Comparing the sums of the edges compares the centres without halving. With a work area from
    // 0 to 1920 and a window of 301 at 809, the sums are 1919 and 1920; a difference of 2 is one
    // pixel off centre.
    EXPECT_NEAR(now.left + now.right, work.left + work.right, 2);
}

TEST(WindowGroupMouse, DragGripAndComponentButtonsFollowTheMouse)
{
    Group group;
    SkinnedWindowRecord& record = *group.record;
    // Set by hand, so the mouse handling sees a focused window without the test depending on real
    // activation.
    record.m_nFlags |= SkinnedWindowRecord::kFocused;
    const HWND main = group.main.GetSafeHwnd();
    // SendMessage returns after the handler has run, so results can be checked at once. The
    // position is in client coordinates, packed into 16 bits each.
    const auto send = [&](UINT message, UINT flags, POINT at) {
        SendMessageA(main, message, flags, MAKELPARAM(at.x, at.y));
    };
    // Takes the middle of the bounding box, which assumes that the part's shape covers its own
    // centre.
    const auto inside = [](const SkinPartRegion& part) {
        const RECT& box = part.GetBox();
        return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    };

    // Pressed on the title, away from every button, the window follows and snaps to the work area.
    const POINT title{record.m_nWidth / 2, 3};
    // Makes sure that the point is free of buttons in the loaded skin; a press on one would not
    // start a drag.
    for (const auto& button : record.m_Buttons)
        ASSERT_FALSE(button->bPresent && PtInRegion(button->region.Get(false, nullptr), title.x, title.y));
    const RECT work = WorkArea();
    const RECT start = WindowRect(group.main);
    send(WM_LBUTTONDOWN, MK_LBUTTON, title);
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{title.x - 40, title.y + 25});
    EXPECT_EQ(WindowRect(group.main).left, start.left - 40);
    EXPECT_EQ(WindowRect(group.main).top, start.top + 25);
    const RECT moved = WindowRect(group.main);
    // The window has moved under the mouse, so the position is worked out afresh from its new
    // corner. With title.x 150, the window at 770 and the work area at 0, x is -611, which asks
    // for left 9 and snaps to 0. Negative client coordinates therefore have to survive the
    // packing.
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{title.x + work.left - moved.left + 9, title.y});
    EXPECT_EQ(WindowRect(group.main).left, work.left);
    send(WM_LBUTTONUP, 0, title);
    EXPECT_FALSE(record.m_nFlags & SkinnedWindowRecord::kDragging);

    // The size grip adds whole rows.
    SkinComponentPlacement& playlist = group.manager.GetPlaylistPlacement();
    const int rows = playlist.nCurRows;
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(group.manager);
    const POINT grip = inside(record.m_Sizebox.region);
    send(WM_LBUTTONDOWN, MK_LBUTTON, grip);
    // The extra pixel must not count as a row or prevent the two whole ones.
    send(WM_MOUSEMOVE, MK_LBUTTON, POINT{grip.x, grip.y + 2 * rowHeight + 1});
    send(WM_LBUTTONUP, 0, POINT{grip.x, grip.y + 2 * rowHeight + 1});
    EXPECT_EQ(playlist.nCurRows, rows + 2);

    // The playlist button hides the playlist and shows it hidden.
    SkinMainButton* button = nullptr;
    // The button is looked up by id 14, the same id that IsComponentShown takes below.
    for (const auto& each : record.m_Buttons)
        button = each->nId == 14 ? each.get() : button;
    ASSERT_NE(button, nullptr);
    const POINT at = inside(button->region);
    // Moves over the button before pressing, in the order a real mouse would produce.
    send(WM_MOUSEMOVE, 0, at);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    send(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(playlist.nCurRows, 0);
    EXPECT_FALSE(group.manager.IsComponentShown(14));
    EXPECT_EQ(button->GetToggleIndex(), 0);
}
