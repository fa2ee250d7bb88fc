// The main window's playlist and visual-effects areas after its skin is
// built: shown, hidden and sized as the settings keep them.

#include "tests/skin/manager/SkinWindowFixture.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/win32/gdi/GdiRect.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quorix::test;

constexpr const char* kPlaylistEnabled = "quorix_cfg/skin_mgr/playlist:enabled";
constexpr const char* kPlaylistItems = "quorix_cfg/skin_mgr/playlist:items";
constexpr const char* kXVFEnabled = "quorix_cfg/skin_mgr/xvf:enabled";

// Has to exist before the window whose skin is to be built from these values. Declared ahead of
// MainWindow it also outlives it, and its destructor removes the whole block so that the next test
// starts from the skin's own layout.
struct Settings {
    Settings(bool playlist, int items, bool xvf)
    {
        g_ConfigSettings.GetOrAddValue(kPlaylistEnabled, ConfigKind_Bool, 1, 1).SetFirstBool(playlist);
        g_ConfigSettings.GetOrAddValue(kPlaylistItems, ConfigKind_Int, 1, 1).SetFirstInt(items);
        g_ConfigSettings.GetOrAddValue(kXVFEnabled, ConfigKind_Bool, 1, 1).SetFirstBool(xvf);
    }
    ~Settings() { g_ConfigSettings.RemoveBlock("quorix_cfg/skin_mgr"); }
};

int ItemsSetting()
{
    return g_ConfigSettings.GetValue(kPlaylistItems).GetVariant(0).GetInt();
}

// The id is used directly as the index into m_Panels. The box excludes its bottom row, so the
// difference is the height.
int PanelHeight(const SkinnedWindowRecord& record, int id)
{
    const RECT& box = record.m_Panels[static_cast<size_t>(id)]->region.GetBox();
    return box.bottom - box.top;
}

// The window's height and the playlist's rows as the skin alone builds them.
struct SkinLayout {
    // Must run before a Settings object is created, or it would measure that layout instead of the
    // skin's. The window is gone when the constructor returns and only the numbers remain.
    SkinLayout()
    {
        MainWindow main;
        height = main.record->m_nHeight;
        rows = main.manager.GetPlaylistPlacement().nCurRows;
        xvfHeight = PanelHeight(*main.record, Panel_XVF);
    }
    int height = 0;
    int rows = 0;
    int xvfHeight = 0;
};

}  // namespace

TEST(MainWindowComponents, ThePlaylistTakesTheRowsOfTheSettings)
{
    const SkinLayout skin;
    // Leaves at least one row after the two taken off below, so the playlist is shortened and not
    // emptied.
    ASSERT_GT(skin.rows, 2);
    Settings settings(true, skin.rows - 2, true);
    MainWindow main;
    const SkinComponentPlacement& playlist = main.manager.GetPlaylistPlacement();
    EXPECT_EQ(playlist.nCurRows, skin.rows - 2);
    EXPECT_TRUE(playlist.bEnabled);
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(main.manager);
    // The window shrinks by exactly the rows taken away; the other panels keep their heights.
    EXPECT_EQ(main.record->m_nHeight, skin.height - 2 * rowHeight);
    RECT client{};
    GetClientRect(main.window.GetSafeHwnd(), &client);
    // Checks the real window as well as the record: a client area always starts at 0, so its
    // bottom is its height.
    EXPECT_EQ(client.bottom, main.record->m_nHeight);
    EXPECT_EQ(ItemsSetting(), skin.rows - 2);
}

