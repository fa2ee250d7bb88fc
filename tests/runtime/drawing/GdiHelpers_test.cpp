/*
 * Draws into small off-screen canvases with the drawing helpers and checks single pixels or the
 * set of colours left behind. A canvas starts white, so other colours on it come from the calls
 * under test. Colour arithmetic, text measuring and font creation are checked by value, with font
 * heights worked out from the screen's pixels per inch.
 */
#include "runtime/drawing/ColorUtils.h"
#include "runtime/drawing/FontUtils.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/TextMeasure.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A 32-bit DIB section selected into a memory device context.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        FillSolidRectXYWH(m_dc, 0, 0, width, height, RGB(255, 255, 255));
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }

    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // Collects the distinct colours, which lets a test show that a colour is absent everywhere;
    // one entry means an even surface.
    std::set<COLORREF> Colors() const
    {
        std::set<COLORREF> colors;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                colors.insert(At(x, y));
        return colors;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

TEST(ColorUtils, ConversionsAndBlends)
{
    EXPECT_EQ(RgbToColorref(0xFF112233u), 0x00332211u);
    EXPECT_EQ(ColorrefToRgb(0x00332211u), 0x00112233u);
    EXPECT_EQ(InvertColor(RGB(0, 100, 255)), RGB(255, 155, 0));
    // The weight runs up to 255, where only the second colour is left. At 128 the channels give
    // 255 * 128 / 255 = 128, then 100 - 50.2, taken as 50, and 200 - 50.2, taken as 150.
    EXPECT_EQ(BlendColors(RGB(0, 100, 200), RGB(255, 0, 100), 128), RGB(128, 50, 150));
    EXPECT_EQ(BlendColors(RGB(10, 10, 10), RGB(0, 0, 0), 255), RGB(0, 0, 0));
    EXPECT_EQ(BlendCosine(RGB(0, 0, 0), RGB(200, 100, 50), 10, 10, 20), RGB(0, 0, 0));
    EXPECT_EQ(BlendCosine(RGB(0, 0, 0), RGB(200, 100, 50), 15, 10, 20), RGB(100, 50, 25));
}

TEST(ColorUtils, Hsv)
{
    // Hue is a fraction of the full circle, so blue at 240 degrees is about 0.667. Black and grey
    // have no hue and report 0; black also reports saturation 0, as there is no largest channel to
    // divide by.
    const struct {
        COLORREF color;
        double hue, saturation, value;
    } cases[] = {
        {RGB(255, 0, 0), 0.0, 1.0, 1.0},
        {RGB(0, 0, 0), 0.0, 0.0, 0.0},
        {RGB(0, 255, 0), 120.0 / 360, 1.0, 1.0},
        {RGB(0, 0, 255), 240.0 / 360, 1.0, 1.0},
        {RGB(255, 0, 255), 300.0 / 360, 1.0, 1.0},
        {RGB(128, 128, 128), 0.0, 0.0, 128.0 / 255},
    };
    for (const auto& c : cases) {
        const HsvColor hsv = ColorToHsv(c.color);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(hsv.value, c.value, 1e-9) << std::hex << c.color;
    }
}

TEST(GdiHelpers, Gradients)
{
    Canvas canvas(256, 4);
    // The last two arguments pick direction and curve: 1, 0 runs across the columns in equal
    // steps, while 0, 1 further on runs down the rows along a cosine.
    FillGradient(canvas.dc(), 0, 0, 256, 4, RGB(9, 9, 9), RGB(9, 9, 9), 1, 0);
    EXPECT_EQ(canvas.Colors(), std::set<COLORREF>{RGB(9, 9, 9)});

    FillGradient(canvas.dc(), 0, 0, 256, 4, RGB(0, 0, 0), RGB(255, 255, 255), 1, 0);
    // Linear steps truncate, so the last column stays one step short of white.
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(canvas.At(x, 3), RGB(255 * x / 256, 255 * x / 256, 255 * x / 256)) << x;
    EXPECT_EQ(canvas.At(255, 0), RGB(254, 254, 254));

    FillGradient(canvas.dc(), 0, 0, 256, 4, RGB(0, 0, 0), RGB(0, 0, 200), 0, 1);
    EXPECT_EQ(canvas.At(100, 0), RGB(0, 0, 0));
    // Row 2 of 4 is the midpoint, where the cosine curve passes one half: 200 / 2 = 100.
    EXPECT_EQ(canvas.At(100, 2), RGB(0, 0, 100));
    EXPECT_EQ(canvas.At(100, 3), BlendCosine(RGB(0, 0, 0), RGB(0, 0, 200), 3, 0, 4));

    // A direction or a curve of 2 draws nothing, so the colour painted first must survive both
    // calls.
    FillSolidRectXYWH(canvas.dc(), 0, 0, 256, 4, RGB(1, 2, 3));
    FillGradient(canvas.dc(), 0, 0, 256, 4, RGB(0, 0, 0), RGB(255, 255, 255), 2, 0);
    FillGradient(canvas.dc(), 0, 0, 256, 4, RGB(0, 0, 0), RGB(255, 255, 255), 1, 2);
    EXPECT_EQ(canvas.Colors(), std::set<COLORREF>{RGB(1, 2, 3)});
}

TEST(GdiHelpers, FramesFillOnlyTheirEdges)
{
    Canvas canvas(10, 10);
    // The two 9s are the right and bottom edges, not sizes, and lie outside the frame: with a
    // thickness of 2 the right side covers columns 7 and 8.
    DrawFrameRect(canvas.dc(), 1, 1, 9, 9, 2, RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(8, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 8), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(9, 9), RGB(255, 255, 255));
}

TEST(GdiHelpers, SmoothCurve)
{
    Canvas canvas(40, 40);
    // Both points have x = 5, but the curve needs x to rise; the call reports false and leaves the
    // canvas white.
    const POINT unordered[] = {{5, 5}, {5, 30}};
    EXPECT_FALSE(DrawSmoothCurve(canvas.dc(), unordered, 2, RGB(0, 0, 0), 1, false));
    EXPECT_EQ(canvas.Colors().size(), 1u);

    // The neighbours of the middle point are both at y = 30, so the curve passes it level and its
    // control points lie at the same height, 5 columns to each side. The final true has the points
    // marked in colour.
    const POINT points[] = {{5, 30}, {20, 10}, {35, 30}};
    ASSERT_TRUE(DrawSmoothCurve(canvas.dc(), points, 3, RGB(0, 0, 0), 1, true));
    EXPECT_TRUE(canvas.Colors().count(RGB(0, 0, 0)));
    EXPECT_EQ(canvas.At(20, 10), RGB(0, 0, 255));  // an on-curve point
    EXPECT_EQ(canvas.At(25, 10), RGB(0, 255, 0));  // the control point after it
    EXPECT_EQ(canvas.At(15, 10), RGB(255, 0, 0));  // the control point before it
}

TEST(GdiHelpers, ProgressTextSplitsItsColoursAtThePercentage)
{
    const RECT rect{0, 0, 120, 30};
    const COLORREF first = RGB(255, 0, 0), second = RGB(0, 0, 255);
    // A new canvas for each percentage keeps the colours of one round from being counted in the
    // other.
    for (const float percent : {0.0f, 100.0f}) {
        Canvas canvas(120, 30);
        SetBkMode(canvas.dc(), TRANSPARENT);
        DrawProgressBarText(canvas.dc(), rect, "Progress", 6, percent, first, second);
        const std::set<COLORREF> colors = canvas.Colors();
        EXPECT_EQ(colors.count(first) > 0, percent > 50) << percent;
        EXPECT_EQ(colors.count(second) > 0, percent < 50) << percent;
    }
    Canvas half(120, 30);
    SetBkMode(half.dc(), TRANSPARENT);
    DrawProgressBarText(half.dc(), rect, "WWWWWWWW", 6, 50.0f, first, second);
    EXPECT_TRUE(half.Colors().count(first) && half.Colors().count(second));
}

TEST(GdiHelpers, ProgressTextGoesThroughTheSkinClipStack)
{
    FakeRuntimeServices services;
    Canvas canvas(120, 30);
    DrawProgressBarText(canvas.dc(), RECT{0, 0, 120, 30}, "Text", 6, 40.0f, RGB(1, 1, 1), RGB(2, 2, 2));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"push-clip", "replace-clip", "pop-clip"}));
}

