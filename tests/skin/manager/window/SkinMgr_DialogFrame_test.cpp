/*
 * Checks how the skin manager sizes, shapes and paints a dialog frame cut from a 30 x 30 image
 * with 5-pixel corners. A DialogSkin supplies a manager with the parts already cut, and
 * UseDialogConfig then gives it grow modes, a granularity and a background colour. The size tests
 * look at the minimum and at snapping to steps above it. The region and paint tests go pixel by
 * pixel, the paint tests using RepeatSource to work out which image pixel belongs at a dialog
 * point.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "tests/platform/win32/GdiFixture.h"
#include "tests/skin/manager/DialogSkinFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

enum { TopLeft, TopMiddle, TopRight, MiddleLeft, MiddleRight, BottomLeft, BottomMiddle, BottomRight };

// The focus image's colour at (x, y); edges of the "axis" picture change
// only across their run, so that stretching keeps them exact.
uint32_t PictureRgb(int x, int y) { return (0x100000u + static_cast<uint32_t>(x * 256 + y)) & 0xFFFFFF; }
// Folds the run 5 to 24 of both axes onto 5, so an edge has one colour along its length and still
// varies across its thickness. (12, 2) and (20, 2) both give PictureRgb(5, 2), which is 0x100502.
uint32_t AxisRgb(int x, int y)
{
    if (x >= 5 && x < 25)
        x = 5;
    if (y >= 5 && y < 25)
        y = 5;
    return PictureRgb(x, y);
}

// Top.Left without its outermost pixel.
std::vector<MapRect> RoundedDialogMap()
{
    auto map = DialogMap();
    // The entry goes in at the front so that it wins over the Top.Left rectangle that also covers
    // (0, 0); the region test counts on that pixel being left out.
    map.insert(map.begin(), MapRect{RECT{0, 0, 1, 1}, 0x000000});
    return map;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, so the
// calling test runs on with whatever was loaded so far.
void UseDialogConfig(CSkinMgr& manager, const char* growmode, const char* granularity)
{
    SkinConfigText text;
    text.Set("quorix_skin/dialog:growmode", std::string("[ident:2,2] ") + growmode);
    text.Set("quorix_skin/dialog:size_granularity", std::string("[int:2,2] ") + granularity);
    text.Set("quorix_skin/dialog/background:color", "[rgb:1,1] #203040");
    // The config has to be in place first, as the three loads below take their values from it.
    ASSERT_TRUE(UseSkinConfig(manager, text));
    manager.LoadColorTable();
    manager.LoadSkin_DialogGrowmode();
    CStringArray errors;
    ASSERT_TRUE(manager.LoadSkin_DialogGranularity(errors));
}

// Where a point of a width x height dialog comes from in the 30 x 30 image
// when the edges repeat; false for the client.
bool RepeatSource(int width, int height, int x, int y, int& sx, int& sy)
{
    const int right = width - 5;
    const int bottom = height - 5;
    // Only points clear of the edge bands on both axes are client; sx and sy stay untouched for
    // them.
    if (x >= 5 && x < right && y >= 5 && y < bottom)
        return false;
    // The far corner keeps its distance from the right border and the run wraps every 20 pixels.
    // At width 57 the right corner starts at 52, so x = 52 reads column 25, while x = 26 reads 5 +
    // 21 % 20 = 6.
    sx = x < 5 ? x : x >= right ? x - right + 25 : 5 + (x - 5) % 20;
    sy = y < 5 ? y : y >= bottom ? y - bottom + 25 : 5 + (y - 5) % 20;
    return true;
}

}  // namespace

TEST(SkinDialogFrame, MinimumSizeComesFromTheCornersAndTheDialogLayers)
{
    DialogSkin skin;
    int width = 0;
    int height = 0;
    // Without layers the minimum is just two 5-pixel corners side by side in each direction.
    skin.manager.GetDialogMinSize(width, height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 10);
    SIZE layers{};
    EXPECT_FALSE(skin.manager.GetDialogLayersMinSize(layers));

    // A 12 x 12 border with 3-pixel corners needs 6 x 6 inside the frame.
    WritePlaylistLayerImages(BorderMapRects(), "dialog");
    ASSERT_TRUE(UseSkinConfig(skin.manager, PlaylistLayerConfig("enabled", "disabled", "disabled", "dialog")));
    // Ids 6 to 8 count for the dialog alone: the playlist minimum at the end still reports
    // nothing.
    for (int id = 6; id <= 8; ++id)
        skin.manager.LoadLayer(id, false, SkinFolder().string().c_str(), skin.errors);
    EXPECT_EQ(Lines(skin.errors), std::vector<std::string>{});
    EXPECT_TRUE(skin.manager.GetDialogLayersMinSize(layers));
    EXPECT_EQ(layers.cx, 6);
    EXPECT_EQ(layers.cy, 6);
    // The layers lie inside the frame, so their 6 x 6 is added to the 10 x 10 of the corners.
    skin.manager.GetDialogMinSize(width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    SIZE playlist{};
    EXPECT_FALSE(skin.manager.GetPlaylistLayersMinSize(playlist));
}

TEST(SkinDialogFrame, LayerMinimumsKeepTheLargestWidthAndHeight)
{
    CSkinMgr manager;
    SIZE size{};
    int id = 0;
    // With no layer loaded the call fails and still overwrites id, which started at 0, with -1.
    EXPECT_FALSE(manager.GetXVFLayersMinSize(size, id));
    EXPECT_EQ(id, -1);

    WritePlaylistLayerImages(BorderMapRects());
    ASSERT_TRUE(UseSkinConfig(manager, PlaylistLayerConfig("enabled", "enabled", "enabled")));
    CStringArray errors;
    for (int layer = 0; layer < 3; ++layer)
        manager.LoadLayer(layer, false, SkinFolder().string().c_str(), errors);
    EXPECT_EQ(Lines(errors), std::vector<std::string>{});
    // The border needs 6 x 6; the 4 x 3 decal adds nothing; the client has no size.
    EXPECT_TRUE(manager.GetPlaylistLayersMinSize(size));
    EXPECT_EQ(size.cx, 6);
    EXPECT_EQ(size.cy, 6);
}

TEST(SkinDialogFrame, SizesSnapToTheGranularityAboveTheMinimum)
{
    DialogSkin skin;
    UseDialogConfig(skin.manager, "repeat repeat", "10 4");
    // Steps count from the minimum of 10 x 10, not from zero, and round up. Height 191 is 181
    // above it, which takes 46 steps of 4 and gives 10 + 184 = 194. Sizes below the minimum, even
    // negative ones, become the minimum.
    const struct {
        int width, height, snappedWidth, snappedHeight;
    } cases[] = {
        {10, 10, 10, 10}, {11, 11, 20, 14}, {20, 14, 20, 14}, {21, 15, 30, 18}, {3, -5, 10, 10}, {200, 191, 200, 194},
    };
    for (const auto& c : cases) {
        SIZE size{};
        skin.manager.SnapDialogSize(size, c.width, c.height);
        EXPECT_EQ(size.cx, c.snappedWidth) << c.width;
        EXPECT_EQ(size.cy, c.snappedHeight) << c.height;
    }
    SIZE client{};
    // A client size is snapped through the outer size: 1 x 5 plus the 10 of the frame is 11 x 15,
    // that snaps to 20 x 18, and taking the frame off again leaves 10 x 8.
    skin.manager.SnapDialogClientSize(client, 1, 5);
    EXPECT_EQ(client.cx, 10);
    EXPECT_EQ(client.cy, 8);

    // The skinned window base reaches the same answers through its services.
    SkinControlsServices& services = GetSkinControlsServices();
    const SIZE snapped = services.SnapDialogClientSize(1, 5);
    EXPECT_EQ(snapped.cx, 10);
    EXPECT_EQ(snapped.cy, 8);
    int metrics[10]{};
    services.GetDialogMetrics(metrics);
    EXPECT_EQ(std::vector<int>(metrics, metrics + 10), (std::vector<int>{5, 5, 5, 5, 10, 10, 20, 20, 30, 30}));
}

TEST(SkinDialogFrame, RegionKeepsTheCornerShapesAtEverySize)
{
    DialogSkin skin(RoundedDialogMap());
    // The image's own size, a grown one, and the minimum, where the corners meet with no edge
    // between them.
    for (const SIZE size : {SIZE{30, 30}, SIZE{47, 61}, SIZE{10, 10}}) {
        HRGN region = skin.manager.CreateDialogRegion(size.cx, size.cy);
        RECT box{};
        // The box still starts at (0, 0), because the first row and column keep their other
        // pixels.
        GetRgnBox(region, &box);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.right, size.cx);
        EXPECT_EQ(box.bottom, size.cy);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x)
                EXPECT_EQ(PtInRegion(region, x, y) != 0, x != 0 || y != 0) << size.cx << ": " << x << "," << y;
        }
        // The caller owns the region handle.
        DeleteObject(region);
    }
}

TEST(SkinDialogFrame, FrameRepeatsItsEdgesAndFillsTheClient)
{
    DialogSkin skin(RoundedDialogMap());
    UseDialogConfig(skin.manager, "repeat repeat", "1 1");
    const COLORREF client = skin.manager.GetColor(50);
    ASSERT_EQ(client, RGB(0x20, 0x30, 0x40));
    // At 57 x 43 the gaps are 47 and 33 pixels, not multiples of the 20-pixel run, so the last
    // tile has to be cut off.
    for (const SIZE size : {SIZE{30, 30}, SIZE{57, 43}}) {
        DibCanvas canvas(size.cx, size.cy);
        // A colour that neither the picture nor the client uses, so a pixel left unpainted shows
        // up.
        canvas.Fill(RGB(1, 2, 3));
        skin.manager.PaintDialogFrame(canvas.dc(), 0, size.cx, size.cy);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                int sx = 0;
                int sy = 0;
                const COLORREF expected =
                    RepeatSource(size.cx, size.cy, x, y, sx, sy) ? ToColorRef(PictureRgb(sx, sy)) : client;
                ASSERT_EQ(canvas.Color(x, y), expected) << size.cx << ": " << x << "," << y;
            }
        }
    }
    // The unfocused images.
    DibCanvas canvas(30, 30);
    // At 30 x 30 nothing repeats, so (12, 2) is read straight from the second image, whose colours
    // start at 0x200000: 0x200C02.
    skin.manager.PaintDialogFrame(canvas.dc(), 1, 30, 30);
    EXPECT_EQ(canvas.Color(12, 2), ToColorRef((0x200000u + 12 * 256 + 2) & 0xFFFFFF));
}

TEST(SkinDialogFrame, StretchedEdgesSpanTheGapBetweenTheCorners)
{
    DialogSkin skin(DialogMap(), {}, [](int x, int y) { return SkinPixel{AxisRgb(x, y)}; });
    UseDialogConfig(skin.manager, "stretch stretch", "1 1");
    const int width = 73;
    const int height = 38;
    DibCanvas canvas(width, height);
    skin.manager.PaintDialogFrame(canvas.dc(), 0, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sx = 0;
            int sy = 0;
            // RepeatSource serves for stretching too, since AxisRgb ignores the place along the
            // run: x = 40 maps to column 20, which folds to 5 like the rest of the edge.
            const COLORREF expected = RepeatSource(width, height, x, y, sx, sy) ? ToColorRef(AxisRgb(sx, sy))
                                                                                : skin.manager.GetColor(50);
            ASSERT_EQ(canvas.Color(x, y), expected) << x << "," << y;
        }
    }
}
