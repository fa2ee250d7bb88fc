/*
 * Builds small playlist layers from generated images and a generated configuration, then checks
 * each stage a layer goes through: loading into the manager's config, laying out for a rectangle,
 * drawing, and buffering in bitmaps. LayerSkin does the loading; SkinLayer_Create then turns a
 * loaded config and a rectangle into boxes, and SkinLayer_Draw paints from those, so a test that
 * changes growmodes or offsets must do so before creating the layer. Drawn pixels are compared
 * with colours computed from the same formulas that describe the images, or, for LayerList, with
 * the layers painted directly.
 */
#include "skin/manager/layers/LayerList.h"
#include "skin/manager/layers/SkinLayer.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "runtime/drawing/RectUtils.h"
#include "tests/platform/win32/GdiFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

// Canvases start in this blue so that an untouched pixel can be told from a painted one, which
// holds as long as no test image contains exactly this colour.
constexpr COLORREF kBackground = RGB(0, 0, 255);

// Leaves a manager with the three playlist underlay layers loaded: 0 is the border, 1 the client,
// 2 the decal. By default just the border is enabled. Load failures do not stop the constructor;
// they show in errors and in each config's nStatus.
struct LayerSkin {
    explicit LayerSkin(const std::string& border = "enabled", const std::string& client = "disabled",
                       const std::string& decal = "disabled", const std::vector<MapRect>& map = BorderMapRects())
    {
        // The images and the configuration must be in place before LoadLayer runs, since loading
        // works from both.
        WritePlaylistLayerImages(map);
        // A fatal gtest assertion cannot be used in a constructor, so the result is kept for the
        // test to check.
        loaded = UseSkinConfig(manager, PlaylistLayerConfig(border, client, decal));
        for (int id = 0; id < 3; ++id)
            manager.LoadLayer(id, false, SkinFolder().string().c_str(), errors);
    }

    CSkinMgr manager;
    CStringArray errors;
    bool loaded = false;
};

bool Inside(const RECT& r, int x, int y)
{
    // Right and bottom are excluded, as in Win32 rectangles, so two boxes sharing an edge never
    // both claim a pixel.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int PositiveMod(int value, int step)
{
    // C++ gives a negative remainder for a negative value, which would index before the image: -6
    // % 4 is -2, and adding 4 brings it to 2. The last % folds results that were already positive
    // back below step.
    return ((value % step) + step) % step;
}

// What a repeated border draws at (x, y): the part whose box holds the point,
// its image tiled from the box's top-left.
COLORREF ExpectedBorder(const SkinLayer& layer, int x, int y, COLORREF outside)
{
    for (int part = 0; part < 8; ++part) {
        const RECT& box = layer.boxes[static_cast<size_t>(part)];
        // The first box holding the point decides the colour; the boxes of one layer do not
        // overlap.
        if (!Inside(box, x, y))
            continue;
        const RECT& source = kBorderParts[part];
        // The top middle part has columns 3 to 8 in the image. With its box starting at x = 13,
        // the point x = 20 is 7 columns in, and 7 % 6 = 1 gives image column 4. Corners keep their
        // image size, so for them the remainder changes nothing.
        const int ix = source.left + (x - box.left) % (source.right - source.left);
        const int iy = source.top + (y - box.top) % (source.bottom - source.top);
        return ToColorRef(BorderRgb(ix, iy));
    }
    // Reached for points beyond the layer and also for the hole in its middle, which no border
    // part covers.
    return outside;
}

}  // namespace

