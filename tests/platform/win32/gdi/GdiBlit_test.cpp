/*
 * Checks the GDI drawing calls by painting tiny canvases and comparing single pixels or raw bytes
 * with values worked out by hand. A test fills a target, often prepares a source canvas or a DIB
 * in memory, makes the call, and then looks both at pixels that should change and at neighbours
 * that should not. Many cases are repeated for 24-bit and 32-bit surfaces, since each depth has
 * its own pixel size and only the wider one has a fourth byte. The last test covers input that has
 * to be refused.
 */
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

using quorix::test::DibCanvas;

namespace {

// The red bytes 0xF0, 0xCC and 0xAA hold, across their eight bits, every combination of one
// destination, one source and one pattern bit. A wrong operation therefore shows up in red alone:
// SRCAND gives 0xF0 & 0xCC = 0xC0, while SRCERASE gives 0xCC & ~0xF0 = 0x0C.
constexpr COLORREF kDest = RGB(0xF0, 0x3C, 0x55);
constexpr COLORREF kSource = RGB(0xCC, 0x0F, 0xA5);
constexpr COLORREF kPattern = RGB(0xAA, 0x66, 0x18);

// The expected value may carry set bits above the colour, as ~s does, so the test masks it to 24
// bits before comparing.
struct RopCase {
    const char* name;
    DWORD rop;
    std::function<DWORD(DWORD p, DWORD s, DWORD d)> expected;
};

TEST(GdiBlit, EveryRasterOperationCombinesPatternSourceAndDestinationBitwise)
{
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
        {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
        {"D and not S", 0x220326, [](DWORD, DWORD s, DWORD d) { return d & ~s; }},
        {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
        {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
        {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
        {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
        {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return 0xFFFFFFu; }},
        {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
    };
    for (int bpp : {24, 32}) {
        for (const RopCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(bpp) + " bits");
            DibCanvas dst(3, 2, bpp), src(3, 2, bpp);
            dst.Fill(kDest);
            src.Fill(kSource);
            HBRUSH brush = CreateSolidBrush(kPattern);
            // The pattern operand comes from the brush selected into the destination DC. The old
            // brush goes back before the delete, because a GDI object should not be deleted while
            // it is selected.
            HGDIOBJ old = SelectObject(dst.dc(), brush);
            // Only columns 1 and 2 are drawn, which leaves column 0 to reveal any write left of
            // the target.
            ASSERT_TRUE(BitBlt(dst.dc(), 1, 0, 2, 2, src.dc(), 0, 0, c.rop));
            SelectObject(dst.dc(), old);
            DeleteObject(brush);
            EXPECT_EQ(dst.Color(0, 0), kDest) << "outside the target";
            EXPECT_EQ(dst.Color(1, 1), c.expected(kPattern, kSource, kDest) & 0xFFFFFF);
            EXPECT_EQ(dst.Color(2, 0), c.expected(kPattern, kSource, kDest) & 0xFFFFFF);
        }
    }
}

TEST(GdiBlit, BottomUpAndTopDownSectionsAddressRowsFromOppositeEnds)
{
    for (bool topDown : {false, true}) {
        DibCanvas canvas(3, 2, 24, topDown);
        SetPixel(canvas.dc(), 0, 0, RGB(1, 2, 3));
        const BYTE* first = canvas.bits();
        // Three pixels take 9 bytes, rounded up to a multiple of four. Bottom-up sections store
        // the top row last, so pixel (0, 0) starts at byte 12 there and at byte 0 in a top-down
        // one.
        const BYTE* last = canvas.bits() + 12;  // a 3 x 2 24-bit section has rows of 12 bytes
        const BYTE* expected = topDown ? first : last;
        // Pixels are stored as blue, green, red, the reverse of the order of RGB's arguments.
        EXPECT_EQ(expected[0], 3);
        EXPECT_EQ(expected[1], 2);
        EXPECT_EQ(expected[2], 1);
        EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(1, 2, 3));
        DIBSECTION ds{};
        ASSERT_EQ(GetObject(canvas.bitmap(), sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
        EXPECT_EQ(ds.dsBm.bmBits, canvas.bits());
    }
}

TEST(GdiBlit, SetDIBitsToDeviceReadsTheSourceRectangleFromTheBottomOfABottomUpDib)
{
    // Between every pair of colour depths.
    for (const int sourceBpp : {24, 32})
        for (const int targetBpp : {24, 32}) {
            SCOPED_TRACE(std::to_string(sourceBpp) + " bits into " + std::to_string(targetBpp));
            // A 4 x 4 bottom-up picture whose pixel (x, y) from the top is RGB(x, y, 9).
            const int bytes = sourceBpp / 8;
            BITMAPINFO bmi{};
            bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, static_cast<WORD>(sourceBpp), BI_RGB,
                                             0, 0, 0, 0, 0};
            // The filler stays in the fourth byte of each 32-bit pixel, where the alpha check
            // below looks for it. Rows are 12 or 16 bytes long and need no padding.
            std::vector<BYTE> bits(static_cast<size_t>(4 * bytes * 4), 0xEE);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // Row y from the top lands in memory row 3 - y: the top row starts at offset
                    // 36 with 24 bits and at 48 with 32.
                    BYTE* p = &bits[static_cast<size_t>((3 - y) * 4 * bytes + x * bytes)];
                    p[0] = 9, p[1] = static_cast<BYTE>(y), p[2] = static_cast<BYTE>(x);
                }
            DibCanvas dst(5, 5, targetBpp);
            dst.Fill(RGB(200, 200, 200));
            // The source rectangle (1, 2)-(3, 4) from the top: ySrc = height - bottom.
            EXPECT_EQ(SetDIBitsToDevice(dst.dc(), 2, 1, 2, 2, 1, 4 - 4, 0, 4, bits.data(), &bmi, DIB_RGB_COLORS), 4);
            // Target (2, 1) is the corner of the drawn rectangle and shows source (1, 2). One step
            // right and down, target (3, 2) shows source (2, 3).
            EXPECT_EQ(dst.Color(2, 1), RGB(1, 2, 9));
            EXPECT_EQ(dst.Color(3, 2), RGB(2, 3, 9));
            EXPECT_EQ(dst.Color(1, 1), RGB(200, 200, 200));
            EXPECT_EQ(dst.Color(4, 3), RGB(200, 200, 200));
            // A 24-bit picture gives a 32-bit target no alpha; a 32-bit one keeps its own.
            if (targetBpp == 32) {
                EXPECT_EQ(dst.At(2, 1)[3], sourceBpp == 24 ? 0 : 0xEE);
            }
        }
}

TEST(GdiBlit, APaletteRewrittenInTheHeaderTakesEffectAtTheNextDraw)
{
    // BITMAPINFO declares a single colour, so this struct puts room for all 256 directly behind
    // the header, where an 8-bit DIB keeps its palette.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 256, 256};
    for (int i = 0; i < 256; ++i)
        info.colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    const BYTE bits[4] = {0, 7, 128, 255};
    DibCanvas dst(4, 1);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
    SetDIBitsToDevice(dst.dc(), 0, 0, 4, 1, 0, 0, 0, 1, bits, bmi, DIB_RGB_COLORS);
    EXPECT_EQ(dst.Color(1, 0), RGB(7, 7, 7));
    EXPECT_EQ(dst.Color(2, 0), RGB(128, 128, 128));
    // The header, the bits and their addresses stay the same and only one palette entry differs. A
    // palette remembered by address from the first draw would leave pixel 1 grey.
    info.colors[7] = RGBQUAD{0, 0, 255, 0};  // red
    SetDIBitsToDevice(dst.dc(), 0, 0, 4, 1, 0, 0, 0, 1, bits, bmi, DIB_RGB_COLORS);
    EXPECT_EQ(dst.Color(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(dst.Color(3, 0), RGB(255, 255, 255));
}

TEST(GdiBlit, MaskBltCopiesTheSourceWhereTheMaskBitIsSetAndKeepsTheRestOfTheDestination)
{
    DibCanvas dst(4, 2), src(4, 2);
    dst.Fill(kDest);
    src.Fill(kSource);
    // Monochrome rows are padded to 2 bytes: row 0 = 1010, row 1 = 0110.
    const BYTE maskBits[4] = {0xA0, 0x00, 0x60, 0x00};
    HBITMAP mask = CreateBitmap(4, 2, 1, 1, maskBits);
    // The low 24 bits are SRCCOPY and apply where the mask bit is 1. The top byte selects the
    // operation for 0 bits, and 0xAA leaves the destination as it is.
    ASSERT_TRUE(MaskBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, mask, 0, 0, 0xAACC0020));
    const bool set[2][4] = {{true, false, true, false}, {false, true, true, false}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.Color(x, y), set[y][x] ? kSource : kDest) << x << "," << y;
    DeleteObject(mask);
}

TEST(GdiBlit, MonochromeSourcesTakeTheDestinationColoursAndColourSourcesMakeMasksByTheBackground)
{
    // Colour to monochrome: pixels of the source's background colour become 1 (white).
    DibCanvas src(2, 1);
    src.Put(0, 0, RGB(255, 0, 255));
    src.Put(1, 0, RGB(10, 20, 30));
    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateCompatibleBitmap(maskDc, 2, 1);  // a fresh memory DC makes monochrome bitmaps
    BITMAP bm{};
    GetObject(mask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(maskDc, mask);
    // The background colour of the source DC decides which pixels become 1, so it is set on src
    // and not on maskDc.
    SetBkColor(src.dc(), RGB(255, 0, 255));
    BitBlt(maskDc, 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(0, 0, 0));
    // Monochrome to colour: 0 takes the text colour, 1 the background colour.
    DibCanvas dst(2, 1);
    // For the way back to colour, the two colours are taken from the destination DC. Mask pixel 0
    // is 1 and mask pixel 1 is 0, so the results are (4, 5, 6) and then (1, 2, 3).
    SetTextColor(dst.dc(), RGB(1, 2, 3));
    SetBkColor(dst.dc(), RGB(4, 5, 6));
    BitBlt(dst.dc(), 0, 0, 2, 1, maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Color(0, 0), RGB(4, 5, 6));
    EXPECT_EQ(dst.Color(1, 0), RGB(1, 2, 3));
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColourExactly)
{
    DibCanvas dst(3, 1), src(3, 1);
    dst.Fill(kDest);
    src.Put(0, 0, RGB(0, 255, 0));
    // One step of green away from the key, this pixel has to be copied, which rules out matching
    // with a tolerance.
    src.Put(1, 0, RGB(0, 254, 0));
    src.Put(2, 0, RGB(1, 2, 3));
    ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, RGB(0, 255, 0)));
    EXPECT_EQ(dst.Color(0, 0), kDest);
    EXPECT_EQ(dst.Color(1, 0), RGB(0, 254, 0));
    EXPECT_EQ(dst.Color(2, 0), RGB(1, 2, 3));
}

TEST(GdiBlit, UnscaledTransparentBltBetweenDepthsKeepsOffsetsClipAndSourceEdge)
{
    // Source (x, 0) has blue 10 + x and (1, 0) is the key. Drawn from source x 1 to
    // target x 2, 5 wide: the source ends at target x 5, the clip at x 6.
    for (const int srcBpp : {24, 32})
        for (const int dstBpp : {24, 32}) {
            SCOPED_TRACE(std::to_string(srcBpp) + " to " + std::to_string(dstBpp));
            DibCanvas src(4, 1, srcBpp), dst(8, 1, dstBpp);
            for (int x = 0; x < 4; ++x)
                src.Put(x, 0, x == 1 ? RGB(0, 255, 0) : RGB(0, 0, 10 + x));
            dst.Fill(kDest);
            HRGN clip = CreateRectRgn(0, 0, 6, 1);
            SelectClipRgn(dst.dc(), clip);
            // Source x 1 is the key, so target 2 keeps its colour. Source x 2 and 3 put blue 12
            // and 13 at targets 3 and 4. Target 5 would need source x 4, which does not exist, and
            // target 6 also lies outside the clip.
            ASSERT_TRUE(TransparentBlt(dst.dc(), 2, 0, 5, 1, src.dc(), 1, 0, 5, 1, RGB(0, 255, 0)));
            const COLORREF expected[8] = {kDest, kDest, kDest, RGB(0, 0, 12), RGB(0, 0, 13), kDest, kDest, kDest};
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(dst.Color(x, 0), expected[x]) << x;
            DeleteObject(clip);
        }
}

// Only blue is compared, so one channel of source and destination is enough to describe a case.
struct BlendCase {
    const char* name;
    BYTE srcB, srcA;  // premultiplied blue and alpha of the source
    BYTE constant;
    BYTE format;
    BYTE dstB;
    int expected;
};

TEST(GdiBlit, AlphaBlendComposesPremultipliedSourcesOverTheDestination)
{
    // Worked in whole numbers, half alpha gives 100 + 25400 / 255 = 199. Constant 128 scales 200
    // to about 100 over a black target. Without AC_SRC_ALPHA the source's alpha of 0 is ignored
    // and constant 64 alone weighs the two: 31900 / 255 = 125.
    const BlendCase cases[] = {
        {"opaque source replaces", 200, 255, 255, AC_SRC_ALPHA, 40, 200},
        {"transparent source keeps", 0, 0, 255, AC_SRC_ALPHA, 40, 40},
        {"half alpha", 100, 128, 255, AC_SRC_ALPHA, 200, 100 + 200 * 127 / 255},
        {"constant alpha scales the source", 200, 255, 128, AC_SRC_ALPHA, 0, 100},
        {"constant alpha without per-pixel alpha", 200, 0, 64, 0, 100, (200 * 64 + 100 * 191) / 255},
    };
    // Into 32-bit targets and into the 24-bit ones of the skin buffers.
    for (const int bpp : {32, 24}) {
        for (const BlendCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(bpp) + " bits");
            DibCanvas dst(2, 1, bpp), src(2, 1, 32);
            for (int x = 0; x < 2; ++x) {
                BYTE* s = src.At(x, 0);
                s[0] = c.srcB, s[1] = 0, s[2] = 0, s[3] = c.srcA;
                BYTE* d = dst.At(x, 0);
                d[0] = c.dstB, d[1] = 0, d[2] = 0;
                // A 24-bit pixel has no fourth byte; the byte after it belongs to the next pixel
                // or to the row's padding.
                if (bpp == 32)
                    d[3] = 255;
            }
            const BLENDFUNCTION bf{AC_SRC_OVER, 0, c.constant, c.format};
            ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, bf));
            // A difference of one step is allowed, because scaling by 255ths can be rounded in
            // more than one way.
            for (int x = 0; x < 2; ++x)
                EXPECT_LE(std::abs(dst.At(x, 0)[0] - c.expected), 1);
        }
    }
}