namespace {

// A main window that notes each height it is given.
class SizeRecordingWnd : public CSkinWnd {
public:
    std::vector<int> heights;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // For WM_SIZE the high word of lParam is the new client height. It is noted before the
        // base class handles the message, so the sizes stay in the order they arrive.
        if (message == WM_SIZE)
            heights.push_back(HIWORD(lParam));
        return CSkinWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(MainWindowComponents, TheWindowIsSizedOnceAtTheSizeTheSettingsGiveIt)
{
    // Rows other than the skin's and the visual effects hidden: before, the
    // window took the skin's size, was composed, and only then took its own.
    const SkinLayout skin;
    // Both changes at once, so a window that first took the skin's size, or applied the settings
    // one by one, would note more than one height.
    Settings settings(true, skin.rows - 2, false);
    FakeRuntimeServices services;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    SizeRecordingWnd window;
    window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
    // Forgets the sizes noted while the window was created; only those caused by AttachSkin count.
    window.heights.clear();
    manager.AttachSkin(&window, false, true, "QuorixWnd");
    const SkinnedWindowRecord& record = *manager.GetMainRecord();
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(manager);
    EXPECT_EQ(record.m_nHeight, skin.height - 2 * rowHeight - skin.xvfHeight);
    EXPECT_EQ(window.heights, std::vector<int>{record.m_nHeight});
    EXPECT_EQ(record.m_pSnapshot, nullptr) << "no picture of another size waits to be shown";
    // What the window shows is composed at its size: its last row is the skin's bottom.
    const RECT bottom = record.m_Panels[Panel_Bottom]->region.GetBox();
    EXPECT_EQ(bottom.bottom, record.m_nHeight);
    // Clean already, so the panel was drawn at its final place and is not waiting for a later
    // pass.
    EXPECT_FALSE(record.m_Panels[Panel_Bottom]->bDirty);
    // The window is declared after the manager and is destroyed first, so the manager is shut down
    // while the window still exists.
    manager.ExitSystem();
}

TEST(MainWindowComponents, AHiddenPlaylistWithoutRowsStaysCollapsedAndKeepsFortyRowsForItsReturn)
{
    const SkinLayout skin;
    Settings settings(false, 0, true);
    MainWindow main;
    const SkinComponentPlacement& playlist = main.manager.GetPlaylistPlacement();
    EXPECT_EQ(playlist.nCurRows, 0);
    EXPECT_FALSE(playlist.bEnabled);
    // A saved count of 0 would bring the playlist back empty, so 40 takes its place, in the
    // placement and in the settings.
    EXPECT_EQ(playlist.nSavedRows, 40);
    EXPECT_EQ(ItemsSetting(), 40);
    const int rowHeight = GetSkinManagerServices().GetPlaylistRowHeight(main.manager);
    // Less than the height without the rows, because the frame around them disappears too.
    EXPECT_LT(main.record->m_nHeight, skin.height - skin.rows * rowHeight);
}

TEST(MainWindowComponents, HiddenVisualEffectsTakeTheirPanelOut)
{
    const SkinLayout skin;
    Settings settings(true, skin.rows, false);
    MainWindow main;
    const SkinPanel& panel = *main.record->m_Panels[Panel_XVF];
    EXPECT_FALSE(panel.bVisible);
    EXPECT_FALSE(main.manager.GetXVFPlacement().bEnabled);
    EXPECT_EQ(main.record->m_nHeight, skin.height - skin.xvfHeight);
    // The window's shape leaves the panel's old place out.
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into a region that must already exist, and returns ERROR if the window
    // has none. The copy belongs to the test, which deletes it.
    ASSERT_NE(GetWindowRgn(main.window.GetSafeHwnd(), shape), ERROR);
    RECT box{};
    GetRgnBox(shape, &box);
    EXPECT_EQ(box.bottom, main.record->m_nHeight);
    DeleteObject(shape);
}

TEST(MainWindowComponents, AHiddenPlaylistLeavesNothingOfItsPanelsAndComesBackWhole)
{
    // The built-in skin frames its rows: the panel is higher than its rows and one pixel.
    const SkinLayout skin;
    Settings settings(true, skin.rows, true);
    MainWindow main;
    SkinnedWindowRecord& record = *main.record;
    const int playlistHeight = PanelHeight(record, Panel_PlaylistTop) + PanelHeight(record, Panel_PlaylistMiddle) +
                               PanelHeight(record, Panel_PlaylistBottom);
    // A copy, not a reference, since the panel moves twice before the two are compared.
    const RECT bottom = record.m_Panels[Panel_Bottom]->region.GetBox();

    main.manager.TogglePlaylist();
    EXPECT_EQ(record.m_nHeight, skin.height - playlistHeight);
    // The bottom panel closes up directly to the visual effects, leaving no gap where the playlist
    // was.
    EXPECT_EQ(record.m_Panels[Panel_Bottom]->region.GetBox().top, record.m_Panels[Panel_XVF]->region.GetBox().bottom);
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(main.window.GetSafeHwnd(), shape), ERROR);
    const HRGN rest = CreateRectRgn(0, 0, 0, 0);
    // Joins the regions of the three hidden panels, then keeps only what also lies inside the
    // window's shape. Nothing may remain.
    for (int id : {Panel_PlaylistTop, Panel_PlaylistMiddle, Panel_PlaylistBottom}) {
        if (const HRGN region = record.m_Panels[static_cast<size_t>(id)]->region.Get(false, nullptr))
            CombineRgn(rest, rest, region, RGN_OR);
    }
    CombineRgn(rest, rest, shape, RGN_AND);
    RECT box{};
    EXPECT_EQ(GetRgnBox(rest, &box), NULLREGION) << "a sliver from " << box.top << " to " << box.bottom;
    DeleteObject(rest);
    DeleteObject(shape);

