/*
 * Checks that icons load from registered bytes, draw with their transparency, and can be built
 * from bitmaps. IconFile writes ICO bytes by hand from IconPicture values, and Shaded supplies
 * pictures whose channels differ from pixel to pixel. Those bytes go either through LoadIcon or
 * straight to ReadIconFile32, whose pixels are compared with Qt's reader and whose null result
 * marks a file it does not take. One test depends on process-wide state: it needs a process in
 * which no image plug-in is loaded yet, and skips itself otherwise.
 */
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/IconFile.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <link.h>

#include <algorithm>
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
    // Static, so that the registered pointer stays valid after the test returns.
    static QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "ICO"));
    quorix::gdi::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(457), ico.constData(), static_cast<DWORD>(ico.size()));
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(457));
    ASSERT_NE(icon, nullptr);

    DibCanvas canvas(40, 40);
    canvas.Fill(RGB(0, 0, 0));
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so it covers 4 to 35
    // both ways. Canvas column 5 is icon column 1 (red), column 30 is icon column 26 (green), and
    // 37 is past the edge.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Color(5, 5), RGB(255, 0, 0));
    // Green 255 at alpha 128 over black gives about 128; the tolerance of 2 allows for rounding in
    // the blend.
    EXPECT_NEAR(GetGValue(canvas.Color(30, 5)), 128, 2);
    EXPECT_EQ(canvas.Color(37, 5), RGB(0, 0, 0)) << "outside the icon";

    // Disabled drawing keeps the shape and loses the colour.
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
                          DST_ICON | DSS_DISABLED));
    // The pixel was pure red, so equal red and green show that the colour is gone, and a value
    // above 0 on the black canvas shows that something was drawn.
    const COLORREF disabled = canvas.Color(5, 5);
    EXPECT_EQ(GetRValue(disabled), GetGValue(disabled));
    EXPECT_GT(GetRValue(disabled), 0);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the handle's life, so a second one has to be refused.
    EXPECT_FALSE(DestroyIcon(icon));
    // Id 458 is not registered here and gives null, while a system icon id works with a null
    // instance and no registration.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(458)), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_WARNING), nullptr);
}

// The names of the image plug-ins loaded into the process by now.
std::vector<std::string> LoadedImagePlugins()
{
    std::vector<std::string> names;
    // The callback is passed as a plain function pointer and so cannot capture; the vector reaches
    // it through the data argument. Returning 0 continues the walk over the loaded objects, where
    // any other value would end it.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // Qt keeps these plug-ins in a directory named imageformats. The part after the last
            // slash is stored, as in libqico.so.
            if (name.find("/imageformats/") != std::string::npos)
                static_cast<std::vector<std::string>*>(data)->push_back(name.substr(name.rfind('/') + 1));
            return 0;
        },
        &names);
    return names;
}

// One picture of an icon file: its size and depth, and its pixels (ARGB,
// the top row first) for a 32-bit one.
struct IconPicture {
    int width;
    int height;
    int depth;
    // Row by row, so (x, y) is at y * width + x. Left empty, the picture is a plain opaque grey,
    // which suits cases where the content does not matter.
    std::vector<uint32_t> pixels;
};

