/*
 * Feeds CSkinMgr small images and colour-coded maps and checks the control skins it cuts from
 * them. A map marks each part or state with its own key colour, the image supplies the pixels, and
 * IsCutOf tells whether a stored bitmap came from a given place in that image. Parts or states are
 * loaded first and then checked for shape or against each other, with problems collected as text
 * in errors. The last test loads the built-in skin instead and looks at it through the services
 * the controls use.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "tests/skin/manager/SkinElementFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

TEST(SkinControlSkins, ScrollbarPartsAreStoredAtTheOriginAndOnlyFourMustBeRectangles)
{
    CSkinMgr manager;
    CStringArray errors;
    const uint32_t colors[] = {0x00FFFF, 0x00CDFF, 0x009BFF, 0xFFFF0F, 0xFFCD0F, 0xFF9B0F};
    std::vector<MapRect> rects;
    // Each part is 4 wide and 6 high with a gap of one column, so part 3 covers columns 15 to 18.
    for (int part = 0; part < 6; ++part)
        rects.push_back({RECT{part * 5, 0, part * 5 + 4, 6}, colors[part]});
    // Goes to the front because the earlier rectangle wins where two overlap; at the end it would
    // not cut the corner out.
    rects.insert(rects.begin(), MapRect{RECT{15, 0, 16, 1}, 0x000000});  // Peak.Top loses a corner
    auto map = MakeMap(30, 6, rects);
    auto base = MakeImage(30, 6, Picture(0x100000));
    for (int part = 0; part < 6; ++part)
        EXPECT_TRUE(manager.LoadSkin_ScrollbarPart(part, *base, *map, errors, kScrollbarPartNames[part]));
    // Parts 3 and 5 are left out, as they may have another shape. Asking for part 3 anyway, below,
    // has to fail.
    for (int part : {0, 1, 2, 4})
        manager.CheckScrollbarRectangular(part, kScrollbarPartNames[part], errors);
    EXPECT_EQ(Lines(errors), std::vector<std::string>{});
    EXPECT_FALSE(manager.CheckScrollbarRectangular(3, "Peak.Top", errors));

    // With true the caller gets a region of its own and deletes it; the one fetched with false is
    // left to the manager.
    HRGN peak = manager.GetScrollbarRegion(3, true);
    RECT box{};
    GetRgnBox(peak, &box);
    // On the map the part starts at column 15, but its stored region starts at 0.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 4);
    EXPECT_FALSE(PtInRegion(peak, 0, 0));
    EXPECT_TRUE(PtInRegion(peak, 1, 0));
    DeleteObject(peak);
    EXPECT_NE(manager.GetScrollbarRegion(3, false), nullptr);
    EXPECT_TRUE(IsCutOf(*manager.GetScrollbarBitmap(2), *base, 10, 0));
}

TEST(SkinControlSkins, CheckboxStatesMustShareOneShape)
{
    CSkinMgr manager;
    CStringArray errors;
    // The third state is 9 wide and the others 8, so it differs from both of its neighbours and
    // gives two entries.
    auto map = MakeMap(40, 10, {{{0, 0, 8, 8}, 0x00FFFF}, {{10, 0, 18, 8}, 0x00B4FF}, {{20, 0, 29, 8}, 0x0069FF},
                                {{30, 0, 38, 8}, 0x001EFF}});
    // Different pictures for the two images, so a bitmap cut from the wrong one would be noticed.
    auto unchecked = MakeImage(40, 10, Picture(0x100000));
    auto checked = MakeImage(40, 10, Picture(0x200000));
    for (int state = 0; state < 4; ++state)
        EXPECT_TRUE(manager.LoadSkin_CheckboxState(state, *unchecked, *checked, *map, errors, kControlStateNames[state]));
    EXPECT_TRUE(IsCutOf(*manager.GetCheckboxBitmap(3, 1), *checked, 30, 0));
    // Comparing neighbours is enough: if each state equals the next, all four are equal.
    for (int state = 0; state < 3; ++state)
        manager.CheckCheckboxEqual(state, state + 1, kControlStateNames[state], kControlStateNames[state + 1], errors);
    EXPECT_EQ(Lines(errors), (std::vector<std::string>{"Checkbox - Unequal size or region: Normal (#00B4FF) != Hover (#0069FF)",
                                                       "Checkbox - Unequal size or region: Hover (#0069FF) != Pressed (#001EFF)"}));
}

TEST(SkinControlSkins, ButtonStatesAreCutAlongThePartsAndMustMatchThem)
{
    CSkinMgr manager;
    CStringArray errors;
    auto parts = MakeMap(8, 4, {{{0, 0, 2, 4}, 0xFFFFFF}, {{2, 0, 6, 4}, 0xEBEBEB}, {{6, 0, 8, 4}, 0xD7D7D7}}, "parts");
    // Four states one above the other; Pressed is one pixel wider than the parts.
    auto states = MakeMap(9, 16, {{{0, 0, 8, 4}, 0x00FFFF}, {{0, 4, 8, 8}, 0x00B4FF}, {{0, 8, 8, 12}, 0x0069FF},
                                  {{0, 12, 9, 16}, 0x001EFF}}, "states");
    auto base = MakeImage(9, 16, Picture(0x300000));
    // The parts come first, because every state is cut along them.
    for (int part = 0; part < 3; ++part)
        EXPECT_TRUE(manager.LoadSkin_ButtonPart(part, *parts, errors, kButtonPartNames[part]));
    EXPECT_TRUE(manager.CheckButtonPartRectangular(1, "Middle", errors));
    for (int state = 0; state < 3; ++state)
        EXPECT_TRUE(manager.LoadSkin_ButtonState(state, *base, *states, *parts, errors, kControlStateNames[state]));
    EXPECT_EQ(Lines(errors), std::vector<std::string>{});
    // Part 1 starts at column 2 and state 2 at row 8, so the cut starts at (2, 8) and has the
    // part's width of 4.
    EXPECT_TRUE(IsCutOf(*manager.GetButtonBitmap(1, 2), *base, 2, 8));
    EXPECT_EQ(manager.GetButtonBitmap(1, 2)->GetWidth(), 4);
    EXPECT_TRUE(IsCutOf(*manager.GetButtonBitmap(2, 1), *base, 6, 4));

    // This state is 9 wide while the parts add up to 2 + 4 + 2 = 8.
    EXPECT_FALSE(manager.LoadSkin_ButtonState(3, *base, *states, *parts, errors, "Pressed"));
    EXPECT_EQ(Lines(errors), std::vector<std::string>{"Button.State - Statemap is unequal to partmap: Pressed (#001EFF) "
                                                      "[Virtual: Bitmap from CxImage] [Virtual: Bitmap from CxImage]"});
}

TEST(SkinControlSkins, MissingPartsAndTextAreasFail)
{
    CSkinMgr manager;
    CStringArray errors;
    auto parts = MakeMap(8, 4, {{{0, 0, 2, 4}, 0xFFFFFF}, {{2, 0, 6, 4}, 0xEBEBEB}});
    EXPECT_FALSE(manager.LoadSkin_ButtonPart(2, *parts, errors, "Right"));
    // The black pixel takes a corner from the white text area, which is then found but is not a
    // rectangle; the empty map further down has no area at all.
    auto text = MakeMap(8, 4, {{{1, 1, 2, 2}, 0x000000}, {{1, 1, 7, 3}, 0xFFFFFF}});
    EXPECT_FALSE(manager.CheckButtonText(*text, errors));
    auto none = MakeMap(8, 4, {});
    EXPECT_FALSE(manager.CheckButtonText(*none, errors));
    auto good = MakeMap(8, 4, {{{1, 1, 7, 3}, 0xFFFFFF}});
    RECT box{};
    EXPECT_TRUE(manager.CheckButtonText(*good, errors, &box));
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(Lines(errors), (std::vector<std::string>{"Button.Part - Missing Part: Right (#D7D7D7)",
                                                       "Button.Text - Nonrectangular region: (#FFFFFF)",
                                                       "Button.Text - Textarea is missing: (#FFFFFF)"}));
}

TEST(SkinControlSkins, TheSkinnedControlsGetTheSlidebarPartsOfTheLoadedSkin)
{
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    SkinControlsServices& services = GetSkinControlsServices();
    for (int part = 0; part < 4; ++part)
        for (int state : {0, 1}) {
            // The same pointer as the manager's, so the controls share its bitmaps and do not get
            // copies.
            EXPECT_NE(services.GetSlidebarBitmap(part, state), nullptr) << part;
            EXPECT_EQ(services.GetSlidebarBitmap(part, state), manager.GetSlidebarBitmap(part, state)) << part;
        }
    HRGN peak = services.GetSlidebarRegion(3, true);
    EXPECT_NE(peak, nullptr);
    // The expectation above does not stop the test, so a null region still reaches this point.
    if (peak)
        DeleteObject(peak);
}
