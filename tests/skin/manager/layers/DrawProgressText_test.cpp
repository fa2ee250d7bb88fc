/*
 * Loads the playlist's progress layer from settings chosen by each test, then checks faulty
 * settings, the text's rectangle and its drawing in two colours. ProgressSkin prepares the manager
 * and keeps the load's result and error lines. GetProgressTextRect gives the rectangle for an area
 * and a list of layers, and the drawing test uses that same rectangle to find where the colours
 * must change.
 */
#include "skin/manager/layers/DrawProgressText.h"
#include "skin/manager/layers/SkinLayer.h"

#include "platform/win32/Gdi.h"
#include "tests/platform/win32/GdiFixture.h"
#include "tests/skin/manager/SkinLayerFixture.h"

#include <gtest/gtest.h>

using namespace quorix::test;

namespace {

// In the values used below, the numbers in brackets match the count of words or integers that
// follow.
const char* kAnchor = "quorix_skin/playlist/progress:anchor";
const char* kAlignment = "quorix_skin/playlist/progress:alignment";
const char* kOffset = "quorix_skin/playlist/progress:offset";

struct ProgressSkin {
    // The order matters: the images and the configuration must be in place before any layer is
    // loaded from them.
    ProgressSkin(const std::string& anchor, const std::string& alignment, const std::string& offset)
    {
        WritePlaylistLayerImages(BorderMapRects());
        SkinConfigText text = PlaylistLayerConfig("disabled", "disabled", "enabled");
        text.Set(kAnchor, anchor).Set(kAlignment, alignment).Set(kOffset, offset);
        UseSkinConfig(manager, text);
        // These come before the progress layer because its anchor may name one of them, and a
        // layer not in use makes its load fail.
        for (int id = 0; id < 3; ++id)  // the overlay layers stay unloaded
            manager.LoadLayer(id, false, SkinFolder().string().c_str(), errors);
        loaded = manager.LoadPlaylistProgressLayer(errors);
    }

    CSkinMgr manager;
    CStringArray errors;
    bool loaded = false;
};

}  // namespace

TEST(PlaylistProgressLayer, FaultyAnchorsFailTheLoadWithTheirLine)
{
    struct Case {
        std::string anchor;
        std::string alignment;
        std::string line;
    };
    // The first anchor has a valid name but its layer is not loaded, which gets a message of its
    // own. The others hold a word that is not accepted in its place: the vertical middle is
    // written "center", not "middle".
    const Case cases[] = {
        {"[ident:1,1] background_overlay_decal", "[ident:2,2] left top",
         "Playlist.Progress.Layer - Anchorlayer not in use: overlay/decal"},
        {"[ident:1,1] foreground", "[ident:2,2] left top",
         "Playlist.Progress.Layer - Config contains invalid value: quorix_skin/playlist/progress:anchor"},
        {"[ident:3,3] background left middle", "[ident:2,2] left top",
         "Playlist.Progress.Layer - Config contains invalid value: quorix_skin/playlist/progress:anchor"},
        {"[ident:1,1] background", "[ident:2,2] left up",
         "Playlist.Progress.Layer - Config contains invalid value: quorix_skin/playlist/progress:alignment"},
    };
    for (const Case& c : cases) {
        ProgressSkin skin(c.anchor, c.alignment, "[int:2,2] 0 0");
        EXPECT_FALSE(skin.loaded) << c.line;
        // Comparing the whole list also shows that the disabled overlay layers add no errors of
        // their own.
        EXPECT_EQ(Lines(skin.errors), std::vector<std::string>{c.line});
    }
}

