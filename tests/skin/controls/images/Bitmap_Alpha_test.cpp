/*
 * Exercises the 32-bit bitmap with premultiplied alpha: creation, conversion from images,
 * blending, comparison, painting into the alpha channel and PNG output. Two helpers reach the
 * pixels in stored order, where row 0 is the bottom one, while drawing through a DC counts rows
 * from the top. Pixel values are listed as blue, green, red, alpha. Blending depends on optional
 * entry points that are shared state, so the draw test sets them up for each case and frees them
 * afterwards.
 */
#include "skin/controls/images/Bitmap_Alpha.h"

#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

using quorix::test::DibCanvas;

namespace {

using Bgra = std::array<int, 4>;

Bgra PixelAt(const CBitmap_Alpha& bitmap, int storedX, int storedY)
{
    // Four bytes per pixel keep each row aligned without padding, so the width alone gives the row
    // offset. Coordinates are not checked; callers stay inside the bitmap.
    const BYTE* p = bitmap.GetBits() + (bitmap.GetWidth() * storedY + storedX) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void SetPixelAt(CBitmap_Alpha& bitmap, int storedX, int storedY, Bgra v)
{
    BYTE* p = bitmap.GetBits() + (bitmap.GetWidth() * storedY + storedX) * 4;
    for (int c = 0; c < 4; ++c)
        p[c] = static_cast<BYTE>(v[static_cast<size_t>(c)]);
}

}  // namespace

TEST(BitmapAlpha, CreateRefusesEmptySizesAndStartsTransparent)
{
    CBitmap_Alpha bitmap;
    EXPECT_EQ(bitmap.GetKind(), 4);
    // A width of 0 leaves the object uncreated, and the name passed in is not taken over either.
    bitmap.Create(0, 5, "none");
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_EQ(bitmap.GetName(), "[Unknown]");
    bitmap.Create(3, 2, "text");
    ASSERT_TRUE(bitmap.IsCreated());
    EXPECT_EQ(PixelAt(bitmap, 2, 1), (Bgra{0, 0, 0, 0}));
}

TEST(BitmapAlpha, AlphaFillAndPremultiplication)
{
    CBitmap_Alpha bitmap;
    bitmap.Create(2, 1, "a");
    SetPixelAt(bitmap, 0, 0, {255, 128, 1, 128});
    SetPixelAt(bitmap, 1, 0, {200, 100, 50, 255});
    bitmap.PremultiplyAlpha();
    // Each colour becomes colour * alpha / 255, rounded down: 255 gives 128, 128 gives 64 (from
    // 64.25) and 1 gives 0. At alpha 255 nothing changes.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bgra{128, 64, 0, 128}));
    EXPECT_EQ(PixelAt(bitmap, 1, 0), (Bgra{200, 100, 50, 255}));
    // Only the low byte counts: 256 writes alpha 0 and -1 writes 255. The colours are not
    // multiplied again.
    bitmap.FillAlpha(256);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bgra{128, 64, 0, 0}));
    bitmap.FillAlpha(-1);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), (Bgra{200, 100, 50, 255}));
}

TEST(BitmapAlpha, CreateFromCxImagePremultipliesOnlyImagesWithAlpha)
{
    CxImage image;
    ASSERT_TRUE(image.Create(2, 1, 24));
    image.SetPixelColor(1, 0, RGBQUAD{255, 100, 10, 0});
    CBitmap_Alpha opaque;
    opaque.CreateFromCxImage(&image, "no alpha");
    ASSERT_TRUE(opaque.IsCreated());
    // Without an alpha channel the bitmap is created but its pixels stay zero; the image's colour
    // does not arrive.
    EXPECT_EQ(PixelAt(opaque, 1, 0), (Bgra{0, 0, 0, 0}));

    ASSERT_TRUE(image.AlphaCreate());
    *image.AlphaGetPointer(1, 0) = 51;
    CBitmap_Alpha blended;
    blended.CreateFromCxImage(&image, "alpha");
    // At alpha 51, a fifth of 255, the colours 255, 100, 10 become 51, 20, 2. The pixel whose
    // alpha was not touched has 255 from AlphaCreate.
    EXPECT_EQ(PixelAt(blended, 1, 0), (Bgra{51, 20, 2, 51}));
    EXPECT_EQ(PixelAt(blended, 0, 0), (Bgra{0, 0, 0, 255}));

    CBitmap_Alpha none;
    none.CreateFromCxImage(nullptr, "null");
    EXPECT_FALSE(none.IsCreated());
}

