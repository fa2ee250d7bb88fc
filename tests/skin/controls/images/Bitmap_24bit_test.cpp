/*
 * Exercises the 24-bit pixel buffer: its storage layout, DC locking, clipped, keyed and masked
 * drawing, the search for an unused colour, the maximum filter, and moving or copying pixels. The
 * drawing tests mostly fill the source with a pattern whose colour encodes the position, and the
 * target with a fixed background. Each target pixel then tells which source pixel it came from, or
 * that nothing touched it. The optional drawing entry points are state shared between tests, so
 * the masked test frees them after each draw.
 */
#include "skin/controls/images/SkinBitmapBuffer.h"

#include "platform/mfc/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

using quorix::test::DibCanvas;

namespace {

// Its blue of 3 never matches the pattern's 200, so an untouched pixel cannot pass for a copied
// one.
constexpr COLORREF kBackground = RGB(1, 2, 3);

// Pixel (x, y) of the test pattern: every pixel its own colour.
COLORREF Pattern(int x, int y) { return RGB(10 + x, 100 + y, 200); }

// Bytes are stored blue, green, red. Colours stay distinct while 10 + x and 100 + y fit a byte,
// that is up to 246 x 156 pixels; beyond that RGB wraps and positions repeat.
void FillPattern(CSkinBitmapBuffer& bitmap)
{
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            BYTE* p = bitmap.GetPixelPtr(x, y);
            const COLORREF c = Pattern(x, y);
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
}

struct PatternBitmap {
    explicit PatternBitmap(int width = 20, int height = 20)
    {
        bitmap.CreateBlank(width, height, "pattern");
        FillPattern(bitmap);
    }
    CSkinBitmapBuffer bitmap;
};

// Where the target pixel came from: the pattern position, or none (background).
void ExpectDrawn(const DibCanvas& canvas, int width, int height, int dx, int dy, const RECT& drawn)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom;
            const COLORREF expected = inside ? Pattern(x + dx, y + dy) : kBackground;
            // A fatal assertion returns from this helper alone: the scan ends at the first wrong
            // pixel, and a caller that loops goes on with its next case.
            ASSERT_EQ(canvas.Color(x, y), expected) << "at " << x << "," << y;
        }
}

}  // namespace

TEST(Bitmap24bit, RowsAreStoredBottomUpWithPaddedStride)
{
    CSkinBitmapBuffer bitmap;
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_EQ(bitmap.GetKind(), 2);
    EXPECT_EQ(bitmap.GetName(), "[Unknown]");
    bitmap.CreateBlank(3, 2, "buffer");
    ASSERT_TRUE(bitmap.IsCreated());
    // 3 pixels take 9 bytes, rounded up to the next multiple of 4.
    EXPECT_EQ(bitmap.GetStride(), 12);
    EXPECT_EQ(bitmap.GetName(), "buffer");
    // (0, 0) is the first pixel of the last stored row.
    BYTE* last = bitmap.GetPixelPtr(0, 1);
    // Row 1 is stored first, so row 0 begins one stride of 12 bytes later; x = 2 adds 2 * 3 bytes.
    EXPECT_EQ(bitmap.GetPixelPtr(0, 0), last + 12);
    EXPECT_EQ(bitmap.GetPixelPtr(2, 0), last + 12 + 6);
    // Coordinates outside the bitmap give null instead of an address in the row padding or a
    // neighbouring row.
    EXPECT_EQ(bitmap.GetPixelPtr(3, 0), nullptr);
    EXPECT_EQ(bitmap.GetPixelPtr(0, -1), nullptr);
    EXPECT_EQ(bitmap.GetPixelPtr(0, 2), nullptr);
    BYTE bgr[3] = {9, 9, 9};
    EXPECT_TRUE(bitmap.GetPixel(1, 1, bgr));
    // The OR is zero only if all three bytes are, so a blank bitmap is black.
    EXPECT_EQ(bgr[0] | bgr[1] | bgr[2], 0);
    EXPECT_FALSE(bitmap.GetPixel(-1, 0, bgr));

    // Release resets the size and the name, but the origin tag belongs to the object and survives.
    bitmap.SetOriginTag("Header");
    bitmap.Release();
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetName(), "[Unknown]");
    EXPECT_EQ(bitmap.GetOriginTag(), "Header");
}