// The kind changes fastest as ids rise: 25 and 28 are three apart and are both Client, in
// neighbouring areas. The out parameters are optional.
TEST(SkinLayerNames, NamesJoinPlaneAreaAndKind)
{
    CString plane, area, kind;
    EXPECT_EQ(GetLayerName(0), "Underlay.Playlist.Border");
    EXPECT_EQ(GetLayerName(8), "Underlay.Dialog.Decal");
    // The area holds a dot of its own here, so the three pieces cannot be recovered by splitting
    // the full name at its dots.
    EXPECT_EQ(GetLayerName(25, &plane, &area, &kind), "Overlay.XVF.VUMeter.Client");
    EXPECT_EQ(plane + "|" + area + "|" + kind, "Overlay|XVF.VUMeter|Client");
    EXPECT_EQ(GetLayerName(28), "Overlay.XVF.VoicePrint.Client");
    // The plane still holds "Overlay" from the call above; an id out of range has to overwrite it,
    // not leave it as it was.
    EXPECT_EQ(GetLayerName(30, &plane), "Unknown.Unknown.Unknown");
    EXPECT_EQ(plane, "Unknown");
    EXPECT_EQ(GetLayerName(-1), "Unknown.Unknown.Unknown");
}

TEST(SkinLayerLoad, BorderIsCutIntoEightPartsAroundTheClient)
{
    LayerSkin skin;
    ASSERT_TRUE(skin.loaded);
    EXPECT_EQ(Lines(skin.errors), std::vector<std::string>{});
    const SkinLayerConfig* border = skin.manager.GetLayerConfig(0);
    EXPECT_EQ(border->nStatus, 1);
    EXPECT_EQ(border->nKind, LayerKind_Border);
    EXPECT_EQ(border->metrics, (PartMetrics{3, 3, 3, 3, 6, 6, 6, 6, 12, 12}));
    for (int part = 0; part < 8; ++part) {
        RECT box{};
        // Fatal on null, because the box is meaningless without a region. The box is in image
        // coordinates, which is why it can be compared with kBorderParts directly.
        ASSERT_NE(skin.manager.GetLayerPartRegion(0, part, false, &box), nullptr);
        EXPECT_TRUE(EqualRect(&box, &kBorderParts[part])) << part;
        EXPECT_EQ(border->parts[static_cast<size_t>(part)]->image.GetWidth(), RectWidth(kBorderParts[part]));
    }
    // The client was configured as disabled. That is no error, so the list above stays empty, but
    // the layer has status 0 and GetLayerMinSize refuses it below.
    EXPECT_EQ(skin.manager.GetLayerConfig(1)->nStatus, 0);
    SIZE size{};
    EXPECT_TRUE(GetLayerMinSize(skin.manager, 0, size, false));
    // The smallest border is its two opposite insets side by side, 3 + 3 = 6, with nothing left
    // between them.
    EXPECT_EQ(size.cx, 6);
    EXPECT_EQ(size.cy, 6);
    EXPECT_FALSE(GetLayerMinSize(skin.manager, 1, size, true));
}

// A fault in the map or in a value must produce a single error line and leave the layer with
// status 0, so that a half-loaded border is not used.
TEST(SkinLayerLoad, FaultyBordersAndValuesGiveOneLineEach)
{
    const std::string map = "[" + (SkinFolder() / "underlay_playlist_border_map.png").string();
    struct Case {
        std::vector<MapRect> map;
        std::string border;
        std::string line;
    };
    // BorderMapRects(false) leaves out the client area, and BorderMapRects(true, 7) leaves out
    // part 7, which the report calls Bottom.Right. The third case has a whole map and fails on its
    // status word alone.
    const Case cases[] = {
        {BorderMapRects(false), "enabled", "Layer - Clientarea is missing: Underlay.Playlist.Border (#FFFF00) "},
        {BorderMapRects(true, 7), "enabled",
         "Layer - Missing part: Underlay.Playlist.Border:Bottom.Right (#737373) "},
        {BorderMapRects(), "maybe",
         "Layer - Config contains invalid value: quorix_skin/playlist/background/underlay/border:status"},
    };
    for (const Case& c : cases) {
        // Each case writes its images anew and starts with its own manager and an empty error
        // list, so no fault carries over to the next.
        LayerSkin skin(c.border, "disabled", "disabled", c.map);
        // Must be fatal: the element read below exists only if there is a line.
        ASSERT_EQ(skin.errors.GetSize(), 1) << c.line;
        const std::string line = skin.errors[0].GetString();
        // Just the beginning is compared, so text that follows the expected part of the line does
        // not matter.
        EXPECT_EQ(line.substr(0, c.line.size()), c.line);
        EXPECT_EQ(skin.manager.GetLayerConfig(0)->nStatus, 0);
    }
}