// An icon file of DIB pictures, made without Qt: Qt's writers load every
// image plug-in.
std::vector<uint8_t> IconFile(const std::vector<IconPicture>& pictures)
{
    // The bytes are a 6-byte header, a 16-byte directory entry per picture, and then the pictures
    // in the same order. The offsets in the directory hold only while both loops below go through
    // the pictures in that order.
    std::vector<uint8_t> ico;
    // Lowest byte first, as the format stores numbers: put(0x1234, 2) appends 34, then 12. Higher
    // bytes that do not fit are dropped.
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            ico.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // Rounds a row up to whole 4-byte units: 2 pixels at 24 bits are 48 bits, (48 + 31) / 32 = 2
    // units, or 8 bytes.
    const auto rowBytes = [](int width, int depth) { return (width * depth + 31) / 32 * 4; };
    put(0, 2), put(1, 2), put(static_cast<uint32_t>(pictures.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (const IconPicture& p : pictures) {
        // Header, colour rows and one-bit mask rows. For 16 x 16 at 32 bits that is 40 + (64 + 4)
        // * 16 = 1128.
        const auto bytes = static_cast<uint32_t>(40 + (rowBytes(p.width, p.depth) + rowBytes(p.width, 1)) * p.height);
        put(static_cast<uint32_t>(p.width), 1), put(static_cast<uint32_t>(p.height), 1), put(0, 1), put(0, 1);
        put(1, 2), put(static_cast<uint32_t>(p.depth), 2), put(bytes, 4), put(offset, 4);
        offset += bytes;
    }
    for (const IconPicture& p : pictures) {
        // The height in the header is doubled because in an icon it counts the colour rows and the
        // mask rows together.
        put(40, 4), put(static_cast<uint32_t>(p.width), 4), put(static_cast<uint32_t>(2 * p.height), 4);
        put(1, 2), put(static_cast<uint32_t>(p.depth), 2), put(0, 4);
        put(static_cast<uint32_t>((rowBytes(p.width, p.depth) + rowBytes(p.width, 1)) * p.height), 4);
        put(0, 4), put(0, 4), put(0, 4), put(0, 4);
        // The rows from the bottom up, then the mask: every pixel shown.
        for (int y = p.height - 1; y >= 0; --y) {
            for (int x = 0; x < p.width; ++x) {
                // At 24 bits, put writes the three low bytes, blue, green and red, and so drops
                // the alpha.
                const uint32_t pixel = p.pixels.empty() ? 0xFF808080u : p.pixels[static_cast<size_t>(y * p.width + x)];
                put(pixel, p.depth / 8);
            }
            // Fills the row from its last pixel byte up to the padded length that the sizes above
            // were computed with.
            for (int pad = p.width * p.depth / 8; pad < rowBytes(p.width, p.depth); ++pad)
                put(0, 1);
        }
        // A zero mask bit means the pixel is shown, so transparency is left to the alpha channel.
        for (int y = 0; y < p.height; ++y)
            for (int b = 0; b < rowBytes(p.width, 1); ++b)
                put(0, 1);
    }
    return ico;
}

// A 32-bit picture of its own colours and alpha at every pixel.
IconPicture Shaded(int width, int alphaFloor)
{
    IconPicture picture{width, width, 32, {}};
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha rises from the floor in the first column to 255 in the last: with a floor of
            // 10 and width 48, column 0 has 10 and column 47 has 255. The max avoids a division by
            // zero for a picture one pixel wide.
            const auto alpha = static_cast<uint32_t>(alphaFloor + (255 - alphaFloor) * x / std::max(1, width - 1));
            // Red follows x, green follows y and blue their sum, so flipped rows, swapped axes or
            // swapped channels all change pixels.
            picture.pixels.push_back(alpha << 24 | static_cast<uint32_t>(x * 7 % 256) << 16 |
                                     static_cast<uint32_t>(y * 5 % 256) << 8 | static_cast<uint32_t>((x + y) % 256));
        }
    return picture;
}

TEST(GdiIcon, AnIconOfThirtyTwoBitPicturesLoadsNoImagePlugin)
{
    // Plug-ins stay in the process once loaded, so an earlier test that uses Qt's image writers or
    // readers would make the check below meaningless.
    if (!LoadedImagePlugins().empty())
        GTEST_SKIP() << "an earlier test in this process loaded the plug-ins";
    IconPicture blue{2, 2, 32, std::vector<uint32_t>(4, 0xFF0000FFu)};
    static const std::vector<uint8_t> ico = IconFile({blue});
    quorix::gdi::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(459), ico.data(), static_cast<DWORD>(ico.size()));
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(459));
    ASSERT_NE(icon, nullptr);
    DibCanvas canvas(4, 4);
    canvas.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Color(1, 1), RGB(0, 0, 255));
    // Asked after drawing as well as loading, so neither step may pull a plug-in in.
    EXPECT_TRUE(LoadedImagePlugins().empty());
    DestroyIcon(icon);

    // Any other icon goes through Qt's icon plug-in, and only through it.
    static const std::vector<uint8_t> other = IconFile({{2, 2, 24, {}}});
    quorix::gdi::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(460), other.data(), static_cast<DWORD>(other.size()));
    icon = LoadIcon(nullptr, MAKEINTRESOURCE(460));
    ASSERT_NE(icon, nullptr);
    // Comparing the whole list also fails if a second plug-in was loaded.
    EXPECT_EQ(LoadedImagePlugins(), std::vector<std::string>{"libqico.so"});
    DestroyIcon(icon);
}

