/*
 * Loads the two info boxes of a small made-up skin and checks what each load leaves in the window
 * record. A fixture writes the alignment and format settings, loads one panel over the whole 40x20
 * picture and draws a colour map; a box is then loaded on request by its id. The tests read back
 * the translated time format, the order of its placeholders, the alignment bits and the
 * background, or the error lines when a load is refused. The panel has to be loaded before a box,
 * since a box is tied to the panel it lies in.
 */
#include "skin/manager/SkinMgr.h"

#include "skin/manager/elements/InfoTimeFormat.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinPanel.h"
#include "tests/skin/manager/SkinConfigText.h"
#include "tests/skin/manager/SkinElementFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

const RECT kGeneral{2, 2, 30, 8};
const RECT kTime{2, 10, 30, 16};
// The width digits stand between the percent sign and the name and survive translation:
// "%02ELAPSED__MIN" becomes "%02d".
const char* const kDefaultTime = "%02ELAPSED__MIN:%02ELAPSED__SEC_OF_MIN/%02TOTAL__MIN:%02TOTAL__SEC_OF_MIN";

// The map decides which boxes exist: a box is found by its colour there, so leaving out a
// rectangle makes a skin without that box.
struct InfoSkin {
    explicit InfoSkin(const std::string& timeFormat = kDefaultTime, const std::string& timeAlignment = "left center",
                      std::vector<MapRect> rects = {{kGeneral, 0xFFA032}, {kTime, 0xF09123}})
    {
        SkinConfigText text;
        text.Set("quorix_skin/infobox/text/alignment:general", "[ident:2,2] left center");
        text.Set("quorix_skin/infobox/text/alignment:time", "[ident:2,2] " + timeAlignment);
        text.Set("quorix_skin/infobox/text/format:general", "[string:1,1] \"dummy\"");
        text.Set("quorix_skin/infobox/text/format:time", "[string:1,1] \"" + timeFormat + "\"");
        loaded = UseSkinConfig(manager, text);
        auto panels = MakeMap(40, 20, {{{0, 0, 40, 20}, 0xFFFFFF}});
        manager.LoadSkin_Panel(0, *base, *base, *panels, window.record, "Main.Top");
        controls = MakeMap(40, 20, std::move(rects), "controls");
    }

    bool Build(int id)
    {
        return manager.LoadSkin_Infobox(id, *base, *controls, window.record, kInfoboxNames[id]);
    }

    CSkinMgr manager;
    WindowRecord window;
    bool loaded = false;
    std::unique_ptr<CBitmap_Skin_Plain> base = MakeImage(40, 20, Picture(0x200000));
    std::unique_ptr<CBitmap_Skin_Map> controls;
};

// Names of the first count placeholders in their stored order; count must not go past the entries
// the box holds.
std::vector<std::string> SortedNames(const SkinInfobox& box, size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(box.placeholders[i].name);
    return names;
}

}  // namespace

TEST(SkinInfobox, TimeFormatBecomesIntegerConversionsInPlaceholderOrder)
{
    InfoSkin skin;
    ASSERT_TRUE(skin.loaded);
    EXPECT_TRUE(skin.Build(Infobox_General));
    EXPECT_TRUE(skin.Build(Infobox_Time));
    EXPECT_EQ(Lines(skin.window.record.m_Errors), std::vector<std::string>{});
    ASSERT_EQ(skin.window.record.m_Infoboxes.size(), 2u);
    const SkinInfobox& time = *skin.window.record.m_Infoboxes[1];
    EXPECT_TRUE(time.bPresent && time.bVisible);
    EXPECT_EQ(time.strFormat, "%02d:%02d/%02d:%02d");
    EXPECT_EQ(SortedNames(time, 4), (std::vector<std::string>{"ELAPSED__MIN", "ELAPSED__SEC_OF_MIN", "TOTAL__MIN",
                                                              "TOTAL__SEC_OF_MIN"}));
    // The format uses four placeholders, so the entry after them is the first marked absent.
    EXPECT_EQ(time.placeholders[4].pos, InfoPlaceholder::kAbsent);
    // The slots keep a fixed index for each placeholder wherever it stands in the format:
    // TOTAL__MIN is third in the text but is reached through slot 8.
    EXPECT_STREQ(time.slot[8]->name, "TOTAL__MIN");
    EXPECT_STREQ(time.slot[2]->name, "ELAPSED__MIN");
    // "left" adds no bit, so "left center" gives the vertical centring bit alone.
    EXPECT_EQ(time.nAlignment, static_cast<uint32_t>(InfoAlign_CenterV));
    EXPECT_TRUE(IsCutOf(time.background, *skin.base, kTime.left, kTime.top));
    EXPECT_EQ(time.pPanel, skin.window.record.m_Panels[0].get());
    const std::array<int32_t, 4> values{1, 5, 3, 42};
    EXPECT_EQ(FormatTimeText(time.strFormat, values), "01:05/03:42");
}