TEST(BitmapAlpha, DrawBlendsOrCopiesWithoutAlphaBlend)
{
    // Half-transparent black over white lands on 127, at constant alpha 128 on 191;
    // without AlphaBlend the colours are copied as they are.
    CBitmap_Alpha bitmap;
    bitmap.Create(2, 1, "overlay");
    SetPixelAt(bitmap, 0, 0, {0, 0, 0, 128});
    SetPixelAt(bitmap, 1, 0, {40, 30, 20, 255});
    struct Case {
        const char* name;
        bool alphaBlend;
        int constant;
        COLORREF first, second;
    };
    // The constant is cut to its low byte, so 128 + 0x100 acts as 128. It halves the pixel's alpha
    // of 128 to 64, which leaves 255 - 64 = 191 of the white. For the second pixel, red 20 becomes
    // 10 and 127 of the white is added: 137.
    const Case cases[] = {
        {"per-pixel alpha", true, 255, RGB(127, 127, 127), RGB(20, 30, 40)},
        {"constant alpha", true, 128 + 0x100, RGB(191, 191, 191), RGB(137, 142, 147)},
        {"no AlphaBlend", false, 255, RGB(0, 0, 0), RGB(20, 30, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.alphaBlend)
            LoadOptionalEntryPoints();
        DibCanvas canvas(4, 1);
        canvas.Fill(RGB(255, 255, 255));
        // Drawn at x = 1, so the first and last canvas pixels stay white and would show any spill.
        bitmap.Draw(canvas.dc(), 1, 0, nullptr, c.constant);
        FreeOptionalEntryPoints();
        EXPECT_EQ(canvas.Color(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(canvas.Color(1, 0), c.first);
        EXPECT_EQ(canvas.Color(2, 0), c.second);
        EXPECT_EQ(canvas.Color(3, 0), RGB(255, 255, 255));
    }
}

TEST(BitmapAlpha, IsEqualComparesEveryByteOfUnlockedBitmaps)
{
    CBitmap_Alpha a, b;
    a.Create(2, 2, "a");
    b.Create(2, 2, "b");
    // Names play no part: "a" and "b" count as equal while their bytes match.
    EXPECT_TRUE(a.IsEqual(b));
    SetPixelAt(b, 1, 1, {0, 0, 0, 1});
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(b.IsEqual(b));
    HDC dc = b.GetDC("locked");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(b.GetDC("again"), nullptr);
    // While its DC is handed out a bitmap equals nothing, not even itself.
    EXPECT_FALSE(b.IsEqual(b));
    EXPECT_NE(b.ReleaseDC(dc), nullptr);
    // The first release unlocked the bitmap, so a second one with the same handle is refused.
    EXPECT_EQ(b.ReleaseDC(dc), nullptr);
    CBitmap_Alpha c;
    c.Create(2, 3, "c");
    EXPECT_FALSE(a.IsEqual(c));
    CBitmap_Alpha none;
    EXPECT_FALSE(none.IsEqual(none));
}

TEST(BitmapAlpha, EditAlphaPaintsTheAlphaChannelOnly)
{
    CBitmap_Alpha bitmap;
    bitmap.Create(3, 2, "edit");
    SetPixelAt(bitmap, 0, 0, {10, 20, 30, 200});
    ASSERT_NE(bitmap.BeginEditAlpha("nothing"), nullptr);
    EXPECT_EQ(bitmap.BeginEditAlpha("twice"), nullptr);
    bitmap.EndEditAlpha();
    // An edit replaces the alpha channel instead of adding to it: nothing was painted, so the old
    // 200 becomes 0 while the colours stay.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bgra{10, 20, 30, 0}));

    HDC dc = bitmap.BeginEditAlpha("text");
    ASSERT_NE(dc, nullptr);
    // The grey level painted becomes the alpha value. The DC's row 0 is the top one, which is
    // stored row 1.
    FillSolidRectXYWH(dc, 1, 0, 2, 1, RGB(128, 128, 128));  // the top row, x 1..2
    bitmap.EndEditAlpha();
    EXPECT_EQ(PixelAt(bitmap, 0, 1), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(bitmap, 1, 1), (Bgra{0, 0, 0, 128}));
    EXPECT_EQ(PixelAt(bitmap, 2, 1), (Bgra{0, 0, 0, 128}));
    EXPECT_EQ(PixelAt(bitmap, 1, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_NE(bitmap.GetDC("free again"), nullptr);
}

TEST(BitmapAlpha, DumpToPngKeepsColoursAndAlpha)
{
    CBitmap_Alpha bitmap;
    bitmap.Create(2, 1, "dump");
    SetPixelAt(bitmap, 0, 0, {10, 20, 30, 40});
    SetPixelAt(bitmap, 1, 0, {50, 60, 70, 255});
    // The environment variable must be set before this runs, because a path cannot be built from a
    // null pointer.
    const std::filesystem::path home = getenv("QUORIX_HOME");
    struct Case {
        const char* given;
        const char* written;
    };
    // ".png" is appended unless the name already ends in it in either case; another extension is
    // kept, so "other.bmp" becomes "other.bmp.png".
    for (const Case& c : {Case{"plain", "plain.png"}, Case{"upper.PNG", "upper.PNG"}, Case{"other.bmp", "other.bmp.png"}}) {
        SCOPED_TRACE(c.given);
        ASSERT_TRUE(bitmap.DumpToPng((home / c.given).c_str()));
        CxImage image;
        ASSERT_TRUE(image.Load((home / c.written).c_str()));
        ASSERT_TRUE(image.AlphaIsValid());
        const RGBQUAD first = image.GetPixelColor(0, 0, true);
        // The colours return exactly as stored: 10, 20, 30 at alpha 40 is not divided by the alpha
        // on the way out.
        EXPECT_EQ((Bgra{first.rgbBlue, first.rgbGreen, first.rgbRed, first.rgbReserved}), (Bgra{10, 20, 30, 40}));
        const RGBQUAD second = image.GetPixelColor(1, 0, true);
        EXPECT_EQ((Bgra{second.rgbBlue, second.rgbGreen, second.rgbRed, second.rgbReserved}), (Bgra{50, 60, 70, 255}));
    }
    CBitmap_Alpha none;
    EXPECT_FALSE(none.DumpToPng((home / "none").c_str()));
}