TEST(GdiHelpers, ProgressBarWhenTheTextDoesNotFit)
{
    Canvas canvas(100, 10);
    // The text is taller than the 4 rows, so a bar in the first colour takes its place. Inside its
    // frame it is 96 - 4 = 92 columns wide; 50 percent of that is 46, columns 4 to 49.
    DrawProgressBarText(canvas.dc(), RECT{0, 0, 100, 4}, "Tall text", 4, 50.0f, RGB(255, 0, 0), RGB(0, 0, 255));
    // Bar at (2, 0), 96 x 4: a frame and 46 filled columns from x = 4.
    EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(97, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(49, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(60, 5), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Colors().count(RGB(0, 0, 255)), 0u);
}

TEST(GdiHelpers, RegionHelpers)
{
    Canvas canvas(50, 50);
    const HRGN clip = CreateRectRgn(10, 20, 40, 45);
    // The device context takes a copy of the region, so clip still belongs to the test, which
    // deletes it at the end.
    SelectClipRgn(canvas.dc(), clip);
    const RECT box = GetClipBoxRect(canvas.dc());
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 45);
    const HRGN region = CreateRectRgn(10, 20, 15, 25);
    // The clip box starts at (10, 20), so the region moves by (-10, -20) and ends up at 0 to 5
    // both ways.
    OffsetRgnToClipOrigin(region, canvas.dc());
    const RECT moved = GetRgnBoxRect(region);
    EXPECT_EQ(moved.left, 0);
    EXPECT_EQ(moved.top, 0);
    EXPECT_EQ(moved.right, 5);
    // The rectangles touch at x = 5 and span the same rows, so their union is a single rectangle
    // from 0 to 9 and counts as simple.
    EXPECT_EQ(CombineRgnInto(region, CreateRectRgn(5, 0, 9, 5), RGN_OR, true), SIMPLEREGION);
    EXPECT_EQ(GetRgnBoxRect(region).right, 9);
    DeleteObject(region);
    DeleteObject(clip);
}

