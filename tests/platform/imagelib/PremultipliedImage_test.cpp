/*
 * Checks PremultiplyRows against PremultiplyPixels as the reference: both convert the same part of
 * a CxImage to four bytes a pixel, and the buffers must match exactly. The helpers draw the images
 * or decode them from GIF and BMP bytes built in memory, then add alpha where a case needs it. An
 * image that the row-wise conversion refuses must leave its buffer untouched.
 */
#include "platform/imagelib/PremultipliedImage.h"
#include "tests/platform/imagelib/ImageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorix::test;
using quorix::imagelib::PremultiplyPixels;
using quorix::imagelib::PremultiplyRows;

namespace {

bool Decode(CxImage& image, const std::vector<uint8_t>& data)
{
    return image.Decode(data.data(), static_cast<DWORD>(data.size()));
}

void SetAlpha(CxImage& image, BYTE (*level)(long x, long y))
{
    image.AlphaCreate();
    for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x)
            *image.AlphaGetPointer(x, y) = level(x, y);
}

// Neighbouring pixels get different alphas, so reading one column or row off shows: (1, 0) gives
// 40, (0, 1) gives 13 and (1, 1) gives 53.
BYTE Varied(long x, long y) { return static_cast<BYTE>((x * 40 + y * 13) % 256); }

// Every colour value against every alpha value: column x has the colour bytes
// x, 255 - x and 7x, row y the alpha y.
CxImage EveryProduct()
{
    CxImage image;
    image.Create(256, 256, 24);
    // The third colour byte wraps, as 37 * 7 = 259 becomes 3, but 7 is odd, so the 256 columns
    // still give each value once.
    for (long y = 0; y < 256; ++y)
        for (long x = 0; x < 256; ++x)
            image.SetPixelColor(x, y, RGBQUAD{BYTE(x), BYTE(255 - x), BYTE(x * 7), 0});
    SetAlpha(image, [](long, long y) { return static_cast<BYTE>(y); });
    return image;
}

// 9 x 5 indices 0, 1, 2 over and over; index 1 is transparent.
CxImage KeyedGif()
{
    std::vector<uint8_t> indices(45);
    // The width is a multiple of three, so the transparent pixels fill columns 1, 4 and 7.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i % 3);
    CxImage image;
    Decode(image, MakeGif(9, 5, {0x102030, 0xFF00FF, 0xC08040}, {{0, 0, 9, 5, 1, indices}}));
    return image;
}

}  // namespace

// The row-wise conversion gives the bytes the pixel-by-pixel one gives, for every
// kind of picture it takes and for parts that start and end inside the rows.
TEST(PremultipliedImage, RowsGiveWhatPixelsGiveForEveryKindTheyTake)
{
    struct Case {
        std::string name;
        std::function<CxImage()> make;
    };
    const Case cases[] = {
        {"24-bit, every colour value times every alpha value", EveryProduct},
        {"8-bit with a transparent index", KeyedGif},
        {"8-bit with a transparent index and an alpha channel",
         [] {
             CxImage image = KeyedGif();
             SetAlpha(image, Varied);
             return image;
         }},
        {"8-bit with an alpha channel and indices past its palette",
         [] {
             CxImage image;
             Decode(image, MakeBmpRle8());
             // The BMP declares four colours: 200 lies far past them, and 4 is the first index
             // outside.
             image.SetPixelIndex(1, 0, 200);
             image.SetPixelIndex(2, 1, 4);
             SetAlpha(image, Varied);
             return image;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CxImage image = c.make();
        ASSERT_TRUE(image.IsValid());
        const LONG w = static_cast<LONG>(image.GetWidth()), h = static_cast<LONG>(image.GetHeight());
        // The whole picture, then one without its outer columns and row 0 (7 x 4 pixels of the 9 x
        // 5 GIF), then a single column.
        for (const RECT& part : {RECT{0, 0, w, h}, RECT{1, 1, w - 1, h}, RECT{w - 1, 0, w, h - 1}}) {
            const size_t size = 4 * static_cast<size_t>((part.right - part.left) * (part.bottom - part.top));
            // The fills differ so that a byte neither conversion writes fails the comparison.
            std::vector<BYTE> pixels(size, 0xAB), rows(size, 0xCD);
            PremultiplyPixels(image, part, pixels.data());
            ASSERT_TRUE(PremultiplyRows(image, part, rows.data()));
            EXPECT_EQ(rows, pixels) << "part " << part.left << "," << part.top << " - " << part.right << ","
                                    << part.bottom;
        }
    }
}

TEST(PremultipliedImage, OtherDepthsAreLeftToThePixelByPixelConversion)
{
    // One image has 4-bit pixels with alpha, the other 24-bit pixels without an alpha channel.
    CxImage packed;
    packed.Create(5, 2, 4);
    SetAlpha(packed, Varied);
    CxImage opaque;
    opaque.Create(5, 2, 24);
    for (const CxImage* image : {&packed, &opaque}) {
        std::vector<BYTE> out(40, 0xAB);
        EXPECT_FALSE(PremultiplyRows(*image, RECT{0, 0, 5, 2}, out.data()));
        EXPECT_EQ(out, std::vector<BYTE>(40, 0xAB));
    }
    std::vector<BYTE> out(40);
    PremultiplyPixels(packed, RECT{0, 0, 5, 2}, out.data());
    // Pixel 6 is column 1 of row 1, and alpha is its fourth byte. Flipped rows would give 40 here,
    // not 53.
    EXPECT_EQ(out[4 * 6 + 3], Varied(1, 1));
}
