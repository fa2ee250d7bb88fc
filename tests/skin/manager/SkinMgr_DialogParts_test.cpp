/*
 * Builds a dialog skin from colour maps and pictures drawn in memory, then checks the parts, the
 * close button and the two dialog settings the skin manager makes from them. DialogSkin cuts the
 * eight frame parts in its constructor, since BuildClose has to find the panel part its button
 * lies on. Loaders and checks append to the same error list, so the tests compare the exact texts
 * and their order. The settings test needs no images and parses a small configuration for each
 * case.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/SkinElementNames.h"
#include "tests/skin/manager/SkinConfigText.h"
#include "tests/skin/manager/SkinElementFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

constexpr int kSize = 30;
// 5-pixel corners and edges around a 20 x 20 client, by part index.
const RECT kParts[] = {{0, 0, 5, 5},    {5, 0, 25, 5},   {25, 0, 30, 5},   {0, 5, 5, 25},
                       {25, 5, 30, 25}, {0, 25, 5, 30},  {5, 25, 25, 30},  {25, 25, 30, 30}};
// Same order as kParts. The colour ties a map pixel to its part and returns in the error texts, as
// #737373 does for index 7.
const uint32_t kColors[] = {0xFFFFFF, 0xEBEBEB, 0xD7D7D7, 0xC3C3C3, 0xAFAFAF, 0x9B9B9B, 0x878787, 0x737373};
const RECT kClient{5, 5, 25, 25};

// Leaves one part out, its pixels falling back to the black background; -1 matches no index and
// keeps all eight.
std::vector<MapRect> DialogMap(int skip = -1)
{
    // MapPixels takes the first rectangle that holds a pixel, so a rectangle inserted ahead of
    // these wins wherever they overlap.
    std::vector<MapRect> rects{{kClient, 0xFFFF00}};
    for (int i = 0; i < 8; ++i) {
        if (i != skip)
            rects.push_back({kParts[i], kColors[i]});
    }
    return rects;
}

// The default control rectangle, x 20 to 24 and y 1 to 4, lies wholly inside part 1, which spans x
// 5 to 25 and y 0 to 5.
struct DialogSkin {
    explicit DialogSkin(std::vector<MapRect> map = DialogMap(), std::vector<MapRect> controlMap = {
                                                                    {{20, 1, 24, 4}, 0x0000EB}})
        : panels(MakeMap(kSize, kSize, std::move(map))), controls(MakeMap(kSize, kSize, std::move(controlMap)))
    {
        // The results are kept instead of asserted, because one test leaves a part out on purpose.
        for (int part = 0; part < 8; ++part)
            built.push_back(manager.LoadSkin_DialogPart(part, *base, *noFocus, *panels, errors, kDialogPartNames[part]));
        for (int state = 0; state < 4; ++state) {
            // The tints run from 0x400000 to 0x700000, so a button cut from the wrong state's
            // picture differs in every pixel.
            buttons.push_back(MakeImage(kSize, kSize, Picture(0x400000 + 0x100000 * static_cast<uint32_t>(state))));
            buttonImages[static_cast<size_t>(state)] = buttons.back().get();
        }
    }

    // With required false, a button missing from the map counts as success and adds no error.
    bool BuildClose(bool required = true)
    {
        return manager.LoadSkin_DialogControl(0, required, buttonImages, *controls, errors, "Button.Close");
    }

    CSkinMgr manager;
    CStringArray errors;
    std::unique_ptr<CBitmap_Skin_Plain> base = MakeImage(kSize, kSize, Picture(0x100000));
    std::unique_ptr<CBitmap_Skin_Plain> noFocus = MakeImage(kSize, kSize, Picture(0x200000));
    std::unique_ptr<CBitmap_Skin_Map> panels;
    std::unique_ptr<CBitmap_Skin_Map> controls;
    std::vector<std::unique_ptr<CBitmap_Skin_Plain>> buttons;
    // Plain pointers into buttons, which owns the images and must live as long as these are used.
    DialogControlImages buttonImages{};
    std::vector<bool> built;
};

}  // namespace

TEST(SkinDialogParts, PartsAndCloseButtonAreCutAndPassTheChecks)
{
    DialogSkin skin;
    EXPECT_EQ(skin.built, std::vector<bool>(8, true));
    EXPECT_TRUE(skin.BuildClose());
    // Only the four edges are checked here; the corners take part in the pairwise check below.
    for (int part : {1, 3, 4, 6}) {
        skin.manager.CheckDialogRectangular(part, kDialogPartNames[part], skin.errors);
        skin.manager.CheckDialogClientIntersection(part, kDialogPartNames[part], kClient, skin.errors);
    }
    for (int a = 0; a < 8; ++a) {
        // Starting at a + 1 visits each pair once, 28 in all, and never compares a part with
        // itself.
        for (int b = a + 1; b < 8; ++b)
            skin.manager.CheckDialogIntersection(a, b, kDialogPartNames[a], kDialogPartNames[b], skin.errors);
    }
    EXPECT_EQ(Lines(skin.errors), std::vector<std::string>{});
    for (int part = 0; part < 8; ++part) {
        RECT box{};
        EXPECT_NE(skin.manager.GetDialogPartRegion(part, false, &box), nullptr);
        EXPECT_TRUE(EqualRect(&box, &kParts[part])) << part;
        // Bitmap 0 comes from base and bitmap 1 from noFocus. Their tints differ: pixel (7, 2) is
        // 0x100702 in one and 0x200702 in the other, so a swap would fail.
        EXPECT_TRUE(IsCutOf(*skin.manager.GetDialogPartBitmap(part, 0), *skin.base, box.left, box.top));
        EXPECT_TRUE(IsCutOf(*skin.manager.GetDialogPartBitmap(part, 1), *skin.noFocus, box.left, box.top));
    }
    EXPECT_EQ(skin.manager.GetDialogControlPart(0), 1);
    for (int state = 0; state < 4; ++state)
        EXPECT_TRUE(IsCutOf(*skin.manager.GetDialogControlBitmap(0, state), *skin.buttons[static_cast<size_t>(state)],
                            20, 1));
}

TEST(SkinDialogParts, MissingPartsMisplacedButtonsAndOverlapsFail)
{
    DialogSkin missing(DialogMap(7));
    EXPECT_FALSE(missing.built[7]);
    EXPECT_EQ(Lines(missing.errors), std::vector<std::string>{"Dialog - Missing part: Bottom.Right (#737373)"});

    // The button spans x 23 to 27 and so crosses x = 25, where part 1 ends and part 2 begins.
    DialogSkin across(DialogMap(), {{{23, 1, 27, 4}, 0x0000EB}});
    EXPECT_FALSE(across.BuildClose());
    DialogSkin none(DialogMap(), {});
    // Both calls share one error list, so the single message expected below also shows that the
    // optional call added none.
    EXPECT_TRUE(none.BuildClose(false));
    EXPECT_FALSE(none.BuildClose(true));
    EXPECT_EQ(Lines(across.errors),
              std::vector<std::string>{"Dialog.Control - No clear intersection with one panel: Button.Close (#0000EB)"});
    EXPECT_EQ(Lines(none.errors), std::vector<std::string>{"Dialog.Control - Missing control: Button.Close (#0000EB)"});

    auto map = DialogMap();
    // A pixel has one colour, so the regions themselves stay apart. The stray pixel at (4, 5)
    // stretches the box of Top.Middle from {5, 0, 25, 5} to {4, 0, 25, 6}, which meets both the
    // client and the left edge.
    map.insert(map.begin(), MapRect{RECT{4, 5, 5, 6}, kColors[1]});  // Top.Middle reaches into the left edge
    DialogSkin overlap(map);
    overlap.manager.CheckDialogRectangular(1, "Top.Middle", overlap.errors);
    overlap.manager.CheckDialogClientIntersection(1, "Top.Middle", kClient, overlap.errors);
    overlap.manager.CheckDialogIntersection(1, 3, "Top.Middle", "Middle.Left", overlap.errors);
    EXPECT_EQ(Lines(overlap.errors),
              (std::vector<std::string>{"Dialog - Nonrectangular region: Top.Middle (#EBEBEB)",
                                        "Dialog - Intersection: Top.Middle (#EBEBEB) | Client (#FFFF00)",
                                        "Dialog - Intersection: Top.Middle (#EBEBEB) | Middle.Left (#C3C3C3)"}));
}

TEST(SkinDialogParts, GrowmodeAndSizeGranularityAreReadFromTheSkin)
{
    const struct {
        const char* growmode;
        const char* granularity;
        int horizontal;
        int vertical;
        bool granularityValid;
    } cases[] = {
        {"stretch Stretch", "10 5", 1, 1, true},
        {"repeat tile", "1 1", 0, 0, true},
        {"repeat stretch", "0 4", 0, 1, false},
        {"stretch repeat", "3 -2", 1, 0, false},
    };
    for (const auto& c : cases) {
        // A new manager for each case keeps one case's settings out of the next.
        CSkinMgr manager;
        SkinConfigText text;
        text.Set("quorix_skin/dialog:growmode", std::string("[ident:2,2] ") + c.growmode);
        text.Set("quorix_skin/dialog:size_granularity", std::string("[int:2,2] ") + c.granularity);
        ASSERT_TRUE(UseSkinConfig(manager, text));
        EXPECT_TRUE(manager.LoadSkin_DialogGrowmode());
        // Neither 0 nor 1, so an output left unwritten fails the comparison.
        int horizontal = -1;
        int vertical = -1;
        manager.GetDialogGrowmode(horizontal, vertical);
        EXPECT_EQ(horizontal, c.horizontal) << c.growmode;
        EXPECT_EQ(vertical, c.vertical) << c.growmode;
        CStringArray errors;
        // The values 0 and -2 are refused while 1 passes, and one bad number of the two is enough
        // to fail.
        EXPECT_EQ(manager.LoadSkin_DialogGranularity(errors), c.granularityValid) << c.granularity;
        const std::vector<std::string> expected =
            c.granularityValid ? std::vector<std::string>{}
                               : std::vector<std::string>{
                                     "Dialog - Config contains invalid value: quorix_skin/dialog:size_granularity"};
        EXPECT_EQ(Lines(errors), expected);
    }
}