TEST(SkinLayerLoad, StatusIgnoresCaseAndNoneIsForDecalsOnly)
{
    WritePlaylistLayerImages(BorderMapRects());
    SkinConfigText text = PlaylistLayerConfig("Enabled", "disabled", "ENABLED");
    // Replaces the growmode after the text is generated. LayerSkin offers no way to do that, so
    // this test goes through the loading steps itself.
    text.Set("quorix_skin/playlist/background/underlay/border:growmode", "[ident:2,2] none none");
    CSkinMgr manager;
    ASSERT_TRUE(UseSkinConfig(manager, text));
    CStringArray errors;
    // The border fails because of its growmode. Its status "Enabled" is accepted, or the list
    // below would name the status too.
    EXPECT_FALSE(manager.LoadLayer(0, false, SkinFolder().string().c_str(), errors));
    EXPECT_TRUE(manager.LoadLayer(2, false, SkinFolder().string().c_str(), errors));
    EXPECT_EQ(Lines(errors), (std::vector<std::string>{
                                 "Layer - Config contains invalid value: "
                                 "quorix_skin/playlist/background/underlay/border|Growmode"}));
    EXPECT_EQ(manager.GetLayerConfig(2)->nStatus, 1);
    // The decal's growmode is none in the generated configuration, so the value that made the
    // border fail loads here without a report.
    EXPECT_EQ(manager.GetLayerConfig(2)->nGrowH, LayerGrow_None);
}

TEST(SkinLayerCreate, BorderMovesTheRightColumnAndBottomRowAndStretchesTheMiddles)
{
    LayerSkin skin;
    SkinLayer layer;
    SkinLayer_Create(skin.manager, 0, 10, 10, 40, 30, layer);
    ASSERT_TRUE(layer.bInUse);
    // Boxes run row by row, skipping the centre. For a 30 x 20 rectangle at (10, 10) with insets
    // of 3, the right column starts at 40 - 3 = 37 and the bottom row at 30 - 3 = 27; the middles
    // fill what lies between, 13 to 37 across and 13 to 27 down.
    const RECT expected[8] = {{10, 10, 13, 13}, {13, 10, 37, 13}, {37, 10, 40, 13}, {10, 13, 13, 27},
                              {37, 13, 40, 27}, {10, 27, 13, 30}, {13, 27, 37, 30}, {37, 27, 40, 30}};
    for (int part = 0; part < 8; ++part)
        EXPECT_TRUE(EqualRect(&layer.boxes[static_cast<size_t>(part)], &expected[part])) << part;

    SkinLayer same;
    // 17 - 5 and 18 - 6 are both 12, the image's own size, so the parts are shifted by (5, 6) and
    // none of them grows.
    SkinLayer_Create(skin.manager, 0, 5, 6, 17, 18, same);
    for (int part = 0; part < 8; ++part) {
        RECT moved = kBorderParts[part];
        OffsetRect(&moved, 5, 6);
        EXPECT_TRUE(EqualRect(&same.boxes[static_cast<size_t>(part)], &moved)) << part;
    }

    SkinLayer disabled;
    SkinLayer_Create(skin.manager, 1, 0, 0, 40, 30, disabled);
    EXPECT_FALSE(disabled.bInUse);
}