TEST(PlaylistProgressLayer, TextSitsAtTheAnchorPointOnItsSide)
{
    DibCanvas canvas(200, 100);
    const CString text = "Loading";
    SIZE extent{};
    // Measured on the same device context that is passed on below, so the expected positions
    // follow its font, whatever that is.
    GetTextExtentPoint32A(canvas.dc(), text.GetString(), text.GetLength(), &extent);
    const RECT area{10, 10, 190, 90};

    // One word: the anchor stays in the middle of the area.
    ProgressSkin centred("[ident:1,1] Background", "[ident:2,2] center center", "[int:2,2] 3 -4");
    ASSERT_TRUE(centred.loaded);
    // The background anchor is the area itself, so no layers are needed. Its centre is (100, 50)
    // and the offset moves that to (103, 46). A text of 40 x 16 would then start at (83, 38).
    RECT rect = GetProgressTextRect(centred.manager, canvas.dc(), area, nullptr, 0, text);
    EXPECT_EQ(rect.left, 100 + 3 - extent.cx / 2);
    EXPECT_EQ(rect.top, 50 - 4 - extent.cy / 2);

    // The built-in placement: above and left of the decal's bottom-right corner.
    ProgressSkin builtIn("[ident:3,3] background_underlay_decal right bottom", "[ident:2,2] left top",
                         "[int:2,2] 0 -40");
    ASSERT_TRUE(builtIn.loaded);
    SkinLayer decal;
    // The anchor refers to this layer's image rectangle, so the layer must be created for the same
    // area and passed in the list.
    SkinLayer_Create(builtIn.manager, 2, area.left, area.top, area.right, area.bottom, decal);
    SkinLayer* layers[] = {&decal};
    rect = GetProgressTextRect(builtIn.manager, canvas.dc(), area, layers, 1, text);
    // One half moves the text's centre left of the corner, the other leads from the centre to the
    // left edge. Each half is rounded down by itself: a width of 41 gives 20 + 20, not 41.
    EXPECT_EQ(rect.left, decal.imageRect.right - extent.cx / 2 - extent.cx / 2);
    EXPECT_EQ(rect.top, decal.imageRect.bottom - 40 - extent.cy / 2 - extent.cy / 2);

    ProgressSkin leftMiddle("[ident:3,3] background left center", "[ident:2,2] right center", "[int:2,2] 0 0");
    rect = GetProgressTextRect(leftMiddle.manager, canvas.dc(), area, nullptr, 0, text);
    // Aligned to the right of the anchor, the centre moves half a width right, so the two halves
    // cancel and the text starts at the area's left edge.
    EXPECT_EQ(rect.left, 10 + extent.cx / 2 - extent.cx / 2);
    EXPECT_EQ(rect.top, 50 - extent.cy / 2);
}

TEST(PlaylistProgressLayer, TextIsSplitAtThePercentageInTwoColours)
{
    ProgressSkin skin("[ident:1,1] background", "[ident:2,2] center center", "[int:2,2] 0 0");
    const COLORREF done = RGB(255, 0, 0);
    const COLORREF remaining = RGB(0, 255, 0);
    // A long row of wide letters, so that both sides of the split hold enough solid pixels to
    // count.
    const CString text = "MMMMMMMMMM";
    for (float percent : {0.0f, 50.0f, 100.0f}) {
        DibCanvas canvas(200, 60);
        canvas.Fill(RGB(255, 255, 255));
        SetBkMode(canvas.dc(), TRANSPARENT);
        const RECT rect = GetProgressTextRect(skin.manager, canvas.dc(), RECT{0, 0, 200, 60}, nullptr, 0, text);
        DrawProgressText(skin.manager, canvas.dc(), 0, 0, 200, 60, nullptr, 0, text, percent, done, remaining);
        // An empty clip stack shows that the drawing has popped whatever it pushed.
        EXPECT_EQ(skin.manager.PopClipRgn(canvas.dc()), nullptr);
        // Cut down to a whole pixel: a text 121 wide at 50 percent splits 60 pixels from its left
        // edge.
        const int split = rect.left + static_cast<int>(static_cast<float>(rect.right - rect.left) * percent * 0.01f);
        int doneLeft = 0, doneRight = 0, remainingLeft = 0, remainingRight = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                const COLORREF c = canvas.Color(x, y);
                // Only exact colours count, so pixels blended at the letters' edges are ignored.
                if (c == done)
                    (x < split ? doneLeft : doneRight)++;
                if (c == remaining)
                    (x < split ? remainingLeft : remainingRight)++;
            }
        }
        EXPECT_EQ(doneRight, 0) << percent;
        EXPECT_EQ(remainingLeft, 0) << percent;
        // At 0 percent the split lies on the left edge and nothing may have the first colour. At
        // 100 it lies on the right edge and nothing may have the second.
        EXPECT_EQ(doneLeft > 0, percent > 0) << percent;
        EXPECT_EQ(remainingRight > 0, percent < 100) << percent;
    }
}
