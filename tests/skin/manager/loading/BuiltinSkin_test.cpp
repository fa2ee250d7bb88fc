// The built-in skin as the program carries it: its configuration parses and
// is complete, its images load with matching sizes, and its maps hold exactly
// the colours of their parts.

#include "config/ConfigTree.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiResource.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/manager/loading/SkinMapCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The resource has no terminating zero to rely on, so the string takes its length from
// SizeofResource.
std::string ConfigText()
{
    const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(802), "Config");
    if (!resource)
        return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                       SizeofResource(nullptr, resource));
}

struct MapCase {
    UINT resource;
    std::vector<const char*> parts;  // every colour must occur, and no other but #00FF00
};

// ButtonImagesMatchTheFocusedAndUnfocusedBases takes the parts of resource 712 by position, as
// kMaps[1], so new entries must not move it.
const std::vector<MapCase> kMaps = {
    {713, {"#FFFFFF", "#9B9B9B", "#EBEBEB", "#878787", "#D7D7D7", "#C3C3C3", "#AFAFAF"}},
    {712, {"#00FFFF", "#00E6FF", "#00CDFF", "#00B4FF", "#009BFF", "#0082FF", "#0069FF", "#0050FF", "#0037FF",
           "#001EFF", "#0005FF", "#0000EB", "#0000D2", "#0000B9", "#000073", "#0000A0", "#000087", "#00006E",
           "#AFAFAF", "#7D7D7D", "#FFFF00", "#FF0000", "#FF00FF", "#FFA032", "#F09123"}},
    {807, {"#FFFF00", "#FFFFFF", "#EBEBEB", "#D7D7D7", "#C3C3C3", "#AFAFAF", "#9B9B9B", "#878787", "#737373"}},
    {822, {"#0000EB"}},
    {811, {"#00FFFF", "#00CDFF", "#009BFF", "#FFFF0F"}},
    {809, {"#00FFFF", "#00CDFF", "#009BFF", "#FFFF0F", "#FFCD0F", "#FF9B0F"}},
    {816, {"#00FFFF", "#00B4FF", "#0069FF", "#001EFF"}},
    {818, {"#00FFFF", "#00B4FF", "#0069FF", "#001EFF"}},
    {819, {"#FFFFFF", "#EBEBEB", "#D7D7D7"}},
    {820, {"#FFFFFF"}},
};

COLORREF Color(const char* hex)
{
    // Skips the '#' and reads the rest as red, green, blue: "#FFA032" becomes RGB(255, 160, 50).
    // RGB() is needed because a COLORREF holds red in its lowest byte.
    const unsigned long v = std::stoul(hex + 1, nullptr, 16);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Returns a value, so it cannot use a fatal assertion. If the colour is missing, the test is
// marked as failed and goes on with whatever box the lookup left.
RECT Box(CBitmap_Skin_Map& map, const char* color)
{
    RECT box{};
    int type = 0;
    EXPECT_TRUE(map.GetColorBox(Color(color), box, &type)) << color;
    return box;
}

}  // namespace

TEST(BuiltinSkin, ConfigurationParsesAndIsItsOwnCompleteSchema)
{
    CConfigTree config;
    ASSERT_TRUE(config.Parse(ConfigText().c_str(), ConfigParse_Full, false)) << config.GetErrorReport().GetString();
    // A skin folder holding the same values, written as skin files are (no
    // type declarations), is complete against it.
    std::string skinText = ConfigText();
    // Removes each declaration with its closing bracket and the blank after it: "[ident:2,2] none
    // none" becomes "none none". The search resumes at the same position because the text has
    // moved up. It relies on every '[' being followed by "] ".
    for (size_t open = skinText.find('['); open != std::string::npos; open = skinText.find('[', open))
        skinText.erase(open, skinText.find("] ", open) + 2 - open);
    CConfigTree skin;
    // The stripped text no longer says what type a value has, so the tree needs the declarations
    // from the full configuration before it parses.
    skin.CopyFrom(config);
    ASSERT_TRUE(skin.Parse(skinText.c_str(), ConfigParse_Variants, true)) << skin.GetErrorReport().GetString();
    CStringList missing, incomplete;
    // False means that nothing is missing or incomplete. On failure the first entry of each list
    // is printed.
    EXPECT_FALSE(skin.FindIncompleteValues(missing, incomplete))
        << (missing.IsEmpty() ? "" : missing.GetHead().GetString())
        << (incomplete.IsEmpty() ? "" : incomplete.GetHead().GetString());
    EXPECT_EQ(config.GetValue("quorix_skin/version:config_format").GetVariant(0).GetCString(), "0.1.1.2");
    // Variants count from 0, so this is the second of the two offsets; the fade's index 4 below is
    // its fifth colour.
    EXPECT_EQ(config.GetValue("quorix_skin/playlist/progress:offset").GetVariant(1).GetInt(), -40);
    EXPECT_EQ(config.GetValue("quorix_skin/infobox/text/alignment:time").GetVariant(1).GetCString(), "center");
    EXPECT_EQ(config.GetValue("quorix_skin/xvf/voice_print/palette:color_fade").GetVariant(4).GetColor(),
              RGB(255, 255, 255));
}