TEST(Bitmap24bit, ASecondLockIsRefusedButReplacesTheUserText)
{
    PatternBitmap p;
    HDC dc = p.bitmap.GetDC("first");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 3, 4), Pattern(3, 4));
    // The refused call still records its text, which is why the release below marks "second" and
    // not "first".
    EXPECT_EQ(p.bitmap.GetDC("second"), nullptr);
    EXPECT_EQ(p.bitmap.GetUserText(), "second");
    p.bitmap.ReleaseDC(dc);
    EXPECT_EQ(p.bitmap.GetUserText(), "second [RELEASED]");
    // Unlocked again: the DC is kept and handed out anew.
    EXPECT_EQ(p.bitmap.GetDC("third"), dc);
    p.bitmap.ReleaseDC(dc);

    CSkinBitmapBuffer empty;
    EXPECT_EQ(empty.GetDC("x"), nullptr);
    // Releasing nothing leaves the user text without the [RELEASED] suffix.
    empty.ReleaseDC(nullptr);
    EXPECT_EQ(empty.GetUserText(), "x");
}

TEST(Bitmap24bit, OpaqueDrawKeepsTheSourceInsideBitmapAndClipBox)
{
    struct Case {
        const char* name;
        int x, y;
        bool withSource;
        RECT source;
        RECT drawn;  // in the 30 x 30 target
        int dx, dy;  // pattern position = target position + (dx, dy)
    };
    // A source part is cut to the 20 x 20 bitmap without shifting what remains. {15, 0, 40, 2}
    // keeps columns 15 to 19, five in all. {-2, 0, 3, 2} drawn at x = 10 loses two columns, so its
    // column 0 lands at 12, and dx = -12 maps target 12 back to it. Parts that are inverted or
    // begin at the width draw nothing.
    const Case cases[] = {
        {"whole bitmap at the origin", 0, 0, false, {}, {0, 0, 20, 20}, 0, 0},
        {"left and top cut by the clip box", -5, -5, false, {}, {0, 0, 15, 15}, 5, 5},
        {"source part", 4, 6, true, {2, 3, 7, 5}, {4, 6, 9, 8}, -2, -3},
        {"source wider than the bitmap", 0, 0, true, {15, 0, 40, 2}, {0, 0, 5, 2}, 15, 0},
        {"negative source left stays put", 10, 10, true, {-2, 0, 3, 2}, {12, 10, 15, 12}, -12, -10},
        {"negative source top stays put", 10, 10, true, {0, -3, 2, 1}, {10, 13, 12, 14}, -10, -13},
        {"source left at the width", 0, 0, true, {20, 0, 25, 5}, {0, 0, 0, 0}, 0, 0},
        {"inverted source", 0, 0, true, {5, 5, 2, 2}, {0, 0, 0, 0}, 0, 0},
        {"right of the target", 40, 0, false, {}, {0, 0, 0, 0}, 0, 0},
    };
    PatternBitmap p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(30, 30);
        canvas.Fill(kBackground);
        p.bitmap.Draw(canvas.dc(), c.x, c.y, c.withSource ? &c.source : nullptr);
        ExpectDrawn(canvas, 30, 30, c.dx, c.dy, c.drawn);
    }
}

TEST(Bitmap24bit, DrawHonoursTheTargetsClipBox)
{
    PatternBitmap p;
    DibCanvas canvas(30, 30);
    canvas.Fill(kBackground);
    HRGN clip = CreateRectRgn(8, 5, 12, 9);
    SelectClipRgn(canvas.dc(), clip);
    p.bitmap.Draw(canvas.dc(), 2, 1, nullptr);
    // The clip box leaves the bitmap's position alone: drawn at (2, 1), target pixel (8, 5) shows
    // pattern pixel (6, 4).
    ExpectDrawn(canvas, 30, 30, -2, -1, RECT{8, 5, 12, 9});
    DeleteObject(clip);
}

