/*
 * Takes CxImage from decoding through pixel access, cropping, colour selection and drawing to
 * saving. Pictures are mostly built in memory and go through Decode; Color then reads them back
 * with rows counted from the top, while the library's own accessors count from the bottom. Drawing
 * is judged by what lands on a DibCanvas. The tests also share the process: image plug-ins loaded
 * by one test stay loaded for the next, so the plug-in test depends on running early.
 */
#include "platform/imagelib/xImage.h"
#include "platform/imagelib/PremultipliedImage.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/Region.h"
#include "tests/TestHome.h"
#include "tests/platform/imagelib/ImageFixtures.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace quorix::test;

namespace {

std::vector<uint8_t> Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool Decode(CxImage& image, const std::vector<uint8_t>& data)
{
    return image.Decode(data.data(), static_cast<DWORD>(data.size()));
}

// Turns a row counted from the top into the library's bottom-up row: with a height of 2, yFromTop
// 0 reads row 1 and yFromTop 1 reads row 0. A COLORREF has no place for alpha, so tests check that
// separately.
COLORREF Color(const CxImage& image, long x, long yFromTop)
{
    return CxImage::RGBQUADtoRGB(image.GetPixelColor(x, static_cast<long>(image.GetHeight()) - 1 - yFromTop));
}

// A 3 x 2 picture: red, green, blue on top; white, black, grey below.
const std::vector<uint32_t> kPicture = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};

TEST(CxImage, LoadsEveryFormatWithItsTypeDepthAndBottomUpRows)
{
    QImage rgba(3, 2, QImage::Format_ARGB32);
    // Pixel 1, the green one at the top middle, is masked to alpha 0x80 while the others keep
    // 0xFF, so the alpha checks below have a partial and a full value to find.
    for (int i = 0; i < 6; ++i)
        rgba.setPixel(i % 3, i / 3, (kPicture[static_cast<size_t>(i)] | 0xFF000000u) & (i == 1 ? 0x80FFFFFFu : ~0u));
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        DWORD type;
        WORD bpp;
        bool alpha;
    };
    const Case cases[] = {
        {"BMP 24", MakeBmp24(3, 2, kPicture), CXIMAGE_FORMAT_BMP, 24, false},
        {"PNG with alpha", Encode(rgba, "PNG"), CXIMAGE_FORMAT_PNG, 24, true},
        {"GIF", MakeGif(3, 2, kPicture, {{0, 0, 3, 2, -1, {0, 1, 2, 3, 4, 5}}}), CXIMAGE_FORMAT_GIF, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image;
        ASSERT_TRUE(Decode(image, c.data)) << image.GetLastError();
        EXPECT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetType(), c.type);
        EXPECT_EQ(image.GetWidth(), 3u);
        EXPECT_EQ(image.GetHeight(), 2u);
        EXPECT_EQ(image.GetBpp(), c.bpp);
        // Rows are padded to four bytes: 3 pixels of 3 bytes make 9, rounded up to 12, and 3
        // palette indices round up to 4.
        EXPECT_EQ(image.GetEffWidth(), c.bpp == 24 ? 12u : 4u);
        EXPECT_EQ(image.AlphaIsValid(), c.alpha);
        for (int i = 0; i < 6; ++i) {
            const uint32_t want = kPicture[static_cast<size_t>(i)];
            EXPECT_EQ(Color(image, i % 3, i / 3), RGB(want >> 16, (want >> 8) & 0xFF, want & 0xFF)) << i;
        }
        if (c.alpha) {
            // These accessors count from the bottom, so row 1 is the top row here: (1, 1) is the
            // half-transparent green pixel and (0, 1) the opaque red one.
            EXPECT_EQ(image.GetPixelColor(1, 1).rgbReserved, 0x80);
            EXPECT_EQ(*image.AlphaGetPointer(1, 1), 0x80);
            EXPECT_EQ(image.GetPixelColor(0, 1).rgbReserved, 0xFF);
        }
        // Row 0 of the bits is the bottom row: white first.
        const BYTE* bottom = image.GetBits(0);
        if (c.bpp == 24) {
            EXPECT_EQ(bottom[0] + bottom[1] + bottom[2], 3 * 255);
        }
    }
    // JPEG is lossy: one flat colour survives it closely.
    QImage flat(16, 8, QImage::Format_RGB32);
    flat.fill(QColor(200, 100, 50));
    CxImage jpeg;
    ASSERT_TRUE(Decode(jpeg, Encode(flat, "JPG")));
    EXPECT_EQ(jpeg.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(jpeg.GetWidth(), 16u);
    EXPECT_EQ(jpeg.GetBpp(), 24);
    EXPECT_NEAR(GetRValue(Color(jpeg, 5, 5)), 200, 4);
    EXPECT_NEAR(GetBValue(Color(jpeg, 5, 5)), 50, 4);
}

