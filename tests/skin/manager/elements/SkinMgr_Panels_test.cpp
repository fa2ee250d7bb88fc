/*
 * Builds a small skin of seven stacked panels from generated pictures and checks what
 * LoadSkin_Panel leaves in the window record: panels, their regions and pictures, and error lines.
 * PanelSkin loads everything in its constructor, one call per panel id, and each test then reads
 * the record. The shape and overlap checks are a separate step, Check(), which adds to the same
 * error list, so tests that expect those errors must call it first.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/elements/SkinPanel.h"
#include "tests/skin/manager/SkinElementFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 60;
// Indexed by panel id, like kPanelRects. The error lines print these colours, so entry 2 appears
// as #EBEBEB.
constexpr uint32_t kPanelColors[] = {0xFFFFFF, 0x9B9B9B, 0xEBEBEB, 0x878787, 0xD7D7D7, 0xC3C3C3, 0xAFAFAF};
// The seven panels stacked, each sharing its edge line with the next.
const RECT kPanelRects[] = {{0, 0, 20, 10},  {0, 10, 20, 14}, {0, 14, 20, 30}, {0, 30, 20, 34},
                            {0, 34, 20, 44}, {0, 44, 20, 54}, {0, 54, 20, 60}};

// Leaves out the panel with index skip. The default of -1 matches no index, so all seven are
// listed.
std::vector<MapRect> PanelMap(int skip = -1)
{
    std::vector<MapRect> rects;
    for (int i = 0; i < 7; ++i) {
        if (i != skip)
            rects.push_back({kPanelRects[i], kPanelColors[i]});
    }
    return rects;
}

struct PanelSkin {
    // A baseHeight below kHeight makes the focused picture shorter than the map, so panels near
    // the bottom cannot be cut from it.
    explicit PanelSkin(std::vector<MapRect> map, bool isDialog = false, int baseHeight = kHeight)
        : window(isDialog), base(MakeImage(kWidth, baseHeight, Picture(0x100000), "base")),
          noFocus(MakeImage(kWidth, kHeight, Picture(0x200000), "nofocus")),
          panels(MakeMap(kWidth, kHeight, std::move(map), "panels"))
    {
        // results[id] belongs to panel id, but m_Panels can end up shorter than seven, so its
        // index equals the id only when no panel was dropped.
        for (int id = 0; id < 7; ++id)
            results.push_back(manager.LoadSkin_Panel(id, *base, *noFocus, *panels, window.record, kPanelNames[id]));
    }

    // What the loader checks after the panels.
    void Check()
    {
        manager.CheckPanelRectangular(Panel_PlaylistMiddle, window.record, kPanelNames[Panel_PlaylistMiddle]);
        // Starting b above a visits each pair once, 21 in all, so one overlap gives one error
        // line.
        for (int a = 0; a < 7; ++a) {
            for (int b = a + 1; b < 7; ++b)
                manager.CheckPanelIntersection(a, b, window.record, kPanelNames[a], kPanelNames[b]);
        }
    }

    // Declared first and so destroyed last, after the window record whose panels it loaded.
    CSkinMgr manager;
    WindowRecord window;
    std::unique_ptr<CBitmap_Skin_Plain> base;
    std::unique_ptr<CBitmap_Skin_Plain> noFocus;
    std::unique_ptr<CBitmap_Skin_Map> panels;
    std::vector<bool> results;
};

}  // namespace

TEST(SkinPanels, EachPanelIsCutFromBothBaseImagesAtItsBox)
{
    PanelSkin skin(PanelMap());
    skin.Check();
    // Neighbours share an edge coordinate without overlapping: a RECT's bottom is exclusive, so
    // row 10 belongs to panel 1 and not to panel 0.
    EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{});
    ASSERT_EQ(skin.window.record.m_Panels.size(), 7u);
    for (int id = 0; id < 7; ++id) {
        SkinPanel& panel = *skin.window.record.m_Panels[static_cast<size_t>(id)];
        const RECT& r = kPanelRects[id];
        EXPECT_EQ(panel.nId, id);
        EXPECT_TRUE(panel.bPresent && panel.bVisible && panel.bDirty);
        EXPECT_EQ(panel.pOwner, &skin.window.record);
        EXPECT_TRUE(EqualRect(&panel.region.GetBox(), &r)) << id;
        // Asked for in turn, as the window's focus comes and goes.
        for (const BYTE state : {0, 1, 1, 0, 1})
            EXPECT_TRUE(IsCutOf(panel.Image(state), state ? *skin.noFocus : *skin.base, r.left, r.top)) << id;
        EXPECT_EQ(panel.Image(0).GetOriginTag(), "Header+Array@panel_s");
    }
    // Rows 16 to 20 lie wholly within panel 2, which spans 14 to 30. The second rectangle crosses
    // the edge at 10, so neither neighbour contains it.
    const RECT button{2, 16, 8, 20};
    EXPECT_EQ(CSkinMgr::FindContainingPanel(skin.window.record, button), skin.window.record.m_Panels[2].get());
    const RECT across{2, 8, 8, 12};
    EXPECT_EQ(CSkinMgr::FindContainingPanel(skin.window.record, across), nullptr);
}

TEST(SkinPanels, AMissingPanelIsKeptAbsentOnTheMainWindowAndDroppedElsewhere)
{
    PanelSkin main(PanelMap(Panel_XVF));
    // The main window's list keeps a slot for the absent panel, so it can still be indexed by id,
    // and its load counts as a success.
    ASSERT_EQ(main.window.record.m_Panels.size(), 7u);
    EXPECT_FALSE(main.window.record.m_Panels[Panel_XVF]->bPresent);
    EXPECT_EQ(main.results, std::vector<bool>(7, true));

    PanelSkin dialog(PanelMap(Panel_XVF), true);
    ASSERT_EQ(dialog.window.record.m_Panels.size(), 6u);
    // With a panel dropped, positions no longer match ids, so the panels must be told apart by
    // nId.
    for (const auto& panel : dialog.window.record.m_Panels)
        EXPECT_NE(panel->nId, Panel_XVF);
    EXPECT_TRUE(dialog.window.record.m_Errors.IsEmpty());
}

TEST(SkinPanels, ColoursMatchExactly)
{
    auto map = PanelMap();
    // Only one step in one channel away from the first panel's 0xFFFFFF, so a tolerant comparison
    // would still count this row as part of the panel.
    map.insert(map.begin(), MapRect{RECT{0, 0, 20, 1}, 0xFEFFFF});  // drawn over the top row
    PanelSkin skin(map);
    const RECT expected{0, 1, 20, 10};
    EXPECT_TRUE(EqualRect(&skin.window.record.m_Panels[0]->region.GetBox(), &expected));
}

TEST(SkinPanels, OnlyThePlaylistMiddleMustBeRectangularAndPanelsMustBeApart)
{
    auto map = PanelMap();
    // Main.Top reaches one pixel into the row of Main.Playlist.Top: an L shape that overlaps it.
    map.insert(map.begin(), MapRect{RECT{0, 10, 1, 11}, kPanelColors[0]});
    // Main.Playlist.Middle loses a corner pixel.
    map.insert(map.begin(), MapRect{RECT{19, 29, 20, 30}, 0x000000});
    PanelSkin skin(map);
    skin.Check();
    // Main.Top is not rectangular either, but Check() asks that only of the playlist middle. One
    // map pixel has one colour, so the overlap is that of the boxes: Main.Top now ends at 11 while
    // its neighbour starts at 10. The lines come in the order in which Check() makes its calls.
    EXPECT_EQ(Lines(skin.window.record.m_Errors),
              (std::vector<std::string>{"Panel - Nonrectangular region: Main.Playlist.Middle (#EBEBEB)",
                                        "Panel - Intersection: Main.Top (#FFFFFF) | Main.Playlist.Top (#9B9B9B)"}));
}

TEST(SkinPanels, FailedCropsAndRegionsNameThePanel)
{
    // The last panel needs rows 54 to 59, but a picture of height 55 ends at row 54. The other
    // panels end at 54 or above and are still cut.
    PanelSkin shortBase(PanelMap(), false, 55);
    EXPECT_EQ(Lines(shortBase.window.record.m_Errors),
              std::vector<std::string>{"Panel - Cropping Normalstate failed: Main.Bottom [" +
                                       std::string(shortBase.base->GetSourceDescription().GetString()) + "]"});
    // A failed crop stores no panel, even on the main window, where a panel merely absent from the
    // map would keep its slot.
    EXPECT_FALSE(shortBase.results[Panel_Bottom]);
    EXPECT_EQ(shortBase.window.record.m_Panels.size(), 6u);

    CSkinMgr manager;
    WindowRecord window;
    // A map without any picture is an error, unlike one that only lacks the panel's colour. The
    // base is empty too, yet only the region's failure is reported.
    CBitmap_Skin_Map empty;
    CBitmap_Skin_Plain base;
    EXPECT_FALSE(manager.LoadSkin_Panel(0, base, base, empty, window.record, "Main.Top"));
    EXPECT_EQ(Lines(window.record.m_Errors),
              std::vector<std::string>{"Panel - Regioncreation failed: Main.Top (#FFFFFF)"});
}

// An unfocused picture with an alpha channel that the focused one lacks
// cannot be made from it: the panel keeps both.
TEST(SkinPanels, PicturesOfDifferentLayoutsAreBothKept)
{
    PanelSkin skin(PanelMap());
    skin.noFocus = MakeImage(kWidth, kHeight, [](int x, int y) { return SkinPixel{0x300000u + static_cast<uint32_t>(x + y), 200}; },
                             "nofocus");
    // The constructor has already loaded panels from the old unfocused picture, so the replaced
    // one needs a new record.
    CSkinMgr manager;
    WindowRecord window;
    ASSERT_TRUE(manager.LoadSkin_Panel(Panel_Top, *skin.base, *skin.noFocus, *skin.panels, window.record,
                                       kPanelNames[Panel_Top]));
    SkinPanel& panel = *window.record.m_Panels.front();
    // No stored change means that the unfocused picture is not derived from the focused one. The
    // loop below then asks for the unfocused one first.
    EXPECT_FALSE(panel.unfocusedChange.has_value());
    for (const BYTE state : {1, 0, 1})
        EXPECT_TRUE(IsCutOf(panel.Image(state), state ? *skin.noFocus : *skin.base, 0, 0)) << int(state);
}
