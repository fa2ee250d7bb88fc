/*
 * Checks the GDI calls on memory device contexts by drawing into a DibCanvas and reading pixels
 * back, or by asking the context for its state. The first tests cover selection, save and restore,
 * the mapping of logical to device units, and clipping. The shape tests then compare what lines,
 * fills, borders, mix modes and curves leave on the surface, several of them through Picture,
 * which turns pixels into text rows. The resource test registers bytes under an id and loads them
 * back as a bitmap. Objects are selected out of a context before they are deleted, except where
 * the delayed deletion is itself under test.
 */
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/Region.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <string>

using quorix::test::DibCanvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The canvas as rows of '#' (not white) and '.' (white), for shape checks.
std::string Picture(const DibCanvas& canvas, int width, int height)
{
    // Each row takes width + 1 characters because of its newline, so row y starts at y * (width +
    // 1). Any colour other than white counts as '#', so a wrong colour does not show here and
    // needs its own Color check.
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out += canvas.Color(x, y) == kWhite ? '.' : '#';
        out += '\n';
    }
    return out;
}

TEST(GdiDc, SelectObjectReturnsTheDisplacedObjectAndSaveDcRestoresIt)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ original = SelectObject(dc, red);
    EXPECT_EQ(original, GetStockObject(BLACK_PEN));
    // The state is saved with the red pen selected and the default colours in place. Everything
    // changed from here to RestoreDC has to be undone: pen, text colour and background mode.
    const int saved = SaveDC(dc);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    EXPECT_EQ(SelectObject(dc, blue), red);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // The single saved state was used up by the restore above, so level 5 names nothing and the
    // call must fail.
    EXPECT_FALSE(RestoreDC(dc, 5));

    // A pen deleted while selected lives until it is deselected.
    EXPECT_TRUE(DeleteObject(red));
    // DeleteObject reported success, yet the handle still has its type because the context is
    // using the pen.
    EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_PEN));
    // Putting the first pen back displaces the red one, and that completes its pending deletion.
    // The blue pen was already displaced by RestoreDC, so it can be deleted directly.
    SelectObject(dc, original);
    EXPECT_EQ(GetObjectType(red), 0u);
    EXPECT_TRUE(DeleteObject(blue));

    // A bitmap selected into one DC cannot go into another, nor be deleted.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    // The displaced bitmap is kept because selecting it again is how the test frees its own bitmap
    // from this context.
    HGDIOBJ stock = SelectObject(dc, bitmap);
    ASSERT_NE(stock, nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(dc, stock);
    EXPECT_NE(SelectObject(other, bitmap), nullptr);
    // The bitmap is still selected into this context when it is deleted. Deleting the context must
    // let go of it, or the DeleteObject below would fail.
    DeleteDC(other);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
    // A null context stands for the screen. The font tests count on the same 96 dots per inch when
    // they turn points into pixels.
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
}

TEST(GdiDc, MappingOriginsMoveDrawingAndClipBoxesAreLogical)
{
    // The off-screen drawing context's rule: window origin at the rectangle's corner,
    // so that logical (10, 10) lands on the surface's first pixel.
    DibCanvas canvas(100, 50);
    canvas.Fill(kWhite);
    // In MM_TEXT, device = logical - window origin, so (10, 10) becomes (0, 0). The other way
    // round, the 50-pixel-high surface has its clip box bottom at logical 50 + 10 = 60.
    SetWindowOrgEx(canvas.dc(), 10, 10, nullptr);
    SetPixel(canvas.dc(), 10, 10, RGB(1, 1, 1));
    EXPECT_EQ(canvas.Color(0, 0), RGB(1, 1, 1));
    RECT box{};
    GetClipBox(canvas.dc(), &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 60);
    POINT p{10, 20};
    LPtoDP(canvas.dc(), &p, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 10);
    DPtoLP(canvas.dc(), &p, 1);
    EXPECT_EQ(p.y, 20);

    // The mode comes first because Win32 ignores new extents in the fixed modes. The scale is
    // viewport extent over window extent: 20 / 10 = 2 across and 30 / 10 = 3 down, so (3, 3)
    // becomes (6, 9).
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowOrgEx(canvas.dc(), 0, 0, nullptr);
    SetWindowExtEx(canvas.dc(), 10, 10, nullptr);
    SetViewportExtEx(canvas.dc(), 20, 30, nullptr);
    p = POINT{3, 3};
    LPtoDP(canvas.dc(), &p, 1);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 9);

    // Clip rectangles are logical, clip regions are device units.
    SetMapMode(canvas.dc(), MM_TEXT);
    // With the origin at 5, logical columns 5 to 15 are device columns 0 to 10, and the excluded 7
    // to 9 are device 2 to 4. Device column 3 is therefore outside the clip while 0 and 9 stay
    // inside.
    SetWindowOrgEx(canvas.dc(), 5, 0, nullptr);
    EXPECT_EQ(IntersectClipRect(canvas.dc(), 5, 0, 15, 10), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(canvas.dc(), 7, 0, 9, 10), COMPLEXREGION);
    // GetClipRgn fills a region that already exists, so an empty one is made first. It returns 1
    // when a clip is set and 0 when there is none, as after SelectClipRgn with null.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(canvas.dc(), clip), 1);
    EXPECT_TRUE(PtInRegion(clip, 0, 0));
    EXPECT_FALSE(PtInRegion(clip, 3, 0));
    EXPECT_TRUE(PtInRegion(clip, 9, 9));
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(GetClipRgn(canvas.dc(), clip), 0);
    DeleteObject(clip);
}

