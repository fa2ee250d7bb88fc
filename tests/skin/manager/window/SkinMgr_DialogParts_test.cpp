/*
 * Checks the step before painting: cutting the eight frame parts and the close button out of a
 * dialog skin by their map colours, and reading the dialog's grow mode and size granularity from
 * the config. DialogSkin cuts the parts when it is constructed and records for each whether that
 * succeeded; BuildClose adds the button afterwards. The manager's checks append their messages to
 * the skin's error list, so a test can run several of them and compare the list once.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/loading/SkinElementNames.h"
#include "tests/skin/manager/SkinConfigText.h"
#include "tests/skin/manager/DialogSkinFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

TEST(SkinDialogParts, PartsAndCloseButtonAreCutAndPassTheChecks)
{
    DialogSkin skin;
    EXPECT_EQ(skin.built, std::vector<bool>(8, true));
    EXPECT_TRUE(skin.BuildClose());
    // Only the four edges are put to these two checks, since corners may be rounded.
    for (int part : {1, 3, 4, 6}) {
        skin.manager.CheckDialogRectangular(part, kDialogPartNames[part], skin.errors);
        skin.manager.CheckDialogClientIntersection(part, kDialogPartNames[part], kDialogClient, skin.errors);
    }
    // Starting b above a visits each of the 28 pairs once.
    for (int a = 0; a < 8; ++a) {
        for (int b = a + 1; b < 8; ++b)
            skin.manager.CheckDialogIntersection(a, b, kDialogPartNames[a], kDialogPartNames[b], skin.errors);
    }
    EXPECT_EQ(Lines(skin.errors), std::vector<std::string>{});
    for (int part = 0; part < 8; ++part) {
        RECT box{};
        EXPECT_NE(skin.manager.GetDialogPartRegion(part, false, &box), nullptr);
        EXPECT_TRUE(EqualRect(&box, &kDialogParts[part])) << part;
        // Both bitmaps of a part are cut at the place the map gives it, index 0 from the focus
        // image and 1 from the unfocused one.
        EXPECT_TRUE(IsCutOf(*skin.manager.GetDialogPartBitmap(part, 0), *skin.base, box.left, box.top));
        EXPECT_TRUE(IsCutOf(*skin.manager.GetDialogPartBitmap(part, 1), *skin.noFocus, box.left, box.top));
    }
    // The button's rectangle lies within Top.Middle, which is part 1.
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

    // Columns 23 to 26 straddle the seam at 25 between Top.Middle and Top.Right, so no single
    // panel holds the button.
    DialogSkin across(DialogMap(), {{{23, 1, 27, 4}, 0x0000EB}});
    EXPECT_FALSE(across.BuildClose());
    DialogSkin none(DialogMap(), {});
    // The flag decides whether a missing button is an error, which is why two calls leave one
    // message.
    EXPECT_TRUE(none.BuildClose(false));
    EXPECT_FALSE(none.BuildClose(true));
    EXPECT_EQ(Lines(across.errors),
              std::vector<std::string>{"Dialog.Control - No clear intersection with one panel: Button.Close (#0000EB)"});
    EXPECT_EQ(Lines(none.errors), std::vector<std::string>{"Dialog.Control - Missing control: Button.Close (#0000EB)"});

    auto map = DialogMap();
    // The pixel (4, 5) widens Top.Middle's bounding box to columns 4 to 24 and rows 0 to 5. That
    // box meets the client in row 5 although the pixel itself lies outside it, so one stray pixel
    // sets off all three checks.
    map.insert(map.begin(), MapRect{RECT{4, 5, 5, 6}, kDialogColors[1]});  // Top.Middle reaches into the left edge
    DialogSkin overlap(map);
    overlap.manager.CheckDialogRectangular(1, "Top.Middle", overlap.errors);
    overlap.manager.CheckDialogClientIntersection(1, "Top.Middle", kDialogClient, overlap.errors);
    overlap.manager.CheckDialogIntersection(1, 3, "Top.Middle", "Middle.Left", overlap.errors);
    EXPECT_EQ(Lines(overlap.errors),
              (std::vector<std::string>{"Dialog - Nonrectangular region: Top.Middle (#EBEBEB)",
                                        "Dialog - Intersection: Top.Middle (#EBEBEB) | Client (#FFFF00)",
                                        "Dialog - Intersection: Top.Middle (#EBEBEB) | Middle.Left (#C3C3C3)"}));
}

TEST(SkinDialogParts, GrowmodeAndSizeGranularityAreReadFromTheSkin)
{
    // The first word or number is horizontal, the second vertical. Letter case does not matter,
    // tile counts as repeat, and one step below 1 makes the whole granularity invalid.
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
        CSkinMgr manager;
        SkinConfigText text;
        text.Set("quorix_skin/dialog:growmode", std::string("[ident:2,2] ") + c.growmode);
        text.Set("quorix_skin/dialog:size_granularity", std::string("[int:2,2] ") + c.granularity);
        ASSERT_TRUE(UseSkinConfig(manager, text));
        EXPECT_TRUE(manager.LoadSkin_DialogGrowmode());
        // No case expects -1, so an output left unwritten would fail the comparison.
        int horizontal = -1;
        int vertical = -1;
        manager.GetDialogGrowmode(horizontal, vertical);
        EXPECT_EQ(horizontal, c.horizontal) << c.growmode;
        EXPECT_EQ(vertical, c.vertical) << c.growmode;
        CStringArray errors;
        EXPECT_EQ(manager.LoadSkin_DialogGranularity(errors), c.granularityValid) << c.granularity;
        const std::vector<std::string> expected =
            c.granularityValid ? std::vector<std::string>{}
                               : std::vector<std::string>{
                                     "Dialog - Config contains invalid value: quorix_skin/dialog:size_granularity"};
        EXPECT_EQ(Lines(errors), expected);
    }
}