TEST(TextMeasure, MeasuresAlignsAndShortens)
{
    const HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    EXPECT_GT(MeasureText("wide text", font).cx, MeasureText("w", font).cx);
    const HDC screen = CreateCompatibleDC(nullptr);
    // The size is in tenths of a point: 720 is 72 points, one inch, and so as many pixels as the
    // screen has per inch. The negative sign asks for character height.
    EXPECT_EQ(PointSizeToHeight(720), -GetDeviceCaps(screen, LOGPIXELSY));
    DeleteDC(screen);

    CStringArray rows;
    rows.Add("a | bbbbbbbb | c");
    rows.Add("");
    rows.Add("aaaaaaaa | b | c");
    AlignColumns(rows, " | ", 3, font);
    // The empty row is removed, which leaves two of the three.
    ASSERT_EQ(rows.GetSize(), 2);
    const int blank = MeasureText(" ", font).cx;
    const auto columnStart = [&](const CString& row, int column) {
        int at = -1;
        for (int i = 0; i < column; ++i)
            at = row.Find(" | ", at + 1);
        return MeasureText(row.Left(at), font).cx;
    };
    // Columns are padded with blanks, so they can line up only to within about the width of one.
    EXPECT_NEAR(columnStart(rows.GetAt(0), 1), columnStart(rows.GetAt(1), 1), blank);
    EXPECT_NEAR(columnStart(rows.GetAt(0), 2), columnStart(rows.GetAt(1), 2), blank);
    EXPECT_FALSE(rows.GetAt(0).str().ends_with(" | "));

    Canvas canvas(10, 10);
    SelectObject(canvas.dc(), font);
    const CString path = "/home/user/music/albums/artist/song.mp3";
    EXPECT_STREQ(ShortenPathToWidth(path, 10000, canvas.dc()), path);
    const int fitting = MeasureTextOnDC("/home/user/.../song.mp3", canvas.dc()).cx;
    EXPECT_STREQ(ShortenPathToWidth(path, fitting, canvas.dc()), "/home/user/.../song.mp3");
    // The path cannot be made one pixel wide; the shortest form is returned all the same.
    EXPECT_STREQ(ShortenPathToWidth(path, 1, canvas.dc()), "/.../song.mp3");
    DeleteObject(font);
}

TEST(FontUtils, PointFontsCarryHeightWeightAndFlags)
{
    CFont font;
    // The three flags are bold, strikeout and underline, in this order; 90 is nine points in
    // tenths.
    CreatePointFontEx(font, 90, "Tahoma", true, false, true);
    LOGFONTA description{};
    ASSERT_EQ(font.GetLogFont(&description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.lfHeight, PointSizeToHeight(90));
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_EQ(description.lfUnderline, 1);
    EXPECT_EQ(description.lfStrikeOut, 0);
    EXPECT_STREQ(description.lfFaceName, "Tahoma");

    // This one takes whole points: at 96 pixels per inch, 12 points give a height of -16. The same
    // font object takes on the new font in place of the first.
    CreateFontByPointSize(font, 12, "Courier New", false, true, false);
    ASSERT_EQ(font.GetLogFont(&description), static_cast<int>(sizeof description));
    const HDC screen = CreateCompatibleDC(nullptr);
    EXPECT_EQ(description.lfHeight, -MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72));
    DeleteDC(screen);
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
    EXPECT_EQ(description.lfStrikeOut, 1);
}
