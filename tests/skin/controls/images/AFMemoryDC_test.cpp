/*
 * Exercises a device context that collects drawing on an off-screen surface and copies it to its
 * target when it is destroyed. The tests keep it in an inner scope for that reason: what is read
 * after the scope is the copied result. A printing target gets no surface, so there the drawing
 * reaches the target at once.
 */
#include "skin/controls/images/AFMemoryDC.h"

#include "runtime/drawing/GdiHelpers.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

using quorix::test::DibCanvas;

namespace {

// A CDC over the canvas's DC that does not delete it.
struct Borrowed : CDC {
    explicit Borrowed(HDC dc) { Attach(dc); }
    // CDC's destructor deletes whatever DC is still attached; detaching first leaves the handle to
    // the canvas that owns it.
    ~Borrowed() override { Detach(); }
};

}  // namespace

TEST(AFMemoryDC, DrawsOffScreenAndBlitsTheRectangleBack)
{
    DibCanvas canvas(120, 70);
    canvas.Fill(RGB(9, 9, 9));
    Borrowed target(canvas.dc());
    {
        const RECT rect{10, 10, 110, 60};
        AFMemoryDC dc(&target, &rect);
        ASSERT_TRUE(dc.IsOffScreen());
        EXPECT_NE(dc.m_hDC, canvas.dc());
        // Drawing keeps the target's coordinates: (10, 10) is the surface's first pixel, although
        // the surface is just 100 x 50.
        FillSolidRectXYWH(dc, 10, 10, 100, 50, RGB(200, 0, 0));
        FillSolidRectXYWH(dc, 10, 10, 1, 1, RGB(0, 200, 0));
        FillSolidRectXYWH(dc, 0, 0, 5, 5, RGB(0, 0, 200));  // outside the surface
        // Nothing reaches the target before the end.
        EXPECT_EQ(canvas.Color(10, 10), RGB(9, 9, 9));
        BITMAP surface{};
        ASSERT_TRUE(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(surface), &surface));
        EXPECT_EQ(surface.bmWidth, 100);
        EXPECT_EQ(surface.bmHeight, 50);
    }
    EXPECT_EQ(canvas.Color(10, 10), RGB(0, 200, 0));
    EXPECT_EQ(canvas.Color(11, 10), RGB(200, 0, 0));
    // Right and bottom are exclusive, so (109, 59) is the last pixel copied and x = 110 keeps the
    // background.
    EXPECT_EQ(canvas.Color(109, 59), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Color(110, 59), RGB(9, 9, 9));
    EXPECT_EQ(canvas.Color(9, 10), RGB(9, 9, 9));
    EXPECT_EQ(canvas.Color(2, 2), RGB(9, 9, 9));
}

TEST(AFMemoryDC, WithoutARectangleTheClipBoxIsCovered)
{
    DibCanvas canvas(20, 20);
    canvas.Fill(RGB(9, 9, 9));
    HRGN clip = CreateRectRgn(5, 6, 8, 9);
    SelectClipRgn(canvas.dc(), clip);
    Borrowed target(canvas.dc());
    {
        AFMemoryDC dc(&target);
        EXPECT_EQ(dc.GetRect(), CRect(5, 6, 8, 9));
        FillSolidRectXYWH(dc, 0, 0, 20, 20, RGB(1, 1, 1));
    }
    EXPECT_EQ(canvas.Color(5, 6), RGB(1, 1, 1));
    EXPECT_EQ(canvas.Color(7, 8), RGB(1, 1, 1));
    EXPECT_EQ(canvas.Color(4, 6), RGB(9, 9, 9));
    // SelectClipRgn works with a copy of the region, so the handle can be deleted while the clip
    // is still in force.
    DeleteObject(clip);

    // An empty clip box: a surface of nothing, and nothing copied.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    SelectClipRgn(canvas.dc(), empty);
    {
        AFMemoryDC dc(&target);
        EXPECT_EQ(dc.GetRect().Width(), 0);
    }
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(canvas.Color(0, 0), RGB(9, 9, 9));
    DeleteObject(empty);
}

TEST(AFMemoryDC, PrintingTargetsAreDrawnDirectlyAndSurvive)
{
    DibCanvas canvas(4, 4);
    canvas.Fill(RGB(9, 9, 9));
    Borrowed target(canvas.dc());
    target.m_bPrinting = TRUE;
    {
        AFMemoryDC dc(&target);
        EXPECT_FALSE(dc.IsOffScreen());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.m_hDC, canvas.dc());
        FillSolidRectXYWH(dc, 1, 1, 1, 1, RGB(7, 7, 7));
        EXPECT_EQ(canvas.Color(1, 1), RGB(7, 7, 7));
    }
    // A deleted DC would no longer report a type, so this proves that the wrapper left the
    // borrowed handle alive.
    EXPECT_EQ(GetObjectType(canvas.dc()), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(canvas.Color(1, 1), RGB(7, 7, 7));
}