TEST(SkinLayerDraw, RepeatedBorderTilesEachPartInsideItsRegion)
{
    LayerSkin skin;
    for (bool stretch : {false, true}) {
        // The loaded config is changed in place, before SkinLayer_Create, so one loaded skin
        // serves both growmodes.
        skin.manager.GetLayerConfig(0)->nGrowH = stretch ? LayerGrow_Stretch : LayerGrow_Repeat;
        skin.manager.GetLayerConfig(0)->nGrowV = stretch ? LayerGrow_Stretch : LayerGrow_Repeat;
        SkinLayer layer;
        // 33 x 27 leaves middles 27 wide and 21 high. Neither is a multiple of the 6-pixel tile,
        // so the last tile has to be cut off: 27 = 4 * 6 + 3. The canvas is larger on every side,
        // which exposes anything painted outside.
        SkinLayer_Create(skin.manager, 0, 4, 2, 37, 29, layer);
        DibCanvas canvas(45, 35);
        canvas.Fill(kBackground);
        SkinLayer_Draw(skin.manager, canvas.dc(), layer, true, true);
        EXPECT_EQ(skin.manager.PopClipRgn(canvas.dc()), nullptr);  // the stack is left as found
        for (int y = 0; y < 35; ++y) {
            for (int x = 0; x < 45; ++x) {
                // Parts 1, 3, 4 and 6 are the edges between the corners, the ones that grow.
                const bool middle = Inside(layer.boxes[1], x, y) || Inside(layer.boxes[3], x, y) ||
                                    Inside(layer.boxes[4], x, y) || Inside(layer.boxes[6], x, y);
                // Scaling blends neighbouring pixels, so stretched edges are tested just for being
                // painted. Corners, the centre and the surroundings must match exactly in both
                // modes.
                if (stretch && middle)
                    EXPECT_NE(canvas.Color(x, y), kBackground) << x << "," << y;
                else
                    ASSERT_EQ(canvas.Color(x, y), ExpectedBorder(layer, x, y, kBackground)) << x << "," << y;
            }
        }
        if (stretch) {
            // Stretched, the top edge's first and last columns come from its image's ends.
            EXPECT_EQ(canvas.Color(layer.boxes[1].left, 2), ToColorRef(BorderRgb(3, 0)));
            // The box's right edge is excluded, hence - 1; column 8 is the last of the image's
            // columns 3 to 8.
            EXPECT_EQ(canvas.Color(layer.boxes[1].right - 1, 2), ToColorRef(BorderRgb(8, 0)));
        }
    }
}

