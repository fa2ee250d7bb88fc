/*
 * Builds progress bars from a generated configuration and generated images, then checks the
 * frames, the peak geometry and the error lines. The fixture writes a fresh image folder before
 * each test; BarSkin applies the configuration, loads one panel and paints the control map that
 * marks where the bars lie. Build loads a single bar into the window record, where the tests read
 * both the bar and the errors. An image that a test replaces has to be written before its Build
 * call.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "tests/TestHome.h"
#include "tests/skin/manager/SkinConfigText.h"
#include "tests/skin/manager/SkinElementFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

constexpr int kMapWidth = 120;
constexpr int kMapHeight = 20;
const RECT kVolume{2, 2, 12, 6};     // 10 x 4
const RECT kSeek{10, 10, 110, 14};   // 100 x 4

std::filesystem::path BarFolder()
{
    return Home() / "skins" / "bars";
}

void WriteImage(const std::string& file, int width, int height, uint32_t tint = 0x300000)
{
    SaveSkinImage(BarFolder() / file, width, height, Picture(tint));
}

// The seek bar's parts: full and empty 100 x 4 one above the other, the peak 10 x 4 beside them.
void WriteSeekPartmap()
{
    // The parts take up 110 x 8 of this image and the rest belongs to no part. The value map and
    // overlay have the bar's own size instead.
    WriteImage("main_seek.png", 120, 10);
    SaveSkinImage(BarFolder() / "main_seek_map_part.png", 120, 10,
                  MapPixels({{{0, 0, 100, 4}, 0x00FFFF}, {{0, 4, 100, 8}, 0x00CDFF}, {{100, 0, 110, 4}, 0x009BFF}}));
    WriteImage("main_seek_map_value.png", 100, 4);
    WriteImage("main_seek_overlay.png", 100, 4);
}

using Values = std::map<std::string, std::string>;

// One manager with one window, ready for bars to be built. Overrides use the short form path:bar,
// such as skinmode:seek. The base image comes from a member initializer, so it exists before the
// constructor body needs it. The control map is a member because Build reads it after the
// constructor has returned.
struct BarSkin {
    explicit BarSkin(const Values& values = {}, std::vector<MapRect> controlRects = {
                                                                         {kVolume, 0xAFAFAF}, {kSeek, 0x7D7D7D}})
    {
        const std::map<std::string, std::string> defaults = {
            {"overlay", "[ident:1,1] enabled"},
            {"skinmode", "[ident:1,1] sequential_vertical"},
            {"extrapolation", "[ident:1,1] horizontal"},
            {"partmap/peak/range_borders", "[int:2,2] 5 5"},
            {"partmap/peak/move_granularity", "[int:1,1] 3"},
        };
        SkinConfigText text;
        for (const char* bar : {"volume", "seek"}) {
            for (const auto& [path, rhs] : defaults) {
                // Only paths listed in the defaults are looked up, so an override with another
                // path would be dropped silently.
                const auto own = values.find(path + ":" + bar);
                text.Set("quorix_skin/progressbar/" + path + ":" + bar, own == values.end() ? rhs : own->second);
            }
        }
        loaded = UseSkinConfig(manager, text);
        auto panels = MakeMap(kMapWidth, kMapHeight, {{{0, 0, kMapWidth, kMapHeight}, 0xFFFFFF}});
        // The panel has to be in the record before a bar is built, since the bar's pPanel is
        // expected to point at it.
        manager.LoadSkin_Panel(0, *base, *base, *panels, window.record, "Main.Top");
        controls = MakeMap(kMapWidth, kMapHeight, std::move(controlRects), "controls");
    }

    bool Build(int id)
    {
        return manager.LoadSkin_Progbar(id, *controls, window.record, kProgbarNames[id], false,
                                        BarFolder().string().c_str());
    }
    // The index is the order of building, not the bar's id. If Build added nothing, at() throws
    // instead of reading past the end.
    const SkinProgbar& Bar(size_t index) const { return *window.record.m_Progbars.at(index); }
    std::vector<std::string> Errors() const { return Lines(window.record.m_Errors); }

    CSkinMgr manager;
    WindowRecord window;
    bool loaded = false;
    std::unique_ptr<CBitmap_Skin_Plain> base = MakeImage(kMapWidth, kMapHeight, Picture(0));
    std::unique_ptr<CBitmap_Skin_Map> controls;
};

class SkinBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests overwrite these files with other sizes, and leftovers would change the next
        // test's result.
        std::filesystem::remove_all(BarFolder());
        WriteImage("main_volume.png", 10, 12);  // three frames one above the other
        WriteImage("main_volume_map_value.png", 10, 4);
        WriteImage("main_volume_overlay.png", 10, 4, 0x500000);
        WriteSeekPartmap();
    }
};

}  // namespace

TEST_F(SkinBars, StripsAreCutIntoFramesOfTheBarsSize)
{
    BarSkin skin(Values{{"skinmode:seek", "[ident:1,1] partmap"}});
    ASSERT_TRUE(skin.loaded);
    EXPECT_TRUE(skin.Build(Progbar_Volume));
    EXPECT_EQ(skin.Errors(), std::vector<std::string>{});
    const SkinProgbar& volume = skin.Bar(0);
    EXPECT_TRUE(volume.bPresent && volume.bLevels && volume.bOverlay);
    EXPECT_EQ(volume.nSkinmode, ProgbarMode_SequentialVertical);
    EXPECT_EQ(volume.nExtrapolation, ProgbarExtrapolation_Horizontal);
    ASSERT_EQ(volume.frames.GetFrameCount(), 3);
    CBitmap_Skin_Plain strip;
    strip.LoadFile((BarFolder() / "main_volume.png").string().c_str(), nullptr, "strip", 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsCutOf(*volume.frames.GetFrame(i), strip, 0, 4 * i)) << i;
    EXPECT_EQ(volume.pPanel, skin.window.record.m_Panels[0].get());

    // Frames 10 wide now lie side by side, so four fit into 40. The mode is spelled with capitals
    // here and must still be recognised.
    WriteImage("main_volume.png", 40, 4);
    BarSkin horizontal(Values{{"skinmode:volume", "[ident:1,1] Sequential_Horizontal"},
                        {"extrapolation:volume", "[ident:1,1] none"}});
    EXPECT_TRUE(horizontal.Build(Progbar_Volume));
    EXPECT_EQ(horizontal.Bar(0).frames.GetFrameCount(), 4);
    EXPECT_EQ(horizontal.Bar(0).nExtrapolation, ProgbarExtrapolation_None);
}

TEST_F(SkinBars, PartmapGivesFullEmptyPeakAndThePeaksTravel)
{
    BarSkin skin(Values{{"skinmode:seek", "[ident:1,1] partmap"}, {"overlay:seek", "[ident:1,1] Disabled"}});
    EXPECT_TRUE(skin.Build(Progbar_Seek));
    EXPECT_EQ(skin.Errors(), std::vector<std::string>{});
    const SkinProgbar& seek = skin.Bar(0);
    // SetUp wrote a value map and an overlay for this bar too, yet both flags must stay off with
    // these settings.
    EXPECT_FALSE(seek.bLevels || seek.bOverlay);
    EXPECT_EQ(seek.nPeakLeft, 5);
    // Bar width less peak width less both borders: 100 - 10 - 5 - 5 = 80.
    EXPECT_EQ(seek.nPeakTravel, 80);
    // Whole moves of 3 that fit into the travel: 80 / 3 = 26, remainder dropped.
    EXPECT_EQ(seek.nPeakSteps, 26);
    ASSERT_EQ(seek.frames.GetFrameCount(), 3);
    EXPECT_EQ(seek.frames.GetFrame(ProgbarPart_Peak)->GetWidth(), 10);
    CBitmap_Skin_Plain image;
    image.LoadFile((BarFolder() / "main_seek.png").string().c_str(), nullptr, "seek", 0);
    EXPECT_TRUE(IsCutOf(*seek.frames.GetFrame(ProgbarPart_Empty), image, 0, 4));
    EXPECT_TRUE(IsCutOf(*seek.frames.GetFrame(ProgbarPart_Peak), image, 100, 0));
}

TEST_F(SkinBars, FaultyValuesAndImagesFailWithTheirLine)
{
    const std::string borders = "quorix_skin/progressbar/partmap/peak/range_borders:seek";
    const std::string granularity = "quorix_skin/progressbar/partmap/peak/move_granularity:seek";
    // The seek rows break the peak's limits: 50 + 41 + 10 = 101 exceeds the width of 100, a border
    // is negative, a granularity of 0 cannot divide the travel, and 81 is more than the travel of
    // 80. The volume rows use an unknown word, and a 10 x 12 image where a frame must be 10 x 4.
    const struct {
        std::map<std::string, std::string> values;
        int id;
        std::string error;
    } cases[] = {
        {{{"skinmode:seek", "[ident:1,1] partmap"}, {"partmap/peak/range_borders:seek", "[int:2,2] 50 41"}}, 1,
         "Progbar - Config contains invalid value: " + borders},
        {{{"skinmode:seek", "[ident:1,1] partmap"}, {"partmap/peak/range_borders:seek", "[int:2,2] -1 0"}}, 1,
         "Progbar - Config contains invalid value: " + borders},
        {{{"skinmode:seek", "[ident:1,1] partmap"}, {"partmap/peak/move_granularity:seek", "[int:1,1] 0"}}, 1,
         "Progbar - Config contains invalid value: " + granularity},
        {{{"skinmode:seek", "[ident:1,1] partmap"}, {"partmap/peak/move_granularity:seek", "[int:1,1] 81"}}, 1,
         "Progbar - Config contains invalid value: " + granularity},
        {{{"overlay:volume", "[ident:1,1] on"}}, 0,
         "Progbar - Config contains invalid value: Volume (quorix_skin/progressbar/overlay:volume) [quorix_skin.cfg]"},
        {{{"skinmode:volume", "[ident:1,1] frames"}}, 0,
         "Progbar - Framemode: Sizes of controlmap and frames are different: Volume"},
    };
    for (const auto& c : cases) {
        // A new BarSkin for each row keeps the errors of earlier rows out of the comparison.
        BarSkin skin(c.values);
        EXPECT_FALSE(skin.Build(c.id)) << c.error;
        EXPECT_EQ(skin.Errors(), std::vector<std::string>{c.error});
        EXPECT_TRUE(skin.window.record.m_Progbars.empty());
    }

    WriteImage("main_volume.png", 10, 4);  // one frame of the bar's size
    BarSkin single(Values{{"skinmode:volume", "[ident:1,1] frames"}});
    EXPECT_FALSE(single.Build(Progbar_Volume));
    EXPECT_EQ(single.Errors(),
              std::vector<std::string>{"Progbar - Framemode: There must be at least 2 frames for this skinmode: Volume"});

    // The value map is one pixel too narrow for the bar. The volume image is still the single
    // frame written above.
    WriteImage("main_volume_map_value.png", 9, 4);
    BarSkin valuemap;
    EXPECT_FALSE(valuemap.Build(Progbar_Volume));
    EXPECT_EQ(valuemap.Errors(),
              std::vector<std::string>{"Progbar - Size of valuemap differs from controlmap: Volume"});
}

TEST_F(SkinBars, AnAbsentBarIsKeptOnTheMainWindow)
{
    // The control map has no seek rectangle. Build must still succeed and add an entry with the
    // bar's id, so a missing area does not count as a load failure.
    BarSkin skin(Values{}, {{kVolume, 0xAFAFAF}});
    EXPECT_TRUE(skin.Build(Progbar_Seek));
    ASSERT_EQ(skin.window.record.m_Progbars.size(), 1u);
    EXPECT_FALSE(skin.Bar(0).bPresent);
    EXPECT_EQ(skin.Bar(0).nId, Progbar_Seek);
}