TEST(GdiIcon, ThirtyTwoBitIconsReadAsQtReadsThem)
{
    // The reference reader: it decodes each picture and keeps the one whose width is nearest to
    // 32. The strict comparison leaves the earlier picture in place on a tie. For widths 48, 24
    // and 16 the distances are 16, 8 and 16, so 24 wins.
    const auto withQt = [](const std::vector<uint8_t>& ico) {
        QByteArray bytes(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ICO");
        QImage best;
        for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
            // The reader already stands at the first picture, so a jump is needed from the second
            // on.
            if (i && !reader.jumpToImage(i))
                break;
            const QImage candidate = reader.read();
            if (!candidate.isNull() && (best.isNull() || std::abs(candidate.width() - 32) < std::abs(best.width() - 32)))
                best = candidate;
        }
        return best;
    };
    const struct {
        const char* what;
        std::vector<IconPicture> pictures;
    } cases[] = {
        {"the program's kind: 16 and 32 pixels", {Shaded(16, 0), Shaded(32, 0)}},
        {"the nearest to 32 of three, wider first", {Shaded(48, 10), Shaded(24, 0), Shaded(16, 0)}},
        {"odd width, opaque", {Shaded(5, 255)}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> ico = IconFile(c.pictures);
        // As icons keep them: premultiplied.
        const QImage ours =
            quorix::gdi::ReadIconFile32(ico.data(), ico.size(), 32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both images get the same format so that their pixel words compare directly.
        // Premultiplied, a fully transparent pixel is zero whatever colour it had, so hidden
        // colours do not count as differences.
        const QImage qt = withQt(ico).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(ours.isNull()) << c.what;
        // The loops below index both images by Qt's size, so equal sizes must be established
        // first.
        ASSERT_EQ(ours.size(), qt.size()) << c.what;
        // Counting gives one failure per case in place of one per pixel.
        int mismatched = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x)
                mismatched += reinterpret_cast<const QRgb*>(ours.constScanLine(y))[x] !=
                              reinterpret_cast<const QRgb*>(qt.constScanLine(y))[x];
        EXPECT_EQ(mismatched, 0) << c.what;
    }
}

TEST(GdiIcon, IconsOfOtherKindsOrDamagedAreLeftToQt)
{
    // The file is 6 + 16 + 1128 = 1150 bytes. Half of it, 575, keeps the header and directory
    // whole, but the picture they describe is incomplete.
    std::vector<uint8_t> damaged = IconFile({Shaded(16, 0)});
    damaged.resize(damaged.size() / 2);
    std::vector<uint8_t> farOffset = IconFile({Shaded(16, 0)});
    // Bytes 18 to 21 hold the first entry's offset. It changes from 22 to 255, and 1128 bytes from
    // there would end at 1383, past the file's 1150.
    farOffset[18] = 0xFF;  // the picture's offset beyond the file
    // One unsuitable picture is enough to refuse a whole file, as the mixed case shows. The 8 x 8
    // case is 32-bit but has alpha 0 throughout, and the last case has 3 bytes where the header
    // alone needs 6.
    const struct {
        const char* what;
        std::vector<uint8_t> ico;
    } cases[] = {
        {"24-bit", IconFile({{16, 16, 24, {}}})},
        {"a 24-bit picture beside a 32-bit one", IconFile({Shaded(32, 0), {16, 16, 24, {}}})},
        {"no alpha at all: the mask tells", IconFile({{8, 8, 32, std::vector<uint32_t>(64, 0x00FF0000u)}})},
        {"cut short", damaged},
        {"offset beyond the file", farOffset},
        {"no pictures", IconFile({})},
        {"too short for a header", {0, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(quorix::gdi::ReadIconFile32(c.ico.data(), c.ico.size(), 32).isNull()) << c.what;
}

TEST(GdiIcon, IconsFromAColourAndAMaskBitmap)
{
    DibCanvas colour(2, 1);
    colour.Put(0, 0, RGB(10, 20, 30));
    colour.Put(1, 0, RGB(40, 50, 60));
    // The highest bit is the leftmost pixel and a set bit means transparent: 0x40 is 01 in its top
    // two bits. CreateBitmap expects rows padded to 2 bytes, hence the second byte.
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
    // GetIconInfo hands out new bitmaps that belong to the caller, so both are deleted here in
    // addition to the mask made above.
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP bm{};
    GetObject(back.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    // The icon has its own copies of the bitmaps it was made from, so the mask can go before the
    // icon does.
    DeleteObject(mask);
    DestroyIcon(icon);
}

}  // namespace