TEST(GdiBlit, AlphaBlendRefusesASourceRectangleOutsideTheSource)
{
    DibCanvas dst(4, 4, 32), src(2, 2, 32);
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The 3 x 3 source rectangle reaches past the 2 x 2 bitmap. AlphaBlend refuses the whole call,
    // whereas TransparentBlt above draws the part that exists.
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 3, 3, src.dc(), 0, 0, 3, 3, bf));
}

TEST(GdiBlit, StretchBltSamplesPixelCentresAndMirrorsNegativeSpans)
{
    DibCanvas src(2, 2), dst(4, 4);
    src.Put(0, 0, RGB(1, 0, 0));
    src.Put(1, 0, RGB(2, 0, 0));
    src.Put(0, 1, RGB(3, 0, 0));
    src.Put(1, 1, RGB(4, 0, 0));
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    // Each target pixel takes the source pixel under its centre. Target x 1 has its centre at 1.5,
    // which maps to 0.75 and so to source x 0; target x 2 maps to 1.25 and so to source x 1.
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(dst.Color(1, 1), RGB(1, 0, 0));
    EXPECT_EQ(dst.Color(2, 1), RGB(2, 0, 0));
    EXPECT_EQ(dst.Color(3, 3), RGB(4, 0, 0));
    // Shrinking 4 x 4 to 2 x 2 keeps one pixel of each 2 x 2 block.
    DibCanvas small(2, 2);
    SetStretchBltMode(small.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(small.dc(), 0, 0, 2, 2, dst.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(small.Color(0, 0), RGB(1, 0, 0));
    EXPECT_EQ(small.Color(1, 1), RGB(4, 0, 0));
    // Mirrored horizontally: a negative destination width runs from x = 4 leftwards.
    ASSERT_TRUE(StretchBlt(dst.dc(), 4, 0, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
    // Target columns 0 to 3 now show source columns 1, 1, 0, 0.
    EXPECT_EQ(dst.Color(0, 0), RGB(2, 0, 0));
    EXPECT_EQ(dst.Color(3, 0), RGB(1, 0, 0));
}

TEST(GdiBlit, GradientFillRunsFromTheFirstToTheSecondColourAlongItsDirection)
{
    DibCanvas dst(5, 3);
    // Vertex colours have 16 bits per channel with the visible value in the high byte, so 0xFF00
    // is full intensity. The first vertex is blue and the second red.
    TRIVERTEX v[2] = {{0, 0, 0x0000, 0x0000, 0xFF00, 0}, {5, 3, 0xFF00, 0x0000, 0x0000, 0}};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(GradientFill(dst.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(dst.Color(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(dst.Color(0, 2), RGB(0, 0, 255));
    // The second vertex, at x 5, lies just outside the rectangle, so the last column stops short
    // of pure red: 255 * 4 / 5 = 204. Vertically the last row gets 255 * 2 / 3 = 170.
    EXPECT_NEAR(GetRValue(dst.Color(4, 0)), 204, 1);
    ASSERT_TRUE(GradientFill(dst.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(dst.Color(4, 0), RGB(0, 0, 255));
    EXPECT_NEAR(GetRValue(dst.Color(0, 2)), 170, 1);
}

TEST(GdiBlit, DrawingStaysInsideTheClipRegionAndOverlappingCopiesReadTheOldPicture)
{
    DibCanvas canvas(6, 1);
    for (int x = 0; x < 6; ++x)
        canvas.Put(x, 0, RGB(x, 0, 0));
    // Shift right by two within the same bitmap.
    ASSERT_TRUE(BitBlt(canvas.dc(), 2, 0, 4, 1, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.Color(2, 0), RGB(0, 0, 0));
    // The row is now 0, 1, 0, 1, 2, 3. Copying left to right in place would read pixel 3 after it
    // had been overwritten and leave 1 here instead of 3.
    EXPECT_EQ(canvas.Color(5, 0), RGB(3, 0, 0));

    // The right edge is exclusive, so the clip covers x 1 and 2 only. Pixel 3 therefore keeps the
    // 1 it got from the shift.
    HRGN clip = CreateRectRgn(1, 0, 3, 1);
    EXPECT_EQ(SelectClipRgn(canvas.dc(), clip), SIMPLEREGION);
    PatBlt(canvas.dc(), 0, 0, 6, 1, WHITENESS);
    EXPECT_EQ(canvas.Color(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Color(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Color(3, 0), RGB(1, 0, 0));
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 3);
    // A null region removes the clip, and the clip box grows back to the full width of 6.
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 6);
    DeleteObject(clip);
}

TEST(GdiBlit, BadDibHeadersAndAbsurdSizesFailCleanly)
{
    BITMAPINFO bmi{};
    // At four bytes a pixel this picture would need 40,000,000,000 bytes, more than 32-bit size
    // arithmetic can hold.
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Starts as a non-null marker, so the check below proves that a failed call clears the
    // pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bmi.bmiHeader.biWidth = 4;
    bmi.bmiHeader.biHeight = 4;
    bmi.bmiHeader.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    bmi.bmiHeader.biBitCount = 24;
    // The depth is valid again, which leaves the header size as the fault: 12 bytes is less than a
    // BITMAPINFOHEADER.
    bmi.bmiHeader.biSize = 12;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, nullptr, &bmi, DIB_RGB_COLORS), 0);
    // The one height whose top-down form has no bottom-up twin.
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A negative height means top-down, and its row count is the negated value. The minimum of a
    // 32-bit LONG, -2147483648, has no positive counterpart in that type.
    bmi.bmiHeader.biHeight = std::numeric_limits<LONG>::min();
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    const DWORD pixel = 0;
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, &pixel, &bmi, DIB_RGB_COLORS), 0);
}

}  // namespace