TEST(Bitmap24bit, KeyColourPixelsLeaveTheTarget)
{
    CSkinBitmapBuffer bitmap;
    bitmap.CreateBlank(4, 1, "keyed");
    bitmap.EditPixel_Fill(RGB(255, 0, 255));
    BYTE* p = bitmap.GetPixelPtr(1, 0);
    // The one pixel without the key colour; drawn at x = 1 it lands on target pixel 2, while its
    // three neighbours let the background through.
    p[0] = 30, p[1] = 20, p[2] = 10;
    ASSERT_TRUE(bitmap.SetTransparentColor(RGB(255, 0, 255)));
    DibCanvas canvas(6, 1);
    canvas.Fill(kBackground);
    bitmap.Draw(canvas.dc(), 1, 0, nullptr);
    EXPECT_EQ(canvas.Color(0, 0), kBackground);
    EXPECT_EQ(canvas.Color(1, 0), kBackground);
    EXPECT_EQ(canvas.Color(2, 0), RGB(10, 20, 30));
    EXPECT_EQ(canvas.Color(3, 0), kBackground);
    EXPECT_EQ(canvas.Color(4, 0), kBackground);
}

TEST(Bitmap24bit, MaskedDrawCopiesWhereTheMaskBitIsSet)
{
    // Mask bits set on the diagonal of a 4 x 4 source, drawn from source (1, 1).
    PatternBitmap p(4, 4);
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(4, 4, 1, 1, nullptr));
    HDC maskDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(maskDC, mask);
    // CreateBitmap without initial bits leaves the contents undefined, so the mask is cleared
    // before the diagonal is set.
    PatBlt(maskDC, 0, 0, 4, 4, BLACKNESS);
    for (int i = 0; i < 4; ++i)
        SetPixel(maskDC, i, i, RGB(255, 255, 255));
    // A bitmap can be selected into one DC at a time, so the mask is taken out here before the
    // buffer draws with it.
    SelectObject(maskDC, old);
    DeleteDC(maskDC);
    p.bitmap.SetMask(&mask);
    // With an explicit mask in place a key colour is refused, and the stored one stays invalid.
    EXPECT_FALSE(p.bitmap.SetTransparentColor(RGB(0, 0, 0)));
    EXPECT_EQ(p.bitmap.GetTransparentColor(), CLR_INVALID);

    // Both routes must give the same picture. The order counts: the second pass expects MaskBlt to
    // be unavailable, which holds because the first pass frees the entry points after drawing.
    for (const bool withMaskBlt : {true, false}) {
        SCOPED_TRACE(withMaskBlt ? "MaskBlt" : "plain blits");
        if (withMaskBlt)
            LoadOptionalEntryPoints();
        ASSERT_EQ(IsMaskBltAvailable(), withMaskBlt);
        DibCanvas canvas(5, 5);
        canvas.Fill(kBackground);
        const RECT source{1, 1, 4, 4};
        p.bitmap.Draw(canvas.dc(), 2, 2, &source);
        FreeOptionalEntryPoints();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                // Source (1, 1) goes to target (2, 2), a shift of one on both axes, so the mask's
                // diagonal stays on the target's diagonal. Source (0, 0) lies outside the part,
                // hence x >= 2.
                const bool copied = x == y && x >= 2;
                EXPECT_EQ(canvas.Color(x, y), copied ? Pattern(x - 1, y - 1) : kBackground) << x << "," << y;
            }
    }
}

TEST(Bitmap24bit, DrawingNothingCreatedLeavesTheTarget)
{
    CSkinBitmapBuffer bitmap;
    DibCanvas canvas(2, 2);
    canvas.Fill(kBackground);
    bitmap.Draw(canvas.dc(), 0, 0, nullptr);
    EXPECT_EQ(canvas.Color(0, 0), kBackground);
}

