/*
 * Checks where the manager puts the playlist, the visual effects and the size box of a main window
 * skin. MainSkin builds a 200 x 400 window of seven stacked panels plus a control map in which
 * coloured rectangles mark the areas, and Build loads the playlist, then the XVF, then the size
 * box. For the first two the panel under the area decides: their own panel makes them dynamic,
 * another one static, and with no area they go into a separate window. Errors and warnings collect
 * in the window record, where the tests compare them as text.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/elements/SkinPanel.h"
#include "tests/skin/manager/FrameServices.h"
#include "tests/skin/manager/SkinElementFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorix::test;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 400;
// Colour, rectangle and panel id run in step: entry i here belongs to kPanelRects[i] and is loaded
// as panel i.
constexpr uint32_t kPanelColors[] = {0xFFFFFF, 0x9B9B9B, 0xEBEBEB, 0x878787, 0xD7D7D7, 0xC3C3C3, 0xAFAFAF};
// Top, Playlist.Top, Playlist.Middle (151 high), Playlist.Bottom, Middle (160 high), XVF, Bottom.
const RECT kPanelRects[] = {{0, 0, 200, 20},    {0, 20, 200, 30},   {0, 30, 200, 181}, {0, 181, 200, 190},
                            {0, 190, 200, 350}, {0, 350, 200, 380}, {0, 380, 200, 400}};
// The colour marks the area in the control map and comes back in the messages, as in (#FFFF00).
constexpr uint32_t kPlaylist = 0xFFFF00;
constexpr uint32_t kXVF = 0xFF0000;
constexpr uint32_t kSizebox = 0xFF00FF;

// COLORREF keeps red in the low byte, while the maps here are written as 0xRRGGBB, so the bytes
// are put in the opposite order. RGB(1, 2, 3) becomes 0x010203.
uint32_t Rgb(COLORREF c)
{
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// A manager with its panels, the two area buttons, the config and a scrollbar part loaded, but no
// area placed yet; a test calls Build or a single load for that. The control map is kept as a
// member because those calls read it after the constructor is done.
struct MainSkin {
    explicit MainSkin(std::vector<MapRect> controls, const char* growmode = "stretch", const char* quickAccess = "0")
        : controlMap(MakeMap(kWidth, kHeight, std::move(controls), "controls"))
    {
        std::vector<MapRect> panelRects;
        for (int i = 0; i < 7; ++i)
            panelRects.push_back({kPanelRects[i], kPanelColors[i]});
        auto panels = MakeMap(kWidth, kHeight, panelRects, "panels");
        // One picture serves for both image arguments, as these tests look at placement and not at
        // pixels.
        for (int id = 0; id < 7; ++id)
            manager.LoadSkin_Panel(id, *base, *base, *panels, window.record, kPanelNames[id]);
        // Buttons 14 and 15 belong to the playlist and the XVF. They are pushed in that order, so
        // ButtonState takes 0 and 1, not the ids.
        for (int id : {14, 15}) {
            auto button = std::make_unique<SkinMainButton>();
            button->nId = static_cast<int8_t>(id);
            button->bPresent = true;
            button->nState = 0x11;
            window.record.m_Buttons.push_back(std::move(button));
        }
        SkinConfigText text;
        text.Set("quorix_skin/playlist/panel:growmode", std::string("[ident:1,1] ") + growmode);
        text.Set("quorix_skin/playlist/quick_access:width", std::string("[int:1,1] ") + quickAccess);
        // EXPECT and not ASSERT, because the ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(UseSkinConfig(manager, text));
        // A 10-pixel-wide scrollbar top.
        auto barMap = MakeMap(10, 4, {{{0, 0, 10, 4}, Rgb(manager.GetMapColor(MapColor_ScrollbarPart))}});
        auto bar = MakeImage(10, 4, Picture(0x300000));
        manager.LoadSkin_ScrollbarPart(0, *bar, *barMap, window.record.m_Errors, "Bar.Top");
    }

    // Stops at the first failure, so a failing case leaves no messages from later steps. The size
    // box has to come last, as its fate depends on the embedding mode found for the playlist.
    bool Build()
    {
        return manager.LoadSkin_Playlist(*controlMap, window.record) &&
               manager.LoadSkin_XVF(*controlMap, window.record) &&
               manager.LoadSkin_Sizebox(*controlMap, window.record);
    }
    int ButtonState(size_t index) const { return window.record.m_Buttons[index]->GetState(); }

    CSkinMgr manager;
    WindowRecord window;
    std::unique_ptr<CBitmap_Skin_Plain> base = MakeImage(kWidth, kHeight, Picture(0x100000));
    std::unique_ptr<CBitmap_Skin_Map> controlMap;
};

}  // namespace

TEST(SkinEmbedding, AreasOnTheirOwnPanelsAreDynamicWithASizeBox)
{
    // The playlist covers its panel's full height of 151 pixels: ten rows of 15 and one pixel
    // more.
    MainSkin skin({{{0, 30, 200, 181}, kPlaylist}, {{10, 355, 190, 375}, kXVF}, {{190, 390, 200, 400}, kSizebox}});
    EXPECT_TRUE(skin.Build());
    EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{});
    EXPECT_EQ(Lines(skin.window.record.m_Warnings), std::vector<std::string>{});
    const SkinComponentPlacement& playlist = skin.manager.GetPlaylistPlacement();
    EXPECT_EQ(playlist.nEmbeddingMode, Embedding_Dynamic);
    EXPECT_EQ(playlist.pPanel->nId, Panel_PlaylistMiddle);
    EXPECT_EQ(playlist.pPanel->nGrowmode, PanelGrow_Stretch);
    EXPECT_TRUE(playlist.bPlaced);
    EXPECT_EQ(playlist.nVisibleRows, 10);
    EXPECT_EQ(playlist.nCurRows, 10);
    EXPECT_EQ(playlist.nMaxRows, 150);
    const SkinComponentPlacement& xvf = skin.manager.GetXVFPlacement();
    EXPECT_EQ(xvf.nEmbeddingMode, Embedding_Dynamic);
    EXPECT_EQ(xvf.pPanel->nId, Panel_XVF);
    const RECT expected{10, 355, 190, 375};
    EXPECT_TRUE(EqualRect(&xvf.region.GetBox(), &expected));
    EXPECT_TRUE(skin.window.record.m_Sizebox.bPresent);
    EXPECT_EQ(skin.window.record.m_Sizebox.pPanel->nId, Panel_Bottom);
    EXPECT_EQ(skin.ButtonState(0), ButtonState_Normal);
}

TEST(SkinEmbedding, StaticAreasDisableTheirButtonsAndIgnoreTheSizeBox)
{
    // The playlist now lies on Middle and the XVF on Top. The height 341 - 190 = 151 still
    // satisfies the row formula, and the load succeeds with warnings only.
    MainSkin skin({{{0, 190, 200, 341}, kPlaylist}, {{0, 0, 100, 20}, kXVF}, {{190, 390, 200, 400}, kSizebox}});
    EXPECT_TRUE(skin.Build());
    EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{});
    EXPECT_EQ(Lines(skin.window.record.m_Warnings),
              (std::vector<std::string>{
                  "Playlist - PlaylistButton will be disabled because playlist's embeddingmode is static: (#000073)",
                  "XVF - XVFButton will be disabled because XVF's embeddingmode is static: (#0000A0)",
                  "Sizebox - Control will be ignored because the playlist's embeddingmode is not dynamic: (#FF00FF)"}));
    EXPECT_EQ(skin.manager.GetPlaylistPlacement().nEmbeddingMode, Embedding_Static);
    EXPECT_EQ(skin.manager.GetXVFPlacement().nEmbeddingMode, Embedding_Static);
    EXPECT_EQ(skin.ButtonState(0), ButtonState_Disabled);
    EXPECT_EQ(skin.ButtonState(1), ButtonState_Disabled);
    EXPECT_FALSE(skin.window.record.m_Sizebox.bPresent);
}

TEST(SkinEmbedding, AreasThatBreakARuleFailWithTheirMessage)
{
    // Each case yields exactly one message. A height of 150 comes up twice: on Middle it fails the
    // formula, as 150 % 15 is 0, while on the playlist's own panel the comparison with the panel's
    // 151 pixels is what gets reported.
    const struct {
        std::vector<MapRect> controls;
        // The playlist panel does not take tile, although the dialog's grow mode accepts that
        // word.
        const char* growmode;
        // A width of 3 is refused, while 0 and 10 pass in the loop at the end.
        const char* quickAccess;
        const char* error;
    } cases[] = {
        {{{{0, 190, 200, 340}, kPlaylist}}, "repeat", "0",
         "Playlist - Height must fulfil this formula: [Playlistheight % 15 = 1]: (#FFFF00)"},
        {{{{0, 30, 200, 181}, kPlaylist}}, "repeat", "3", "Playlist - Config contains invalid value: "
                                                          "quorix_skin/playlist/quick_access:width"},
        {{{{0, 30, 200, 181}, kPlaylist}}, "tile", "10",
         "Playlist - Config contains invalid value: quorix_skin/playlist/panel:growmode"},
        {{{{0, 30, 200, 180}, kPlaylist}}, "repeat", "0", "Playlist - Playlist and panel have unequal height: (#FFFF00)"},
        {{{{0, 30, 99, 181}, kPlaylist}}, "repeat", "0",
         "Playlist - Region is too small, minimum size is 100px x 16px: (#FFFF00)"},
        {{{{0, 30, 1, 31}, 0x000000}, {{0, 30, 200, 181}, kPlaylist}}, "repeat", "0",
         "Playlist - Nonrectangular region: (#FFFF00)"},
        {{{{0, 170, 200, 200}, kPlaylist}}, "repeat", "0",
         "Playlist - No clear intersection with one panel: (#FFFF00)"},
        {{{{0, 30, 200, 181}, kPlaylist}, {{0, 0, 100, 10}, kXVF}}, "repeat", "0",
         "XVF - Region is too small, minimum size is 10px x 14px: (#FF0000)"},
        {{{{0, 30, 200, 181}, kPlaylist}, {{0, 200, 200, 220}, kSizebox}}, "repeat", "0",
         "Sizebox - Control is on wrong panel: (#FF00FF)"},
    };
    for (const auto& c : cases) {
        // Without an area of its own the visual effects sit on their panel.
        auto controls = c.controls;
        // Without an area LoadSkin_XVF would ask for a separate window. The one added is 20 pixels
        // high and so clears the minimum of 14.
        if (std::none_of(controls.begin(), controls.end(), [](const MapRect& r) { return r.rgb == kXVF; }))
            controls.push_back({{0, 355, 200, 375}, kXVF});
        MainSkin skin(controls, c.growmode, c.quickAccess);
        EXPECT_FALSE(skin.Build()) << c.error;
        EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{c.error});
    }
    for (const char* width : {"0", "10"}) {
        MainSkin skin({{{0, 30, 200, 181}, kPlaylist}}, "repeat", width);
        // Only the playlist is loaded, so no XVF area is needed.
        EXPECT_TRUE(skin.manager.LoadSkin_Playlist(*skin.controlMap, skin.window.record)) << width;
    }
}

TEST(SkinEmbedding, AbsentAreasGoIntoFrameWindows)
{
    // Constructed before anything is loaded so that the window requests reach it; it notes the
    // size asked for and the window used.
    FrameServices services;
    MainSkin skin({});
    EXPECT_TRUE(skin.manager.LoadSkin_Playlist(*skin.controlMap, skin.window.record));
    // 40 rows of 15 pixels and one pixel more make the height of 601.
    EXPECT_EQ(services.requested.cx, 365);
    EXPECT_EQ(services.requested.cy, 601);
    EXPECT_EQ(services.placedIn, services.frames.back().get());
    const SkinComponentPlacement& playlist = skin.manager.GetPlaylistPlacement();
    EXPECT_EQ(playlist.nEmbeddingMode, Embedding_Windowed);
    EXPECT_EQ(playlist.nVisibleRows, 40);
    EXPECT_EQ(playlist.nMinRows, 0);
    // The list's area starts at (0, 0), in coordinates of its own window and not of the main one.
    const RECT list{0, 0, 365, 601};
    EXPECT_TRUE(EqualRect(&playlist.region.GetBox(), &list));

    EXPECT_TRUE(skin.manager.LoadSkin_XVF(*skin.controlMap, skin.window.record));
    EXPECT_EQ(services.requested.cx, 381);
    EXPECT_EQ(services.requested.cy, 107);
    EXPECT_EQ(skin.manager.GetXVFPlacement().nEmbeddingMode, Embedding_Windowed);
    EXPECT_TRUE(skin.manager.GetXVFPlacement().bPlaced);
    EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{});
}

TEST(SkinEmbedding, PlainSkinnedWindowsStandInForMissingFrames)
{
    // No FrameServices exists in this test, so the manager has to make the windows itself.
    MainSkin skin({});
    skin.manager.LoadSkin_Playlist(*skin.controlMap, skin.window.record);
    skin.manager.LoadSkin_XVF(*skin.controlMap, skin.window.record);
    ASSERT_NE(skin.manager.GetPlaylistStandIn(), nullptr);
    ASSERT_NE(skin.manager.GetXVFStandIn(), nullptr);
    // 365 and 381 are the same widths that the test above sees requested from the frame services.
    EXPECT_EQ(skin.manager.GetPlaylistStandIn()->GetWindowWidth(), 365);
    EXPECT_EQ(skin.manager.GetXVFStandIn()->GetWindowWidth(), 381);
    EXPECT_EQ(skin.manager.GetPlaylistPlacement().nEmbeddingMode, Embedding_Windowed);
}
