#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/gdi/GdiResource.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

// The names of the image plug-ins loaded into the process by now.
std::vector<std::string> LoadedImagePlugins()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/imageformats/") != std::string::npos)
                static_cast<std::vector<std::string>*>(data)->push_back(name.substr(name.rfind('/') + 1));
            return 0;
        },
        &names);
    return names;
}

// A 2 x 2 icon of 32-bit pixels, made without Qt: Qt's writers load every
// image plug-in.
std::vector<uint8_t> TwoByTwoIcon()
{
    std::vector<uint8_t> ico;
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            ico.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(0, 2), put(1, 2), put(1, 2);                       // icon file, one picture
    put(2, 1), put(2, 1), put(0, 1), put(0, 1);            // 2 x 2, no palette
    put(1, 2), put(32, 2), put(40 + 16 + 8, 4), put(22, 4);  // planes, depth, size, offset
    put(40, 4), put(2, 4), put(4, 4), put(1, 2), put(32, 2), put(0, 4), put(16 + 8, 4);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int pixel = 0; pixel < 4; ++pixel)
        put(0xFF0000FFu, 4);  // opaque blue
    put(0, 4), put(0, 4);     // the mask: every pixel shown
    return ico;
}

TEST(GdiIcon, AnIconLoadsOnlyTheIconPlugin)
{
    if (!LoadedImagePlugins().empty())
        GTEST_SKIP() << "an earlier test in this process loaded the plug-ins";
    static const std::vector<uint8_t> ico = TwoByTwoIcon();
    quorix::gdi::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(459), ico.data(), static_cast<DWORD>(ico.size()));
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(459));
    ASSERT_NE(icon, nullptr);
    DibCanvas canvas(4, 4);
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Color(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(LoadedImagePlugins(), std::vector<std::string>{"libqico.so"});
    DestroyIcon(icon);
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