TEST(Bitmap24bit, FindUnusedColorTriesRedFirstAndNever255)
{
    COLORREF color = 0;
    CSkinBitmapBuffer black;
    black.CreateBlank(3, 3, "black");
    ASSERT_TRUE(black.FindUnusedColor(color));
    // Colour 0 is taken by the blank pixels, so the first free candidate is red 1; red is the low
    // byte of a COLORREF.
    EXPECT_EQ(color, 0x000001u);

    // Red 0..254 taken at green and blue 0: red 255 is skipped, green moves on.
    CSkinBitmapBuffer reds;
    reds.CreateBlank(255, 1, "reds");
    for (int x = 0; x < 255; ++x)
        reds.GetPixelPtr(x, 0)[2] = static_cast<BYTE>(x);
    ASSERT_TRUE(reds.FindUnusedColor(color));
    EXPECT_EQ(color, RGB(0, 1, 0));
}

TEST(Bitmap24bit, FindUnusedColorFailsWhenEveryCandidateIsTaken)
{
    CSkinBitmapBuffer all;
    // One pixel for each candidate: 65025 columns times 255 rows, about 16.6 million pixels or 50
    // MB. Column green * 255 + red and row blue give each combination its own place.
    all.CreateBlank(255 * 255, 255, "all");
    for (int blue = 0; blue < 255; ++blue)
        for (int green = 0; green < 255; ++green)
            for (int red = 0; red < 255; ++red) {
                BYTE* p = all.GetPixelPtr(green * 255 + red, blue);
                p[0] = static_cast<BYTE>(blue), p[1] = static_cast<BYTE>(green), p[2] = static_cast<BYTE>(red);
            }
    COLORREF color = 0x123456;
    EXPECT_FALSE(all.FindUnusedColor(color));
    // On failure the caller's variable keeps its old value.
    EXPECT_EQ(color, 0x123456u);
}

TEST(Bitmap24bit, MaxFilterSpreadsEachChannelsMaximum)
{
    // Two lit pixels in a 6 x 5 bitmap: one red-heavy, one blue-heavy, windows overlapping.
    const auto make = [](CSkinBitmapBuffer& b) {
        b.CreateBlank(6, 5, "text");
        BYTE* p = b.GetPixelPtr(1, 1);
        p[0] = 5, p[1] = 50, p[2] = 200;
        p = b.GetPixelPtr(3, 2);
        p[0] = 100, p[1] = 10, p[2] = 20;
    };
    // Computes the result independently of the filter. Outside the area a pixel keeps its own
    // value; inside, each channel is the maximum over the lit pixels at most one step away that
    // lie in the area themselves. Over the whole bitmap (2, 2) touches both and becomes 100, 50,
    // 200. With the area starting at x = 2, pixel (2, 1) ignores (1, 1) and gets 100, 10, 20.
    const auto expected = [](int x, int y, const RECT& area) {
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom)
            return std::array<int, 3>{(x == 1 && y == 1) ? 5 : (x == 3 && y == 2) ? 100 : 0,
                                      (x == 1 && y == 1) ? 50 : (x == 3 && y == 2) ? 10 : 0,
                                      (x == 1 && y == 1) ? 200 : (x == 3 && y == 2) ? 20 : 0};
        const auto near = [&](int px, int py) {
            return std::abs(x - px) <= 1 && std::abs(y - py) <= 1 && px >= area.left && px < area.right &&
                   py >= area.top && py < area.bottom;
        };
        std::array<int, 3> m{0, 0, 0};
        if (near(1, 1))
            m = {std::max(m[0], 5), std::max(m[1], 50), std::max(m[2], 200)};
        if (near(3, 2))
            m = {std::max(m[0], 100), std::max(m[1], 10), std::max(m[2], 20)};
        return m;
    };
    struct Case {
        const char* name;
        int size;
        bool withRect;
        RECT rect;
        RECT area;
    };
    // {2, -4, 40, 3} is clamped to {2, 0, 6, 3}, since the bitmap is 6 x 5.
    const Case cases[] = {
        {"size 3", 3, false, {}, {0, 0, 6, 5}},
        {"size 2 acts as 3", 2, false, {}, {0, 0, 6, 5}},
        {"rectangle clamped to the bitmap, pixels outside kept", 3, true, {2, -4, 40, 3}, {2, 0, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinBitmapBuffer b;
        make(b);
        b.SetOriginTag("Header");
        b.MaxFilter(c.size, c.withRect ? &c.rect : nullptr);
        ASSERT_TRUE(b.IsCreated());
        EXPECT_EQ(b.GetName(), "text");
        EXPECT_EQ(b.GetOriginTag(), "Header");
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const BYTE* p = b.GetPixelPtr(x, y);
                const auto m = expected(x, y, c.area);
                // The outer parentheses keep the commas inside the array from splitting the
                // macro's arguments.
                EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), m) << x << "," << y;
            }
    }
    CSkinBitmapBuffer unchanged;
    make(unchanged);
    // A window of size 1 is the pixel itself, so (0, 0) stays black although its neighbour (1, 1)
    // is lit.
    unchanged.MaxFilter(1, nullptr);
    EXPECT_EQ(unchanged.GetPixelPtr(0, 0)[2], 0);
    EXPECT_EQ(unchanged.GetPixelPtr(1, 1)[2], 200);
}