    main.manager.TogglePlaylist();
    EXPECT_EQ(record.m_nHeight, skin.height);
    EXPECT_TRUE(EqualRect(&record.m_Panels[Panel_Bottom]->region.GetBox(), &bottom));
}

TEST(MainWindowComponents, HidingTheVisualEffectsRedrawsOnlyWhatMovedOverTheOldPicture)
{
    const SkinLayout skin;
    Settings settings(true, skin.rows, true);
    MainWindow main;
    SkinnedWindowRecord& record = *main.record;
    // Taken before the toggle and used for both pictures; hiding a panel changes the height, not
    // the width.
    const int width = record.m_nWidth;
    // Stored row by row, so pixel (x, y) is found at y * width + x.
    std::vector<Rgb> before;
    for (int y = 0; y < record.m_nHeight; ++y) {
        for (int x = 0; x < width; ++x)
            before.push_back(BufferPixel(record.m_BackBuffer, x, y));
    }
    // Copied before the toggle, because the comparison below needs the panel's old place.
    const RECT xvf = record.m_Panels[Panel_XVF]->region.GetBox();
    const int dy = xvf.bottom - xvf.top;

    main.manager.ToggleXVF();
    ASSERT_EQ(record.m_nHeight, skin.height - dy);
    // The window already has its new size, but the drawing waits for the message loop. Until then
    // the snapshot is held; RunMessages lets the drawing finish, and the snapshot is released.
    ASSERT_NE(record.m_pSnapshot, nullptr);
    EXPECT_FALSE(record.m_Panels[Panel_Top]->bDirty) << "a panel that stays is not drawn again";
    EXPECT_TRUE(record.m_Panels[Panel_Bottom]->bDirty);
    RunMessages();
    EXPECT_EQ(record.m_pSnapshot, nullptr);

    // Above the hidden panel the old picture, below it the old picture moved
    // up; the visual-effects button alone changes its look.
    const SkinMainButton* button = nullptr;
    for (const auto& each : record.m_Buttons)
        button = each->nId == 15 ? each.get() : button;
    ASSERT_NE(button, nullptr);
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(main.window.GetSafeHwnd(), shape), ERROR);
    int mismatched = 0;
    for (int y = 0; y < record.m_nHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            // Outside the window's shape nothing shows.
            if (InRegion(button->region, x, y) || !PtInRegion(shape, x, y))
                continue;
            // If the panel began at row 100 and was 30 high, row 99 is compared with the old row
            // 99 and row 100 with the old row 130.
            const int from = y < xvf.top ? y : y + dy;
            // The counter goes up for each differing pixel, but only the first five are reported
            // one by one, so a picture that is wrong throughout does not flood the log.
            if (BufferPixel(record.m_BackBuffer, x, y) != before[static_cast<size_t>(from * width + x)] &&
                ++mismatched <= 5)
                ADD_FAILURE() << "at " << x << "," << y;
        }
    }
    DeleteObject(shape);
    EXPECT_EQ(mismatched, 0);
}