// The image plug-ins loaded into the process by now.
int LoadedImagePlugins()
{
    // dl_iterate_phdr visits the loaded shared objects and stops at the first nonzero return, so
    // the callback returns 0 to see them all. It must convert to a plain function pointer and so
    // captures nothing; count reaches it through the data pointer.
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::string(info->dlpi_name).find("/imageformats/") != std::string::npos)
                ++*static_cast<int*>(data);
            return 0;
        },
        &count);
    return count;
}

// A 2 x 1 PNG, made without Qt: Qt's writers load every image plug-in.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00,
    0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xE0, 0x12, 0x91, 0xD3, 0x30, 0xB2, 0x01, 0x00, 0x02, 0x37,
    0x00, 0xD3, 0x5B, 0x56, 0x51, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// What Qt reads itself loads no image plug-in (each stays resident once
// loaded).
TEST(CxImage, APngOrABitmapLoadsNoImagePlugin)
{
    // The final count of 0 proves something only if it was 0 at the start. Calling Encode in this
    // test would spoil it, as that goes through Qt's writers.
    if (LoadedImagePlugins() > 0)
        GTEST_SKIP() << "an earlier test in this process loaded the plug-ins";
    CxImage png;
    ASSERT_TRUE(Decode(png, kPng)) << png.GetLastError();
    EXPECT_EQ(png.GetWidth(), 2u);
    EXPECT_EQ(Color(png, 1, 0), RGB(40, 50, 60));
    CxImage bmp;
    ASSERT_TRUE(Decode(bmp, MakeBmp24(3, 2, kPicture))) << bmp.GetLastError();
    EXPECT_EQ(LoadedImagePlugins(), 0);
}

// Plain PNGs (8-bit RGB or RGBA, as skins are drawn) are read by our own
// reader, the others by Qt: either way every pixel and its alpha come out as
// Qt itself reads them, whatever the width's padding.
TEST(CxImage, EveryKindOfPngReadsAsQtReadsIt)
{
    // Red ends at 36 * 7 = 252, green at 242, and alpha falls from 255 to 255 - 108 - 22 = 125, so
    // these stay within a byte without wrapping. At three bytes a pixel a row takes 111 bytes and
    // needs one byte of padding.
    QImage picture(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) & 0xFF, 255 - x * 3 - y));
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    const struct {
        const char* name;
        QImage image;
        bool alpha;
    } kinds[] = {
        {"RGB", opaque, false},
        {"RGBA", picture, true},
        {"palette", opaque.convertToFormat(QImage::Format_Indexed8), false},
        {"palette with alpha", picture.convertToFormat(QImage::Format_Indexed8), true},
        {"grey", opaque.convertToFormat(QImage::Format_Grayscale8), false},
        {"16 bits", picture.convertToFormat(QImage::Format_RGBA64), true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::vector<uint8_t> data = Encode(kind.image, "PNG");
        QImage qt;
        // The expected pixels come from Qt decoding the same bytes, not from the source picture,
        // so what the conversion to a palette or to grey loses is not held against the decoder.
        ASSERT_TRUE(qt.loadFromData(data.data(), static_cast<int>(data.size()), "PNG"));
        qt = qt.convertToFormat(QImage::Format_ARGB32);
        CxImage image;
        ASSERT_TRUE(Decode(image, data)) << image.GetLastError();
        EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
        ASSERT_EQ(image.GetWidth(), 37u);
        ASSERT_EQ(image.GetHeight(), 23u);
        EXPECT_EQ(image.AlphaIsValid(), kind.alpha);
        for (int y = 0; y < qt.height(); ++y) {
            for (int x = 0; x < qt.width(); ++x) {
                const QRgb want = qt.pixel(x, y);
                ASSERT_EQ(Color(image, x, y), RGB(qRed(want), qGreen(want), qBlue(want))) << x << "," << y;
                if (kind.alpha) {
                    // AlphaGetPointer counts rows from the bottom, so row y from the top is 23 - 1
                    // - y.
                    ASSERT_EQ(*image.AlphaGetPointer(x, 22 - y), qAlpha(want)) << x << "," << y;
                }
            }
        }
    }
}

