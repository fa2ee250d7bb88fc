#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/gdi/GdiResource.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>

using quorix::test::DibCanvas;

namespace {

TEST(GdiIcon, IconResourcesDrawWithTheirTransparency)
{
    // A 32 x 32 icon: opaque red left half, half-transparent green right half.
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, x < 16 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 128));
    static QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "ICO"));
    quorix::gdi::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(457), ico.constData(), static_cast<DWORD>(ico.size()));
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(457));
    ASSERT_NE(icon, nullptr);

    DibCanvas canvas(40, 40);
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Color(5, 5), RGB(255, 0, 0));
    EXPECT_NEAR(GetGValue(canvas.Color(30, 5)), 128, 2);
    EXPECT_EQ(canvas.Color(37, 5), RGB(0, 0, 0)) << "outside the icon";

    // Disabled drawing keeps the shape and loses the colour.
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
                          DST_ICON | DSS_DISABLED));
    const COLORREF disabled = canvas.Color(5, 5);
    EXPECT_EQ(GetRValue(disabled), GetGValue(disabled));
    EXPECT_GT(GetRValue(disabled), 0);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(458)), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_WARNING), nullptr);
}

TEST(GdiIcon, IconsFromAColourAndAMaskBitmap)
{
    DibCanvas colour(2, 1);
    colour.Put(0, 0, RGB(10, 20, 30));
    colour.Put(1, 0, RGB(40, 50, 60));
    const BYTE maskBits[2] = {0x40, 0x00};  // the second pixel is transparent
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    ICONINFO info{TRUE, 0, 0, mask, colour.bitmap()};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DibCanvas canvas(2, 1);
    canvas.Fill(RGB(1, 1, 1));
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.Color(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(canvas.Color(1, 0), RGB(1, 1, 1));
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP bm{};
    GetObject(back.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    DeleteObject(mask);
    DestroyIcon(icon);
}

}  // namespace
