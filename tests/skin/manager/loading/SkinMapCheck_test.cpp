/*
 * Checks that a control map passes only when its pixels have registered colours, and how the
 * messages about a failure are worded. Each map is painted from a short pixel list or left without
 * pixels, then handed to a check together with a name and an optional error list. Colours have to
 * be registered before Check runs; the list is then compared line by line with the expected text.
 * The last test calls the message formatter directly.
 */
#include "skin/manager/loading/SkinMapCheck.h"

#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinLoadMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t N = 0x00FF00;  // neutral
constexpr uint32_t P = 0xFFFFFF;  // a part

// A map from top-down 0xRRGGBB colours.
void MakeMap(CBitmap_Skin_Map& map, int width, int height, const std::vector<uint32_t>& topDown)
{
    CxImage image;
    image.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = topDown[static_cast<size_t>(y * width + x)];
            // Row 0 of a CxImage is the bottom one, hence the flipped y. RGBQUAD starts with blue,
            // so 0x123456 is stored as 0x56, 0x34, 0x12.
            image.SetPixelColor(x, height - 1 - y, RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
        }
    }
    map.CreateFromCxImage(image, "map");
}

std::vector<std::string> Lines(const CStringArray& list)
{
    std::vector<std::string> lines;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        lines.push_back(list[i].GetString());
    return lines;
}

}  // namespace

TEST(SkinMapCheck, StrayColoursAreListedThreeAtMost)
{
    // Pixels are two rows of four, top row first. A repeated colour is reported once: 1, 2, 1
    // gives two entries, higher value first. Five stray colours give three entries followed by
    // dots.
    struct Case {
        std::vector<uint32_t> pixels;  // 4 x 2
        std::vector<std::string> errors;
    };
    const std::string source = " [Virtual: Bitmap from CxImage]";
    const Case cases[] = {
        {{N, N, P, P, N, P, P, N}, {}},
        {{P, P, P, P, P, P, P, P}, {}},
        {{N, N, P, P, N, 0x123456, P, N}, {"Dialog.Panel - Map contains invalid color: (#123456)" + source}},
        {{0x000001, 0x000002, 0x000001, P, N, N, N, N},
         {"Dialog.Panel - Map contains invalid color: (#000002), (#000001)" + source}},
        {{1, 2, 3, 4, 5, P, N, 1},
         {"Dialog.Panel - Map contains invalid color: (#000005), (#000004), (#000003), ..." + source}},
    };
    for (const Case& c : cases) {
        CBitmap_Skin_Map map;
        MakeMap(map, 4, 2, c.pixels);
        CStringArray errors;
        SkinMapCheck check(&errors, "Dialog.Panel", map);
        check.AddColor(RGB(0x00, 0xFF, 0x00));
        check.AddColor(RGB(0xFF, 0xFF, 0xFF));
        // Running Check sets the checked flag whatever the result; the result itself stays
        // readable through IsValid.
        EXPECT_FALSE(check.IsChecked());
        EXPECT_EQ(check.Check(), c.errors.empty());
        EXPECT_TRUE(check.IsChecked());
        EXPECT_EQ(check.IsValid(), c.errors.empty());
        EXPECT_EQ(Lines(errors), c.errors);
    }
}

TEST(SkinMapCheck, WithoutAnErrorListOnlyTheFlagsTell)
{
    CBitmap_Skin_Map map;
    MakeMap(map, 2, 1, {N, 0xABCDEF});
    SkinMapCheck check(nullptr, "Button.Part", map);
    check.AddColor(RGB(0x00, 0xFF, 0x00));
    EXPECT_FALSE(check.Check());
    EXPECT_TRUE(check.IsChecked());
}

TEST(SkinMapCheck, AMapWithoutPixelsCannotGiveRegions)
{
    CBitmap_Skin_Map map;
    CStringArray errors;
    // The map was never created, so its source reads [Unknown]. Two colours are registered, but
    // one line is expected, naming the first.
    SkinMapCheck check(&errors, "Slidebar", map);
    check.AddColor(RGB(0x00, 0xFF, 0x00));
    check.AddColor(RGB(0x12, 0x34, 0x56));
    EXPECT_FALSE(check.Check());
    EXPECT_EQ(Lines(errors), std::vector<std::string>{"Slidebar - Regioncreation failed: (#00FF00) [Unknown]"});
}

TEST(SkinLoadMessage, FormatsOnlyWhatHoldsAPercentSign)
{
    CBitmap_Skin_Map map;
    MakeMap(map, 1, 1, {N});
    CStringArray messages;
    AddSkinLoadMessage(messages, nullptr, "General - Internal error while loading frame");
    AddSkinLoadMessage(messages, &map, "Panel - Missing part: %s (%s)", "Panel.Top", "#FFFFFF");
    // The argument's own %d has to come out unchanged, so inserted text must not be formatted a
    // second time. Without a bitmap no source is appended.
    AddSkinLoadMessage(messages, nullptr, "%s - %d%%", "100 %d", 5);
    EXPECT_EQ(Lines(messages), (std::vector<std::string>{"General - Internal error while loading frame",
                                                         "Panel - Missing part: Panel.Top (#FFFFFF) [Virtual: "
                                                         "Bitmap from CxImage]",
                                                         "100 %d - 5%"}));
}