TEST(CxImage, RunLengthEncodedBitmapsKeepTheirPalette)
{
    CxImage image;
    ASSERT_TRUE(Decode(image, MakeBmpRle8())) << image.GetLastError();
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_EQ(Color(image, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(Color(image, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(Color(image, 3, 0), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixelIndex(3, 1), 3);
}

TEST(CxImage, GifFramesComeWithTheirOffsetTransparentIndexAndPaletteIndices)
{
    // Each frame is given as left, top, width, height, transparent index (-1 for none) and its
    // indices from the top row down. Frame 0 fills the 4 x 4 canvas with red; frame 1 covers
    // columns 1 and 2 of the top three rows and treats index 0 as transparent.
    const std::vector<uint8_t> gif = MakeGif(4, 4, {0x000000, 0xFF0000, 0x00FF00},
                                             {{0, 0, 4, 4, -1, std::vector<uint8_t>(16, 1)},
                                              {1, 0, 2, 3, 0, {2, 0, 0, 2, 2, 2}}});
    CxImage first;
    ASSERT_TRUE(Decode(first, gif));
    EXPECT_EQ(first.GetNumFrames(), 2);
    EXPECT_EQ(first.GetTransIndex(), -1);
    long x = -1, y = -1;
    first.GetOffset(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    CxImage second;
    // The frame is chosen before decoding, as Decode is what picks it out of the data. The image
    // then has the frame's own 2 x 3 size, not that of the canvas.
    second.SetFrame(1);
    ASSERT_TRUE(Decode(second, gif));
    EXPECT_EQ(second.GetWidth(), 2u);
    EXPECT_EQ(second.GetHeight(), 3u);
    EXPECT_EQ(second.GetTransIndex(), 0);
    second.GetOffset(&x, &y);
    EXPECT_EQ(x, 1);
    // The frame starts at the top and is 3 rows high, which leaves 4 - 0 - 3 = 1 canvas row
    // beneath it.
    EXPECT_EQ(y, 1) << "offsets count from the bottom, as the library's rows do";
    // Top row of the frame is (2, 0): bottom-up row 2.
    EXPECT_EQ(second.GetPixelIndex(0, 2), 2);
    EXPECT_EQ(second.GetPixelIndex(1, 2), 0);

    // Composing as the skin code does: frame pixels other than the transparent index
    // are painted into a copy of frame 0 at the frame's offset.
    CxImage composed(first);
    // Frame and canvas both count rows from the bottom, so the offset is simply added: frame pixel
    // (0, 2) lands on (1, 3), in the canvas's top row. Copying raw indices works because both
    // frames use the one palette given to MakeGif.
    for (long fy = 0; fy < static_cast<long>(second.GetHeight()); ++fy)
        for (long fx = 0; fx < static_cast<long>(second.GetWidth()); ++fx)
            if (second.GetPixelIndex(fx, fy) != second.GetTransIndex())
                composed.SetPixelIndex(x + fx, y + fy, second.GetPixelIndex(fx, fy));
    EXPECT_EQ(Color(composed, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(Color(composed, 2, 0), RGB(255, 0, 0)) << "transparent pixels keep frame 0";
    EXPECT_EQ(Color(composed, 2, 2), RGB(0, 255, 0));
    EXPECT_EQ(Color(composed, 0, 3), RGB(255, 0, 0));

    CxImage missing;
    missing.SetFrame(5);
    EXPECT_FALSE(Decode(missing, gif));
}

TEST(CxImage, CropCountsFromTheTopAndCarriesTheAlphaChannel)
{
    CxImage image;
    ASSERT_TRUE(Decode(image, MakeBmp24(3, 2, kPicture)));
    image.AlphaCreate();
    *image.AlphaGetPointer(2, 1) = 7;  // top right
    CxImage part;
    // The arguments are left, top, right and bottom, the last two exclusive: columns 1 and 2 of
    // the top row. The alpha marked at the top right thus ends up at (1, 0) of the part.
    ASSERT_TRUE(image.Crop(1, 0, 3, 1, &part));
    EXPECT_EQ(part.GetWidth(), 2u);
    EXPECT_EQ(part.GetHeight(), 1u);
    EXPECT_EQ(Color(part, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(Color(part, 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(*part.AlphaGetPointer(1, 0), 7);
    EXPECT_FALSE(image.Crop(3, 0, 3, 2, &part)) << "an empty rectangle";
    EXPECT_TRUE(part.IsValid()) << "a failed crop leaves the destination alone";
}

TEST(CxImage, ASelectedColourBecomesAPixelExactRegion)
{
    // Top row: key, other, key; bottom row: key, key, other.
    const uint32_t key = 0xFF00FF;
    CxImage map;
    ASSERT_TRUE(Decode(map, MakeBmp24(3, 2, {key, 1, key, key, key, 2})));
    // As the colour-map code does: flip so that rows run top-down, select, build the region.
    map.Flip();
    // The region takes image row 0 as y = 0. Without the flip above, that would be the bottom row
    // of the picture and the region would come out upside down.
    map.SelectionCreate();
    map.SelectionAddColor(CxImage::RGBtoRGBQUAD(RGB(255, 0, 255)));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_TRUE(map.SelectionToHRGN(region));
    map.SelectionDelete();
    map.Flip();
    const bool expected[2][3] = {{true, false, true}, {true, true, false}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PtInRegion(region, x, y) != 0, expected[y][x]) << x << "," << y;
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);

    map.SelectionCreate();
    map.SelectionAddColor(CxImage::RGBtoRGBQUAD(RGB(1, 2, 3)));
    // The same handle is passed again: its former contents are replaced, not added to, and finding
    // no pixel still counts as success.
    ASSERT_TRUE(map.SelectionToHRGN(region));
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION) << "an absent colour gives an empty region";
    DeleteObject(region);
}

TEST(CxImage, ALargeColourMapBecomesARegionOfManyRectanglesQuickly)
{
    // A checkerboard of 512 x 512 pixels: 131072 single-pixel rectangles.
    CxImage map;
    ASSERT_NE(map.Create(512, 512, 24), nullptr);
    for (long y = 0; y < 512; ++y)
        for (long x = 0; x < 512; ++x)
            if ((x + y) % 2)
                map.SetPixelColor(x, y, RGBQUAD{0, 0, 255, 0});
    // No flip is done here, so region y equals the image row: (1, 0) has an odd sum and is
    // selected, (1, 1) is not. Half of the 262144 pixels match, and as they touch at corners
    // alone, none can be merged.
    map.SelectionAddColor(RGBQUAD{0, 0, 255, 0});
    // Given a null handle, the call has to create the region itself; the test then owns it and
    // deletes it at the end.
    HRGN region = nullptr;
    ASSERT_TRUE(map.SelectionToHRGN(region));
    EXPECT_TRUE(PtInRegion(region, 1, 0));
    EXPECT_FALSE(PtInRegion(region, 1, 1));
    // Without a buffer GetRegionData returns the size needed, which reveals the number of
    // rectangles without copying them.
    EXPECT_EQ(GetRegionData(region, 0, nullptr), sizeof(RGNDATAHEADER) + 131072 * sizeof(RECT));
    DeleteObject(region);
}

TEST(CxImage, DrawCopiesBlendsKeysStretchesAndClips)
{
    DibCanvas canvas(8, 4);
    canvas.Fill(RGB(10, 10, 10));
    CxImage picture;
    ASSERT_TRUE(Decode(picture, MakeBmp24(3, 2, kPicture)));
    EXPECT_EQ(picture.Draw(canvas.dc(), 1, 1), 1);
    EXPECT_EQ(canvas.Color(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Color(3, 2), RGB(128, 128, 128));
    EXPECT_EQ(canvas.Color(0, 1), RGB(10, 10, 10));

    // Stretched to twice the size, clipped to the left half.
    canvas.Fill(RGB(10, 10, 10));
    RECT clip{0, 0, 4, 4};
    // At twice the size each source pixel covers 2 x 2 canvas pixels, so (1, 1) shows source (0,
    // 0) and (2, 3) shows source (1, 1). Columns 4 and 5 fall beyond the clip.
    picture.Draw(canvas.dc(), 0, 0, 6, 4, &clip);
    EXPECT_EQ(canvas.Color(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Color(2, 3), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Color(4, 0), RGB(10, 10, 10)) << "outside the clip rectangle";
    RECT box{};
    GetClipBox(canvas.dc(), &box);
    EXPECT_EQ(box.right, 8) << "the DC's clip is restored";

    // Half-transparent pixels blend; the transparent index keeps the background.
    canvas.Fill(RGB(0, 0, 0));
    picture.AlphaCreate();
    *picture.AlphaGetPointer(0, 1) = 128;  // top left, red
    picture.Draw(canvas.dc(), 0, 0);
    // Over black the background adds nothing: 255 * 128 / 255 leaves 128, with one step allowed
    // for rounding.
    EXPECT_NEAR(GetRValue(canvas.Color(0, 0)), 128, 1);
    CxImage keyed;
    // Index 0 is the transparent one, so the left pixel must show the canvas while the right one,
    // index 1, paints green.
    ASSERT_TRUE(Decode(keyed, MakeGif(2, 1, {0x000000, 0x00FF00}, {{0, 0, 2, 1, 0, {0, 1}}})));
    canvas.Fill(RGB(10, 10, 10));
    keyed.Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(canvas.Color(0, 0), RGB(10, 10, 10));
    EXPECT_EQ(canvas.Color(1, 0), RGB(0, 255, 0));
}

// What blending the whole picture converted pixel by pixel gives, as drawing it
// did before only the part that can show was converted, a row at a time.
void DrawWholePicture(const CxImage& image, HDC dc, long x, long y, long cx, long cy)
{
    // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha, hence the
    // premultiplied 32-bit copy of the picture; the constant 255 adds no further fading. Callers
    // pass the real size, as a negative cx or cy is not resolved here.
    const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    DibCanvas source(w, h, 32);
    quorix::imagelib::PremultiplyPixels(image, RECT{0, 0, w, h}, source.bits());
    AlphaBlend(dc, static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx), static_cast<int>(cy), source.dc(), 0,
               0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

// Compares Draw with the reference above, byte for byte, for 5 pictures, 10 placements and 2
// canvas depths: 100 cases.
TEST(CxImage, BlendedDrawsShowWhatTheWholePictureBlendedShows)
{
    // 9 x 5 pictures of every kind that blends.
    CxImage alpha;
    alpha.Create(9, 5, 24);
    alpha.AlphaCreate();
    for (long y = 0; y < 5; ++y)
        for (long x = 0; x < 9; ++x) {
            // Column 0 is fully transparent, column 8 opaque, and those between run from 31 to 7 *
            // 31 + 4 * 7 = 245, so each row has both extremes and real blending.
            alpha.SetPixelColor(x, y, RGBQUAD{BYTE(x * 28), BYTE(200 - y * 30), BYTE(x * y * 6), 0});
            *alpha.AlphaGetPointer(x, y) = static_cast<BYTE>(x == 0 ? 0 : x == 8 ? 255 : x * 31 + y * 7);
        }
    std::vector<uint8_t> indices(45);
    // Nine columns are a multiple of three, so the indices form vertical stripes and the
    // transparent index 1 falls in columns 1, 4 and 7.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i % 3);
    CxImage keyed;
    ASSERT_TRUE(Decode(keyed, MakeGif(9, 5, {0x102030, 0xFF00FF, 0xC08040}, {{0, 0, 9, 5, 1, indices}})));
    CxImage keyedAlpha(keyed);
    keyedAlpha.AlphaCreate();
    for (long y = 0; y < 5; ++y)
        for (long x = 0; x < 9; ++x)
            *keyedAlpha.AlphaGetPointer(x, y) = static_cast<BYTE>(x * 30 + y);
    CxImage clear(alpha);
    clear.AlphaSet(0);
    CxImage packed;
    // At 4 bits two pixels share a byte, so a visible part that starts at an odd column starts in
    // the middle of one. The indices written, 3 to 11, fit that depth.
    packed.Create(9, 5, 4);
    packed.AlphaSet(170);
    for (long x = 0; x < 9; ++x)
        packed.SetPixelIndex(x, x % 5, static_cast<BYTE>(x + 3));
    const std::pair<const char*, const CxImage*> pictures[] = {
        {"alpha", &alpha}, {"keyed", &keyed}, {"keyed with alpha", &keyedAlpha}, {"clear", &clear}, {"4-bit", &packed}};

    // A negative cx or cy asks Draw for the picture's own size. With clipRectArgument the clip is
    // passed to Draw; otherwise it is selected into the DC beforehand. The viewport origin is
    // moved on both canvases alike.
    struct Placement {
        const char* name;
        long x, y, cx, cy;
        RECT clip;  // empty: none
        POINT viewport;
        bool clipRectArgument;
    };
    // The clip decides which source pixels can show: drawn at (1, 3) with clip {4, 4, 8, 6}, these
    // are columns 3 to 6 and rows 1 to 2. With the origin moved by (5, 2), position (1, 1) becomes
    // device (6, 3); clip regions are in device units, so {7, 4, 11, 7} shows columns 1 to 4 and
    // rows 1 to 3.
    const Placement placements[] = {
        {"inside", 2, 3, -1, -1, {}, {}, false},
        {"over the top left edges", -3, -2, -1, -1, {}, {}, false},
        {"over the bottom right edges", 12, 9, -1, -1, {}, {}, false},
        {"a source part, as a skin image's part is drawn", 1, 3, -1, -1, {4, 4, 8, 6}, {}, false},
        {"a part over the left edge", -4, 1, -1, -1, {0, 0, 3, 12}, {}, false},
        {"the clip rectangle argument", 2, 2, -1, -1, {5, 3, 9, 12}, {}, true},
        {"a moved origin", 1, 1, -1, -1, {7, 4, 11, 7}, {5, 2}, false},
        {"stretched and clipped", 1, 1, 18, 10, {0, 0, 8, 8}, {}, false},
        {"nowhere to be seen", 20, 20, -1, -1, {}, {}, false},
        {"outside the clip", 2, 2, -1, -1, {12, 0, 16, 2}, {}, false},
    };
    for (const int bpp : {24, 32})
        for (const auto& [pictureName, picture] : pictures)
            for (const Placement& p : placements) {
                SCOPED_TRACE(std::string(pictureName) + ", " + p.name + ", " + std::to_string(bpp) + "-bit");
                DibCanvas drawn(16, 12, bpp), expected(16, 12, bpp);
                for (DibCanvas* canvas : {&drawn, &expected}) {
                    // The background differs from pixel to pixel, so a blend that reads the wrong
                    // position shows up.
                    for (int y = 0; y < 12; ++y)
                        for (int x = 0; x < 16; ++x)
                            canvas->Put(x, y, RGB(x * 16, y * 20, (x * y) & 0xFF));
                    SetViewportOrgEx(canvas->dc(), p.viewport.x, p.viewport.y, nullptr);
                }
                RECT clip = p.clip;
                const bool clipped = !IsRectEmpty(&p.clip);
                if (clipped) {
                    const HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
                    // The reference clips by region even where Draw gets a rectangle, as both must
                    // have the same effect. That placement leaves the origin unmoved, so its
                    // numbers mean the same in logical and device units.
                    SelectClipRgn(expected.dc(), region);
                    if (!p.clipRectArgument)
                        SelectClipRgn(drawn.dc(), region);
                    // SelectClipRgn works on a copy, so the handle can be deleted while the clip
                    // stays in force.
                    DeleteObject(region);
                }
                const long cx = p.cx < 0 ? 9 : p.cx, cy = p.cy < 0 ? 5 : p.cy;
                picture->Draw(drawn.dc(), p.x, p.y, p.cx, p.cy, p.clipRectArgument ? &clip : nullptr);
                DrawWholePicture(*picture, expected.dc(), p.x, p.y, cx, cy);
                // Whole buffers are compared, so a stray write outside the picture or the clip
                // fails too.
                EXPECT_EQ(std::memcmp(drawn.bits(), expected.bits(), static_cast<size_t>(drawn.stride()) * 12), 0);
            }
}

TEST(CxImage, AlphaSplitGreyScaleAndDepthChanges)
{
    CxImage picture;
    ASSERT_TRUE(Decode(picture, MakeBmp24(3, 2, kPicture)));
    picture.AlphaCreate();
    *picture.AlphaGetPointer(2, 0) = 99;
    CxImage alpha;
    ASSERT_TRUE(picture.AlphaSplit(&alpha));
    EXPECT_EQ(alpha.GetBpp(), 8);
    EXPECT_EQ(alpha.GetPixelIndex(2, 0), 99);
    EXPECT_EQ(CxImage::RGBQUADtoRGB(alpha.GetPixelColor(2, 0)), RGB(99, 99, 99));

    // The last flag leaves the alpha channel out of the copy; AlphaSet must then be able to give
    // the split channel to an image that has none.
    CxImage copy(picture, true, true, false);
    EXPECT_FALSE(copy.AlphaIsValid());
    ASSERT_TRUE(copy.AlphaSet(alpha));
    EXPECT_EQ(*copy.AlphaGetPointer(2, 0), 99);

    ASSERT_TRUE(copy.GrayScale());
    EXPECT_EQ(copy.GetBpp(), 8);
    EXPECT_EQ(Color(copy, 0, 1), RGB(255, 255, 255));
    // Red weighs 0.299 in the luminance, and 0.299 * 255 is 76.2.
    EXPECT_EQ(Color(copy, 0, 0), RGB(76, 76, 76)) << "red's luminance";
    // Going back to 24 bits turns the grey palette entries into pixels; the lost colours do not
    // return.
    ASSERT_TRUE(copy.IncreaseBpp(24));
    EXPECT_EQ(copy.GetBpp(), 24);
    EXPECT_EQ(copy.GetEffWidth(), 12u);
    EXPECT_EQ(Color(copy, 0, 0), RGB(76, 76, 76));
}

TEST(CxImage, CreateFromHBITMAPAndSaveAsPngRoundTrip)
{
    DibCanvas canvas(3, 2);
    for (int i = 0; i < 6; ++i) {
        const uint32_t c = kPicture[static_cast<size_t>(i)];
        canvas.Put(i % 3, i / 3, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
    }
    CxImage image;
    ASSERT_TRUE(image.CreateFromHBITMAP(canvas.bitmap()));
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(Color(image, 2, 0), RGB(0, 0, 255));
    image.AlphaCreate();
    *image.AlphaGetPointer(0, 0) = 33;

    const std::string path = (std::filesystem::path(Home()) / "out.png").string();
    ASSERT_TRUE(image.Save(path.c_str(), CXIMAGE_FORMAT_PNG)) << image.GetLastError();
    CxImage back;
    // No format is named here, so Load has to settle it by itself.
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(back.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(Color(back, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(*back.AlphaGetPointer(0, 0), 33);

    const std::string blocked = (std::filesystem::path(Home()) / "missing" / "out.png").string();
    EXPECT_FALSE(image.Save(blocked.c_str(), CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Home()) / "missing"));
}

TEST(CxImage, ResourcesOfTypeSkinLoadByIdWhateverTheCaseOfTheType)
{
    // RegisterResource is handed a bare pointer; static storage keeps it valid after the test has
    // returned.
    static const std::vector<uint8_t> bmp = MakeBmp24(3, 2, kPicture);
    quorix::gdi::RegisterResource("Skin", MAKEINTRESOURCE(373), bmp.data(), static_cast<DWORD>(bmp.size()));
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(373), "SKIN");
    ASSERT_NE(resource, nullptr);
    CxImage image;
    ASSERT_TRUE(image.LoadResource(resource, CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(374), "Skin"), nullptr);
    EXPECT_STREQ(CxImage::GetVersion(), "CxImage 5.99c");
}

TEST(CxImage, DamagedDataFailsAndLeavesTheImageEmpty)
{
    std::vector<uint8_t> truncatedPng = Encode(QImage(16, 16, QImage::Format_RGB32), "PNG");
    truncatedPng.resize(truncatedPng.size() / 2);
    std::vector<uint8_t> hugeBmp = MakeBmp24(1, 1, {0});
    // Bytes 18 to 21 of a BMP hold the width, low byte first, so this makes it 0x7FFFFFFF. At
    // three bytes a pixel the row size no longer fits in 32 bits, and the header must be refused.
    hugeBmp[18] = 0xFF, hugeBmp[19] = 0xFF, hugeBmp[20] = 0xFF, hugeBmp[21] = 0x7F;
    std::vector<uint8_t> gifHeaderOnly = MakeGif(4, 4, {}, {});
    std::vector<uint8_t> truncatedGif = MakeGif(64, 64, {0, 0xFFFFFF}, {{0, 0, 64, 64, -1, std::vector<uint8_t>(4096, 1)}});
    truncatedGif.resize(truncatedGif.size() - 300);
    const std::vector<std::vector<uint8_t>> bad = {
        {}, {'B', 'M'}, {0x12, 0x34, 0x56}, truncatedPng, hugeBmp, gifHeaderOnly,
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        CxImage image;
        EXPECT_FALSE(Decode(image, bad[i])) << i;
        EXPECT_FALSE(image.IsValid()) << i;
        EXPECT_EQ(image.GetWidth(), 0u) << i;
    }
    // A GIF cut short inside its pixel data keeps what arrived.
    CxImage partial;
    EXPECT_TRUE(Decode(partial, truncatedGif));
    EXPECT_EQ(partial.GetWidth(), 64u);
    CxImage absent;
    EXPECT_FALSE(absent.Load((std::filesystem::path(Home()) / "none.bmp").string().c_str()));
    // A FIFO nobody writes to, or a device, is refused at once rather than waited for or read without end.
    const std::filesystem::path fifo = std::filesystem::path(Home()) / "fifo.png";
    const std::filesystem::path zero = std::filesystem::path(Home()) / "zero.png";
    // mkfifo and create_symlink both fail if the name is already taken, for instance after an
    // earlier run. remove takes away the link itself, not the device it points to.
    std::filesystem::remove(fifo);
    std::filesystem::remove(zero);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    // Both names end in .png and the format is given, so the refusal has to come from the kind of
    // file.
    for (const auto& special : {fifo, zero}) {
        CxImage image;
        EXPECT_FALSE(image.Load(special.c_str(), CXIMAGE_FORMAT_PNG)) << special;
    }
}

}  // namespace