// A field marked changed shows it by its background too, not by the colour of
// its text alone: an emptied field has none.
TEST(BuiltinSkin, AChangedFieldsBackgroundDiffersFromAnUnchangedOnes)
{
    CConfigTree config;
    ASSERT_TRUE(config.Parse(ConfigText().c_str(), ConfigParse_Full, false));
    for (const char* state : {"normal", "focused"}) {
        // The block is either empty or "highlighted/", which gives paths such as
        // quorix_skin/edit/highlighted/background/color:normal beside
        // quorix_skin/edit/background/color:normal.
        const auto color = [&](const std::string& block) {
            return config.GetValue(("quorix_skin/edit/" + block + "background/color:" + state).c_str())
                .GetVariant(0)
                .GetColor();
        };
        EXPECT_NE(color("highlighted/"), color("")) << state;
    }
}

TEST(BuiltinSkin, ImagesOfOneElementShareTheirSize)
{
    // Each group holds the images and maps of one element. Equal sizes are what allow a box found
    // in a map to be used as coordinates in the pictures, as the tests below do with 712 and 713
    // on 700, 701 and 703, and with 822 on 805, 806 and 823.
    const std::vector<std::vector<UINT>> groups = {
        {700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713},
        {805, 806, 807, 821, 822, 823, 824, 825}, {808, 809}, {810, 811, 813}, {814, 815, 816}, {817, 818},
        {819, 820}, {715, 716}, {718, 719}};
    for (const auto& group : groups) {
        // Every member is compared with the group's first image, which makes them all equal to one
        // another.
        CBitmap_Skin_Plain first;
        first.LoadResource(group.front(), "first", 0);
        ASSERT_TRUE(first.IsValid()) << group.front();
        for (UINT id : group) {
            CBitmap_Skin_Plain image;
            image.LoadResource(id, "image", 0);
            EXPECT_TRUE(image.IsValid() && image.IsSameSize(first)) << id << " against " << group.front();
        }
    }
    // These images belong to no group, so they need only load.
    for (UINT id : {826u, 827u, 854u, 855u}) {
        CBitmap_Skin_Plain layer;
        layer.LoadResource(id, "layer", 0);
        EXPECT_TRUE(layer.IsValid()) << id;
    }
}

TEST(BuiltinSkin, MapsHoldExactlyTheirPartColours)
{
    for (const MapCase& c : kMaps) {
        CBitmap_Skin_Map map;
        map.LoadResource(c.resource, "map", 0);
        ASSERT_TRUE(map.IsValid()) << c.resource;
        CStringArray errors;
        SkinMapCheck check(&errors, "Map", map);
        // #00FF00 marks the ground between the parts, so it is allowed but not required to occur.
        // All colours must be added before Check, which reports any it was not given.
        check.AddColor(Color("#00FF00"));
        for (const char* part : c.parts)
            check.AddColor(Color(part));
        EXPECT_TRUE(check.Check()) << c.resource << ": " << (errors.GetSize() ? errors[0].GetString() : "");
        // The other direction: each listed colour must cover an area, or its control would have
        // nowhere to be drawn.
        for (const char* part : c.parts) {
            const RECT box = Box(map, part);
            EXPECT_FALSE((box.right <= box.left || box.bottom <= box.top)) << c.resource << " lacks " << part;
        }
    }
}

TEST(BuiltinSkin, PlaylistAreaFillsItsPanelInWholeRowsPlusOne)
{
    CBitmap_Skin_Map panels, controls;
    panels.LoadResource(713, "panels", 0);
    controls.LoadResource(712, "controls", 0);
    const RECT panel = Box(panels, "#EBEBEB");
    const RECT area = Box(controls, "#FFFF00");
    // The boxes come from two different maps, but both have the size of the main images, so their
    // coordinates can be compared directly.
    EXPECT_EQ(area.top, panel.top);
    EXPECT_EQ(area.bottom, panel.bottom);
    // The height must be a multiple of 13 plus 1; 131 would fit, being 10 * 13 + 1.
    EXPECT_EQ((area.bottom - area.top) % 13, 1);
    EXPECT_GE(area.right - area.left, 100);
}