TEST(GdiShape, LinesRectanglesAndFillsCoverThePixelsWin32Covers)
{
    DibCanvas canvas(8, 6);
    canvas.Fill(kWhite);
    // The line covers columns 1 to 4. Rectangle also leaves out its right and bottom edges, so (1,
    // 3, 5, 6) outlines columns 1 to 4 and rows 3 to 5.
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    LineTo(canvas.dc(), 5, 1);  // the end point is not drawn
    Rectangle(canvas.dc(), 1, 3, 5, 6);
    EXPECT_EQ(Picture(canvas, 8, 6), "........\n"
                                     ".####...\n"
                                     "........\n"
                                     ".####...\n"
                                     ".#..#...\n"
                                     ".####...\n");
    // LineTo moves the current position to its end point even though that pixel is not drawn, and
    // Rectangle leaves the position alone.
    POINT at{};
    GetCurrentPositionEx(canvas.dc(), &at);
    EXPECT_EQ(at.x, 5);

    canvas.Fill(kWhite);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // Right and bottom are exclusive: the fill takes columns 1 to 3 and rows 1 to 2. The frame is
    // one pixel thick inside columns 5 to 7 and rows 0 to 3.
    const RECT r{1, 1, 4, 3};
    FillRect(canvas.dc(), &r, black);
    const RECT frame{5, 0, 8, 4};
    FrameRect(canvas.dc(), &frame, black);
    EXPECT_EQ(Picture(canvas, 8, 6), ".....###\n"
                                     ".###.#.#\n"
                                     ".###.#.#\n"
                                     ".....###\n"
                                     "........\n"
                                     "........\n");

    // FrameRgn draws the inside border of a region, w x h thick.
    canvas.Fill(kWhite);
    HRGN region = CreateRectRgn(0, 0, 6, 5);
    // Side edges are 2 wide and top and bottom edges 1 high, so the 6 x 5 region keeps a white
    // hole of columns 2 to 3 and rows 1 to 3.
    FrameRgn(canvas.dc(), region, black, 2, 1);
    EXPECT_EQ(Picture(canvas, 8, 6), "######..\n"
                                     "##..##..\n"
                                     "##..##..\n"
                                     "##..##..\n"
                                     "######..\n"
                                     "........\n");
    DeleteObject(region);
}

TEST(GdiShape, MixModesAndPenStyles)
{
    DibCanvas canvas(30, 2);
    canvas.Fill(RGB(0xF0, 0xF0, 0xF0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x3C, 0xFF, 0x0F));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // R2_MASKPEN: destination AND pen (the tooltip shadow).
    SetROP2(canvas.dc(), R2_MASKPEN);
    // Channel by channel: F0 & 3C = 30, F0 & FF = F0, F0 & 0F = 00.
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 2, 0);
    EXPECT_EQ(canvas.Color(0, 0), RGB(0x30, 0xF0, 0x00));
    SetROP2(canvas.dc(), R2_XORPEN);
    // The line goes on from (2, 0), where the last one ended, so it touches just pixel 2, which
    // still has the background: F0 ^ 3C = CC, F0 ^ FF = 0F, F0 ^ 0F = FF.
    LineTo(canvas.dc(), 3, 0);
    EXPECT_EQ(canvas.Color(2, 0), RGB(0xCC, 0x0F, 0xFF));
    SetROP2(canvas.dc(), R2_COPYPEN);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);

    // A dotted pen: three on, three off; gaps keep the background when transparent.
    canvas.Fill(kWhite);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    old = SelectObject(canvas.dc(), dot);
    SetBkMode(canvas.dc(), TRANSPARENT);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 12, 1);
    // Twelve columns and a newline make 13 characters a row, so substr(13) starts at row 1, where
    // the dotted line is.
    EXPECT_EQ(Picture(canvas, 12, 2).substr(13), "###...###...\n");
    SelectObject(canvas.dc(), old);
    DeleteObject(dot);
}