TEST(Bitmap24bit, TakeOverMovesThePixelsAndEmptiesTheSource)
{
    PatternBitmap source;
    // Locking and releasing once makes the source create its memory DC, so there is one to hand
    // over.
    HDC dc = source.bitmap.GetDC("held");
    source.bitmap.ReleaseDC(dc);
    source.bitmap.SetOriginTag("Source");
    {
        CSkinBitmapBuffer receiver;
        receiver.SetOriginTag("Header");
        // Pixels, name and DC move to the receiver, but it keeps its own origin tag rather than
        // taking "Source".
        receiver.TakeOver(source.bitmap);
        EXPECT_FALSE(source.bitmap.IsCreated());
        EXPECT_EQ(source.bitmap.GetName(), "[Unknown]");
        EXPECT_EQ(source.bitmap.GetHBITMAP(), nullptr);
        ASSERT_TRUE(receiver.IsCreated());
        EXPECT_EQ(receiver.GetName(), "pattern");
        EXPECT_EQ(receiver.GetOriginTag(), "Header");
        // The memory DC moved along with the section.
        EXPECT_EQ(receiver.GetDC("again"), dc);
        EXPECT_EQ(GetPixel(dc, 7, 8), Pattern(7, 8));
        receiver.ReleaseDC(dc);
    }
    // The receiver has been destroyed by now; the emptied source can still be released and simply
    // offers no DC.
    source.bitmap.Release();
    EXPECT_EQ(source.bitmap.GetDC("x"), nullptr);
}

TEST(Bitmap24bit, CreateCopiesImagesOfEveryDepth)
{
    // A 2 x 2 image, 8 bits with a palette, and its 24-bit equivalent.
    CxImage indexed;
    ASSERT_TRUE(indexed.Create(2, 2, 8));
    // Index 200 is expected back as blue 200, so the image's palette has to map the index to that
    // level.
    indexed.SetPixelIndex(0, 1, 200);  // top left (the library counts rows from the bottom)
    CxImage colour;
    ASSERT_TRUE(colour.Create(2, 2, 24));
    // RGBQUAD lists blue, green, red, so byte 0 reads back as 30 and byte 2 as 10.
    colour.SetPixelColor(1, 0, RGBQUAD{30, 20, 10, 0});  // bottom right
    CSkinBitmapBuffer a, b;
    a.Create(indexed, "indexed");
    b.Create(colour, "colour");
    ASSERT_TRUE(a.IsCreated() && b.IsCreated());
    EXPECT_EQ(a.GetPixelPtr(0, 0)[0], 200);
    EXPECT_EQ(a.GetPixelPtr(1, 1)[0], 0);
    EXPECT_EQ(b.GetPixelPtr(1, 1)[2], 10);
    EXPECT_EQ(b.GetPixelPtr(1, 1)[0], 30);
    // The suffix shows that Create locks the bitmap under its own user text and unlocks it before
    // returning.
    EXPECT_EQ(b.GetUserText(), "CBitmap_24bit::Create() - CopyFromHBITMAP [RELEASED]");

    CSkinBitmapBuffer copy;
    copy.CreateFromHBITMAP(b.GetHBITMAP(), "copy");
    ASSERT_TRUE(copy.IsCreated());
    EXPECT_EQ(copy.GetPixelPtr(1, 1)[2], 10);
}