TEST(SkinInfobox, PlaceholdersAreOrderedAsTheyStandAndAlignmentWordsAreRead)
{
    InfoSkin skin("-%TOTAL__MIN of %ELAPSED__TOTAL_SEC s, %ELAPSED__SEC_OF_MIN", "right bottom");
    EXPECT_TRUE(skin.Build(Infobox_Time));
    // Boxes are stored in the order loaded, not by id: the time box built alone comes first.
    const SkinInfobox& time = *skin.window.record.m_Infoboxes[0];
    EXPECT_EQ(time.strFormat, "-%d of %d s, %d");
    EXPECT_EQ(SortedNames(time, 3),
              (std::vector<std::string>{"TOTAL__MIN", "ELAPSED__TOTAL_SEC", "ELAPSED__SEC_OF_MIN"}));
    EXPECT_EQ(time.nAlignment, static_cast<uint32_t>(InfoAlign_Right | InfoAlign_Bottom));

    InfoSkin unknown(kDefaultTime, "middle top");
    EXPECT_TRUE(unknown.Build(Infobox_Time));
    // Neither the unknown word "middle" nor "top" sets a bit, and the load still succeeds.
    EXPECT_EQ(unknown.window.record.m_Infoboxes[0]->nAlignment, 0u);
}

TEST(SkinInfobox, ATimeFormatWithOtherConversionsFailsTheLoad)
{
    // The time values are integers, so a string, float or count conversion is refused even beside
    // a valid placeholder, and so is a precision, as in "%08.3".
    for (const char* format : {"%s %ELAPSED__MIN", "%n", "%ELAPSED__MIN %f", "%08.3ELAPSED__MIN"}) {
        InfoSkin skin(format);
        EXPECT_FALSE(skin.Build(Infobox_Time)) << format;
        EXPECT_EQ(Lines(skin.window.record.m_Errors),
                  std::vector<std::string>{
                      "Infobox - Config contains invalid value: quorix_skin/infobox/text/format:time"});
        EXPECT_TRUE(skin.window.record.m_Infoboxes.empty());
    }
}

TEST(SkinInfobox, AbsentBoxesAreDroppedAndBoxesNeedOnePanel)
{
    // Without the time box's colour in the map the load succeeds but adds no box.
    InfoSkin skin(kDefaultTime, "left center", {{kGeneral, 0xFFA032}});
    EXPECT_TRUE(skin.Build(Infobox_Time));
    EXPECT_TRUE(skin.window.record.m_Infoboxes.empty());

    InfoSkin outside(kDefaultTime, "left center", {{RECT{30, 2, 40, 8}, 0xFFA032}});
    // The panel now ends at x 35 while the box spans 30 to 40, so only half of it lies inside and
    // the load fails.
    outside.window.record.m_Panels[0]->region.Set(CreateRectRgn(0, 0, 35, 20), RECT{0, 0, 35, 20});
    EXPECT_FALSE(outside.Build(Infobox_General));
    EXPECT_EQ(Lines(outside.window.record.m_Errors),
              std::vector<std::string>{"Infobox - No clear intersection with one panel: General (#FFA032)"});
}