TEST(GdiShape, EllipsesAndBeziersStayInsideTheirBoxes)
{
    DibCanvas canvas(20, 12);
    canvas.Fill(RGB(9, 9, 9));
    // The default pen and brush: black outline, white inside.
    Ellipse(canvas.dc(), 2, 1, 18, 11);
    // The box covers columns 2 to 17 and rows 1 to 10. Its centre is filled, its corner lies
    // outside the curve and keeps the background, and column 18 is the exclusive right edge.
    EXPECT_EQ(canvas.Color(10, 6), kWhite);
    EXPECT_EQ(canvas.Color(2, 1), RGB(9, 9, 9));
    EXPECT_EQ(canvas.Color(10, 1), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Color(18, 6), RGB(9, 9, 9));

    canvas.Fill(kWhite);
    const POINT curve[] = {{1, 10}, {5, 0}, {14, 0}, {18, 10}};
    // One start point and three more per segment: 4 points make one curve, and 3 are refused. The
    // curve is left open, so (10, 10), straight between its ends, stays white.
    ASSERT_TRUE(PolyBezier(canvas.dc(), curve, 4));
    EXPECT_EQ(canvas.Color(1, 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Color(10, 10), kWhite);
    EXPECT_FALSE(PolyBezier(canvas.dc(), curve, 3)) << "3n + 1 points";
}

TEST(GdiResource, BitmapResourcesLoadWithOrWithoutTheFileHeader)
{
    // A 2 x 1 24-bit packed DIB: blue, red.
    std::vector<BYTE> dib(40 + 8, 0);
    const BITMAPINFOHEADER h{40, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &h, sizeof(h));
    // DIB pixels are stored blue, green, red. Two of them take 6 bytes, and the row is padded to a
    // multiple of 4, which gives 8.
    const BYTE pixels[8] = {255, 0, 0, 0, 0, 255, 0, 0};
    std::memcpy(dib.data() + 40, pixels, 8);
    // Registration is given a bare pointer and a size, so static storage keeps the bytes valid
    // after the test ends.
    static const std::vector<BYTE> packed = dib;
    quorix::gdi::RegisterResource(RT_BITMAP, MAKEINTRESOURCE(502), packed.data(), static_cast<DWORD>(packed.size()));
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(502));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    // 44 bytes hold the whole 40-byte header but just 4 of the 8 pixel bytes, so loading must
    // fail. Id 504 is never registered here and must give null as well.
    static const std::vector<BYTE> truncated(packed.begin(), packed.begin() + 44);
    quorix::gdi::RegisterResource(RT_BITMAP, MAKEINTRESOURCE(503), truncated.data(), 44);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(503)), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(504)), nullptr);
}

}  // namespace

// A solid fill through a clip of two boxes, on every layout of the surfaces
// that the skins paint into: exactly the clipped pixels take the colour.
TEST(GdiShape, SolidFillsCoverTheClippedBoxesOnEverySurfaceLayout)
{
    // 24-bit rows of 7 pixels take 21 bytes padded to 24, while 32-bit rows take 28 with no
    // padding. Together with both row orders this covers the different ways of stepping through a
    // surface.
    const struct {
        int bpp;
        bool topDown;
    } layouts[] = {{24, false}, {24, true}, {32, false}, {32, true}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.bpp << " bits, top-down " << layout.topDown);
        DibCanvas canvas(7, 5, layout.bpp, layout.topDown);
        canvas.Fill(kWhite);
        // The boxes cover columns 1 to 3 of rows 0 to 2 and columns 5 to 6 of rows 2 to 4. Row 2
        // meets both, so a fill has to handle two separate spans there.
        HRGN clip = CreateRectRgn(1, 0, 4, 3);
        HRGN second = CreateRectRgn(5, 2, 7, 5);
        CombineRgn(clip, clip, second, RGN_OR);
        SelectClipRgn(canvas.dc(), clip);
        // The rectangle is the whole canvas, which leaves the clip alone to decide which pixels
        // change.
        const RECT all{0, 0, 7, 5};
        HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
        FillRect(canvas.dc(), &all, brush);
        EXPECT_EQ(Picture(canvas, 7, 5), ".###...\n"
                                         ".###...\n"
                                         ".###.##\n"
                                         ".....##\n"
                                         ".....##\n");
        // Three different channel values would reveal swapped red and blue, which the picture
        // cannot show. One pixel is taken from each box.
        EXPECT_EQ(canvas.Color(1, 0), RGB(9, 8, 7));
        EXPECT_EQ(canvas.Color(6, 4), RGB(9, 8, 7));
        DeleteObject(brush);
        DeleteObject(second);
        DeleteObject(clip);
    }
}