TEST(SkinLayerDraw, ImageGrowmodesCoverTheirRowsColumnsOrTheWholeRectangle)
{
    LayerSkin skin("disabled", "disabled", "enabled");
    SkinLayerConfig* decal = skin.manager.GetLayerConfig(2);
    ASSERT_EQ(decal->nStatus, 1);
    // Offsets take part in the layout, so they are set before any layer is created. One is
    // positive and one negative to test both directions.
    decal->nOffsetX = 1;
    decal->nOffsetY = -1;
    const RECT r{5, 4, 20, 14};
    for (BYTE h : {LayerGrow_None, LayerGrow_Repeat, LayerGrow_Stretch}) {
        for (BYTE v : {LayerGrow_None, LayerGrow_Repeat, LayerGrow_Stretch}) {
            decal->nGrowH = h;
            decal->nGrowV = v;
            SkinLayer layer;
            SkinLayer_Create(skin.manager, 2, r.left, r.top, r.right, r.bottom, layer);
            // Centred in 15 x 10: 5 + 7 - 2 and 4 + 5 - 1, then the offset.
            const RECT d{11, 7, 15, 10};
            // Each half is rounded down before subtracting: 10 / 2 - 3 / 2 = 5 - 1 = 4, where (10
            // - 3) / 2 would give 3. The rectangle is the same for every growmode, as it also
            // anchors the tiles.
            ASSERT_TRUE(EqualRect(&layer.imageRect, &d));
            for (bool alphaPass : {false, true}) {
                DibCanvas canvas(30, 20);
                canvas.Fill(alphaPass ? RGB(0, 0, 0) : kBackground);
                // The last two arguments choose what is painted: the first the colours, the second
                // the alpha as grey levels. The alpha pass starts from black, so uncovered pixels
                // read as alpha 0.
                SkinLayer_Draw(skin.manager, canvas.dc(), layer, !alphaPass, alphaPass);
                for (int y = 0; y < 20; ++y) {
                    for (int x = 0; x < 30; ++x) {
                        // None keeps the image's own extent on that axis, while repeat and stretch
                        // both reach the edges of r. The axes are independent, so a decal can fill
                        // its rows and still be one image high.
                        const bool inX = h == LayerGrow_None ? x >= d.left && x < d.right : true;
                        const bool inY = v == LayerGrow_None ? y >= d.top && y < d.bottom : true;
                        const bool covered = Inside(r, x, y) && inX && inY;
                        const COLORREF got = canvas.Color(x, y);
                        const COLORREF empty = alphaPass ? RGB(0, 0, 0) : kBackground;
                        if (!covered) {
                            ASSERT_EQ(got, empty) << int(h) << int(v) << " " << x << "," << y;
                            continue;
                        }
                        // One stretched axis is enough to make exact colours depend on scaling, so
                        // such pixels need only differ from the empty canvas.
                        if (h == LayerGrow_Stretch || v == LayerGrow_Stretch) {
                            ASSERT_NE(got, empty) << int(h) << int(v) << " " << x << "," << y;
                            continue;
                        }
                        // Tiles are counted from the placed image and not from the rectangle's
                        // corner. At x = 5 the distance is 5 - 11 = -6, which lands on image
                        // column 2.
                        const int ix = PositiveMod(x - d.left, 4);
                        const int iy = PositiveMod(y - d.top, 3);
                        const BYTE grey = static_cast<BYTE>(DecalAlpha(ix, iy));
                        const COLORREF want = alphaPass ? RGB(grey, grey, grey) : ToColorRef(DecalRgb(ix, iy));
                        ASSERT_EQ(got, want) << int(h) << int(v) << " " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(SkinLayerCreate, ClientInsideItsBorderNeedsRoomBeyondTheInsets)
{
    LayerSkin skin("enabled", "enabled", "disabled");
    const SkinLayerConfig* client = skin.manager.GetLayerConfig(1);
    ASSERT_EQ(client->nStatus, 1);
    // Set because the border of the same area is enabled as well; the second skin below, without a
    // border, has 0.
    EXPECT_EQ(client->bInsideBorder, 1);
    SkinLayer layer;
    // The insets use up 3 + 3 = 6 pixels each way, so nothing is left for the client and the layer
    // is not in use.
    SkinLayer_Create(skin.manager, 1, 0, 0, 6, 6, layer);
    EXPECT_FALSE(layer.bInUse);
    // One column and two rows remain, from (3, 3) to (4, 5). The layer object is reused, so a
    // refused creation must not spoil the next one.
    SkinLayer_Create(skin.manager, 1, 0, 0, 7, 8, layer);
    EXPECT_TRUE(layer.bInUse);
    const RECT inner{3, 3, 4, 5};
    EXPECT_TRUE(EqualRect(&layer.rect, &inner));

    LayerSkin alone("disabled", "enabled", "disabled");
    EXPECT_EQ(alone.manager.GetLayerConfig(1)->bInsideBorder, 0);
    SkinLayer whole;
    // The size refused above is enough here, because without a border there are no insets to take
    // off.
    SkinLayer_Create(alone.manager, 1, 0, 0, 6, 6, whole);
    const RECT all{0, 0, 6, 6};
    EXPECT_TRUE(EqualRect(&whole.rect, &all));
}

TEST(BufferedLayer, LayersApartShareOneBitmapThatPaintsAsTheLayersDo)
{
    LoadOptionalEntryPoints();  // the blend the buffered bitmaps paint with
    LayerSkin skin("enabled", "disabled", "enabled");
    LayerList buffered;
    // The rectangle is 40 x 30. The last argument asks for buffering; the list created below with
    // false paints its layers one by one.
    ASSERT_TRUE(buffered.Create(skin.manager, {0, 1, 2}, 4, 2, 44, 32, true));
    // A list already created refuses a second creation and keeps its first state, as the width and
    // height checked below show.
    EXPECT_FALSE(buffered.Create(skin.manager, {0}, 0, 0, 1, 1, true));
    // The decal sits in the middle, clear of the 3-pixel border, so their order does not matter
    // and one bitmap can hold both. The disabled client is missing from the name.
    ASSERT_EQ(buffered.GetBuffered()->bitmaps.size(), 1u);
    EXPECT_EQ(buffered.GetBuffered()->bitmaps[0]->GetName(), "BufferedLayer - Underlay.Playlist.[Border|Decal]");
    EXPECT_EQ(buffered.GetWidth(), 40);
    EXPECT_EQ(buffered.GetHeight(), 30);

    LayerList direct;
    ASSERT_TRUE(direct.Create(skin.manager, {0, 1, 2}, 4, 2, 44, 32, false));
    DibCanvas fromBuffer(50, 40);
    DibCanvas fromLayers(50, 40);
    fromBuffer.Fill(kBackground);
    fromLayers.Fill(kBackground);
    buffered.Draw(fromBuffer.dc());
    direct.Draw(fromLayers.dc());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 50; ++x) {
            const COLORREF a = fromBuffer.Color(x, y);
            const COLORREF b = fromLayers.Color(x, y);
            // The decal's partial alpha may round one step apart.
            ASSERT_LE(std::abs(GetRValue(a) - GetRValue(b)), 1) << x << "," << y;
            ASSERT_LE(std::abs(GetGValue(a) - GetGValue(b)), 1) << x << "," << y;
            ASSERT_LE(std::abs(GetBValue(a) - GetBValue(b)), 1) << x << "," << y;
        }
    }
    // The loop would also pass if both lists painted nothing, so two fixed points are checked: one
    // outside the layers and the border's top-left corner at (4, 2).
    EXPECT_EQ(fromBuffer.Color(0, 0), kBackground);
    EXPECT_EQ(fromBuffer.Color(4, 2), ToColorRef(BorderRgb(0, 0)));

    buffered.Release();
    EXPECT_FALSE(buffered.IsCreated());
    EXPECT_EQ(buffered.GetBuffered(), nullptr);
}

TEST(BufferedLayer, OverlappingLayersWhoseOrderMattersGetABitmapEach)
{
    // Without a border the client fills the whole rectangle and the decal lies on top of it.
    // Merging them would lose that order, so each gets its own bitmap, listed from bottom to top.
    LayerSkin skin("disabled", "enabled", "enabled");
    LayerList list;
    ASSERT_TRUE(list.Create(skin.manager, {1, 2}, 0, 0, 20, 12, true));
    // A reference into the list's own buffer, valid only while the list stays created.
    const auto& bitmaps = list.GetBuffered()->bitmaps;
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_EQ(bitmaps[0]->GetName(), "BufferedLayer - Underlay.Playlist.[Client]");
    EXPECT_EQ(bitmaps[1]->GetName(), "BufferedLayer - Underlay.Playlist.[Decal]");

    LayerSkin none("disabled", "disabled", "disabled");
    LayerList empty;
    // Having no enabled layer counts as success: the list is created with no bitmaps, and drawing
    // it leaves the canvas as it was.
    ASSERT_TRUE(empty.Create(none.manager, {0, 1, 2}, 0, 0, 20, 12, true));
    EXPECT_TRUE(empty.GetBuffered()->bCreated);
    EXPECT_TRUE(empty.GetBuffered()->bitmaps.empty());
    DibCanvas canvas(20, 12);
    canvas.Fill(kBackground);
    empty.Draw(canvas.dc());
    EXPECT_EQ(canvas.Color(5, 5), kBackground);
}