TEST(BuiltinSkin, GlyphBitmapsHaveTheirSizes)
{
    const struct {
        UINT id;
        LONG width, height;
    } glyphs[] = {{505, 11, 12}, {502, 11, 12}, {504, 11, 12}, {506, 13, 13}, {508, 13, 13}};
    for (const auto& glyph : glyphs) {
        HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(glyph.id));
        ASSERT_NE(bitmap, nullptr) << glyph.id;
        BITMAP info{};
        // Fills in the dimensions from the bitmap handle itself, so the loaded object is measured
        // and not a header.
        GetObjectA(bitmap, sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, glyph.width) << glyph.id;
        EXPECT_EQ(info.bmHeight, glyph.height) << glyph.id;
        DeleteObject(bitmap);
    }
}

namespace {

// Turns the image's RGBQUAD, which starts with blue, into a COLORREF. A point outside the image
// fails the test without stopping it.
COLORREF Pixel(const CBitmap_Skin& image, int x, int y)
{
    RGBQUAD c{};
    EXPECT_TRUE(image.GetPixelColor(x, y, c)) << x << "," << y;
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

}  // namespace

// A bar's value map reaches both ends: the first pixel is 0 %, the last and
// the one a drag beyond the right end is clamped to are 100 %, and the value
// never falls from left to right.
TEST(BuiltinSkin, BarValueMapsRunFromEmptyToFull)
{
    for (UINT id : {715u, 718u}) {
        CBitmap_Skin_Plain values;
        values.LoadResource(id, "values", 0);
        ASSERT_TRUE(values.IsValid()) << id;
        // Reads the row at half height, clear of the top and bottom edges.
        const int w = values.GetWidth(), y = values.GetHeight() / 2;
        EXPECT_EQ(Pixel(values, 0, y), RGB(0, 0, 0)) << id;
        EXPECT_EQ(Pixel(values, w - 1, y), RGB(255, 255, 255)) << id;
        EXPECT_EQ(Pixel(values, w - 2, y), RGB(255, 255, 255)) << id;
        // Comparing red is enough for a map in shades of grey, where all three channels are equal.
        // Equal neighbours are allowed, since a bar may be wider than its number of steps.
        for (int x = 1; x < w; ++x)
            ASSERT_GE(GetRValue(Pixel(values, x, y)), GetRValue(Pixel(values, x - 1, y))) << id << " at " << x;
    }
}

// The playlist's middle panel is repeated row by row when the playlist grows,
// so every pixel row of it must be the same in both main images.
TEST(BuiltinSkin, PlaylistPanelRepeatsWithoutSeams)
{
    CBitmap_Skin_Map panels;
    panels.LoadResource(713, "panels", 0);
    const RECT panel = Box(panels, "#EBEBEB");
    for (UINT id : {700u, 701u}) {
        CBitmap_Skin_Plain base;
        base.LoadResource(id, "base", 0);
        ASSERT_TRUE(base.IsValid()) << id;
        // Comparing each row with the panel's top row proves all rows equal, whichever one is
        // repeated.
        for (LONG y = panel.top + 1; y < panel.bottom; ++y)
            for (LONG x = panel.left; x < panel.right; ++x)
                ASSERT_EQ(Pixel(base, x, y), Pixel(base, x, panel.top)) << id << " at " << x << "," << y;
    }
}

// Button images serve windows with and without focus, so beside the buttons'
// faces (at each control's corner) they show exactly what both bases show.
TEST(BuiltinSkin, ButtonImagesMatchTheFocusedAndUnfocusedBases)
{
    const struct {
        UINT map, buttons, focused, unfocused;
        std::vector<const char*> controls;
    } cases[] = {{712, 703, 700, 701, kMaps[1].parts}, {822, 823, 805, 806, {"#0000EB"}}};
    for (const auto& c : cases) {
        CBitmap_Skin_Map map;
        map.LoadResource(c.map, "map", 0);
        CBitmap_Skin_Plain buttons, focused, unfocused;
        buttons.LoadResource(c.buttons, "buttons", 0);
        focused.LoadResource(c.focused, "focused", 0);
        unfocused.LoadResource(c.unfocused, "unfocused", 0);
        ASSERT_TRUE(buttons.IsValid() && focused.IsValid() && unfocused.IsValid()) << c.buttons;
        for (const char* control : c.controls) {
            const RECT box = Box(map, control);
            // The corner is taken from the control's bounding box in the map. The button image
            // must equal both bases there, which also means that the two bases agree at that
            // point.
            EXPECT_EQ(Pixel(buttons, box.left, box.top), Pixel(focused, box.left, box.top)) << control;
            EXPECT_EQ(Pixel(buttons, box.left, box.top), Pixel(unfocused, box.left, box.top)) << control;
        }
    }
}
