/*
 * Builds main window buttons from a control map and twelve state images, and checks the cut
 * pictures, the starting states and the errors. ButtonSkin parses the configuration and builds two
 * panels first, because a button is tied to the panel it lies on. Build then adds a button to the
 * window record, or an error to the record's list, and Find looks the button up there by id.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinPanel.h"
#include "tests/skin/manager/SkinConfigText.h"
#include "tests/skin/manager/SkinElementFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 20;
// The position of a key is the button id the tests use: 15 is visualfx and 16 is toolpool.
const char* const kKeys[] = {"play",   "stop",    "previous",       "next",      "shuffle",      "favorites_only",
                             "menu",   "help",    "always_on_top",  "minimize",  "send_to_tray", "exit",
                             "fast_rewind", "fast_forward", "playlist", "visualfx", "toolpool", "lan_mode"};

// Two panels side by side; the buttons on Main.Top, Next across both.
const std::vector<MapRect> kControls = {
    {{0, 0, 4, 4}, 0x00FFFF},     // play
    {{5, 0, 9, 4}, 0x00E6FF},     // stop
    {{10, 0, 14, 4}, 0x00CDFF},   // previous
    {{18, 0, 22, 4}, 0x00B4FF},   // next, across the panels' edge
    {{0, 10, 4, 14}, 0x009BFF},   // shuffle
    {{5, 10, 9, 14}, 0x0082FF},   // favorites only
    {{25, 10, 29, 14}, 0x000087}, // toolpool
};

// Keys not named in unfocused get "normal". toggle2Width narrows a single image, toggle 2 in state
// 1, to make cropping from it fail.
struct ButtonSkin {
    explicit ButtonSkin(const std::map<std::string, std::string>& unfocused = {}, int toggle2Width = kWidth)
    {
        SkinConfigText text;
        for (const char* key : kKeys) {
            const auto found = unfocused.find(key);
            text.Set(std::string("quorix_skin/unfocused_state/button/main:") + key,
                     "[ident:1,1] " + (found == unfocused.end() ? std::string("normal") : found->second));
        }
        loaded = UseSkinConfig(manager, text);
        auto panelMap = MakeMap(kWidth, kHeight, {{{0, 0, 20, 20}, 0xFFFFFF}, {{20, 0, 40, 20}, 0x9B9B9B}});
        for (int id = 0; id < 2; ++id)
            manager.LoadSkin_Panel(id, *panelBase, *panelBase, *panelMap, window.record, kPanelNames[id]);
        for (int toggle = 0; toggle < 3; ++toggle) {
            for (int state = 0; state < 4; ++state) {
                const int width = toggle == 2 && state == 1 ? toggle2Width : kWidth;
                // State 0 has the same picture under each toggle; the other tints are all
                // different, such as 0x500000 for toggle 1, state 1 and 0xB00000 for toggle 2,
                // state 3.
                const uint32_t tint = state == 0 ? 0x010000 : static_cast<uint32_t>(0x100000 * (toggle * 4 + state));
                owned.push_back(MakeImage(width, kHeight, Picture(tint), "button"));
                images[static_cast<size_t>(toggle)][static_cast<size_t>(state)] = owned.back().get();
            }
        }
    }

    bool Build(int id) { return manager.LoadSkin_Button(id, images, *controls, window.record, kMainButtonNames[id]); }

    // Returns null when no button with this id was kept, as after a failed build.
    const SkinMainButton* Find(int id) const
    {
        for (const auto& button : window.record.m_Buttons) {
            if (button->nId == id)
                return button.get();
        }
        return nullptr;
    }

    CSkinMgr manager;
    WindowRecord window;
    bool loaded = false;
    std::unique_ptr<CBitmap_Skin_Plain> panelBase = MakeImage(kWidth, kHeight, Picture(0));
    std::unique_ptr<CBitmap_Skin_Map> controls = MakeMap(kWidth, kHeight, kControls, "controls");
    // Owns the pictures that images points to, so it must outlive any use of them.
    std::vector<std::unique_ptr<CBitmap_Skin_Plain>> owned;
    MainButtonImages images{};
};

}  // namespace

TEST(SkinButtons, ButtonsAreCutForEachToggleWithTheirStatesAtBuild)
{
    ButtonSkin skin;
    ASSERT_TRUE(skin.loaded);
    // Id 3 is left out because Next spans x 18 to 22, across the panels' edge at 20, and would
    // fail.
    for (int id : {0, 1, 2, 4, 5, 15, 16})
        EXPECT_TRUE(skin.Build(id)) << id;
    EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{});

    const SkinMainButton* play = skin.Find(0);
    ASSERT_TRUE(play && play->bPresent && play->bVisible);
    EXPECT_EQ(play->nToggle, 0x30);
    EXPECT_EQ(play->nState, 0x11);
    EXPECT_EQ(play->nUnfocused, 1);
    EXPECT_EQ(play->pPanel, skin.window.record.m_Panels[0].get());
    for (size_t toggle = 0; toggle < 3; ++toggle) {
        for (size_t state = 0; state < 4; ++state)
            EXPECT_TRUE(IsCutOf(play->image[toggle][state], *skin.images[toggle][state], 0, 0));
    }
    // No audio core plays: Stop is built disabled; without history Previous is enabled.
    EXPECT_EQ(skin.Find(1)->nState, 0x00);
    EXPECT_EQ(skin.Find(1)->nToggle, 0x10);
    // Stop has no toggle 1, so that slot stays an empty image although the skin supplies a picture
    // for it.
    EXPECT_FALSE(skin.Find(1)->image[1][1].IsValid());
    EXPECT_EQ(skin.Find(2)->nState, 0x11);
    EXPECT_EQ(skin.Find(5)->nState, 0x00);
    EXPECT_EQ(skin.Find(16)->nToggle, 0x20);
    // Absent from the map: kept, not present.
    ASSERT_NE(skin.Find(15), nullptr);
    EXPECT_FALSE(skin.Find(15)->bPresent);
}

TEST(SkinButtons, UnfocusedStateIsReadIgnoringCase)
{
    ButtonSkin skin({{"play", "Disabled"}, {"visualfx", "dimmed"}});
    EXPECT_TRUE(skin.Build(0));
    EXPECT_EQ(skin.Find(0)->nUnfocused, 0);
    // Button 15 is not in the control map, yet the bad value still fails it: absence does not
    // excuse a wrong setting.
    EXPECT_FALSE(skin.Build(15));
    EXPECT_EQ(Lines(skin.window.record.m_Errors),
              std::vector<std::string>{
                  "Button - Config contains invalid value: quorix_skin/unfocused_state/button/main:visualfx"});
}

TEST(SkinButtons, CropsOnlyTheTogglesAButtonHasAndNeedsOnePanel)
{
    // Play needs x 0 to 4 of an image only 2 pixels wide. Shuffle needs the same columns but
    // builds, as it takes nothing from that image.
    ButtonSkin skin({}, 2);  // toggle 2's normal image is too narrow for every button
    EXPECT_TRUE(skin.Build(1));
    EXPECT_TRUE(skin.Build(4));
    EXPECT_FALSE(skin.Build(0));
    EXPECT_FALSE(skin.Build(3));
    EXPECT_EQ(Lines(skin.window.record.m_Errors),
              (std::vector<std::string>{"Button - Cropping state failed: Permanent.Play.Normal [Virtual: Bitmap from CxImage]",
                                        "Button - No clear intersection with one panel: Permanent.Next (#00B4FF)"}));
    // Only Stop and Shuffle remain; the failed buttons left errors and no entry in the record.
    EXPECT_EQ(skin.window.record.m_Buttons.size(), 2u);
}
