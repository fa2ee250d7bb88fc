#include "skin/controls/images/Bitmap_8bit.h"

#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

using quorix::test::DibCanvas;

TEST(Bitmap8bit, WidthIsRoundedUpToTheStride)
{
    CBitmap_8bit bitmap;
    EXPECT_EQ(bitmap.GetKind(), 1);
    bitmap.Create(5, 3, "levels");
    ASSERT_TRUE(bitmap.IsCreated());
    EXPECT_EQ(bitmap.GetWidth(), 8);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    EXPECT_EQ(bitmap.GetName(), "levels");
    for (int i = 0; i < 8 * 3; ++i)
        EXPECT_EQ(bitmap.GetBits()[i], 0);
    EXPECT_EQ(bitmap.GetPalette()[77].rgbRed, 77);
    EXPECT_EQ(bitmap.GetPalette()[77].rgbBlue, 77);
    bitmap.Release();
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_EQ(bitmap.GetName(), "[Unknown]");
}

TEST(Bitmap8bit, DrawsLevelsThroughThePalette)
{
    CBitmap_8bit bitmap;
    bitmap.Create(4, 2, "levels");
    // Stored rows are bottom-up: the first stored row is the lower one.
    bitmap.GetBits()[0] = 10;  // (0, 1)
    bitmap.GetBits()[4 + 3] = 90;  // (3, 0)
    DibCanvas canvas(6, 3);
    canvas.Fill(RGB(1, 2, 3));
    bitmap.Draw(canvas.dc(), 1, 1, nullptr);
    EXPECT_EQ(canvas.Color(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(canvas.Color(1, 2), RGB(10, 10, 10));
    EXPECT_EQ(canvas.Color(4, 1), RGB(90, 90, 90));
    EXPECT_EQ(canvas.Color(2, 1), RGB(0, 0, 0));

    // A rewritten palette entry shows at the next draw; a source part from (3, 0).
    bitmap.GetPalette()[90] = RGBQUAD{0, 0, 255, 0};
    const RECT source{3, 0, 4, 1};
    bitmap.Draw(canvas.dc(), 0, 0, &source);
    EXPECT_EQ(canvas.Color(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Color(1, 0), RGB(1, 2, 3));

    // Empty source, a target outside the clip box, and no bitmap draw nothing.
    canvas.Fill(RGB(1, 2, 3));
    const RECT outside{-9, 0, -1, 2};
    bitmap.Draw(canvas.dc(), 0, 0, &outside);
    bitmap.Draw(canvas.dc(), 6, 0, nullptr);
    CBitmap_8bit empty;
    empty.Draw(canvas.dc(), 0, 0, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(canvas.Color(x, y), RGB(1, 2, 3));
}
