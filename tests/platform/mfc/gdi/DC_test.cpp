/*
 * Draws through the CDC wrappers and reads pixels back to check the result. The first test follows
 * object identity: SelectObject returns what it displaced, and that has to be selected again
 * before the new object can be deleted. The others cover fonts, fills and frames on a memory
 * surface, then a real window that Painter fills and a client DC inspects. Wrappers around
 * borrowed DCs must give them back the way they were obtained.
 */
#include "platform/mfc/gdi/ClientDC.h"
#include "platform/mfc/gdi/DC.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"

#include <gtest/gtest.h>

namespace {

TEST(CDC, SelectObjectHandsBackWhatItDisplacedAndOwnersStayThemselves)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));  // a fresh memory DC: monochrome
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    CBitmap* previous = dc.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(dc.GetCurrentBitmap(), &bitmap) << "an owned handle maps to its owner";
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* stockPen = dc.SelectObject(&red);
    // Nothing in the test owns the default pen, so it is recognised by its handle and not by a
    // wrapper address.
    EXPECT_EQ(stockPen->m_hObject, GetStockObject(BLACK_PEN));
    // Also takes red out of the DC, which matters because red is declared later and so destroyed
    // first.
    EXPECT_EQ(dc.SelectObject(stockPen), &red);
    dc.SelectObject(previous);
    EXPECT_TRUE(bitmap.DeleteObject()) << "deselected, the bitmap can go";
}

TEST(CDC, PointFontsSolidFillsAndThreeDimensionalFrames)
{
    CFont font;
    // The size is in tenths of a point: 85 * 96 / 720 = 11.3, rounded to 11. The negative sign in
    // lfHeight means character height without internal leading.
    ASSERT_TRUE(font.CreatePointFont(85, "Tahoma"));
    LOGFONTA lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -11) << "8.5 points at 96 dpi";

    CDC screen;
    screen.Attach(GetDC(nullptr));
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap surface;
    // Made compatible with the screen, because a fresh memory DC would give a monochrome bitmap
    // that cannot hold these colours.
    ASSERT_TRUE(surface.CreateCompatibleBitmap(&screen, 6, 6));
    dc.SelectObject(&surface);
    dc.FillSolidRect(0, 0, 6, 6, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3)) << "the fill leaves its colour as the background";
    // Right and bottom are exclusive, so the frame runs over pixels 0 to 5. The corner at (5, 0)
    // belongs to the right edge and takes the second colour.
    dc.Draw3dRect(CRect(0, 0, 6, 6), RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(1, 2, 3));
    dc.SelectObject(&font);
    const CSize x = dc.GetTextExtent(CString("X"));
    EXPECT_GT(x.cx, 0);
    dc.SelectStockObject(SYSTEM_FONT);
    // Detach keeps the wrapper's destructor away from the handle, since a DC from GetDC is
    // released, not deleted.
    ReleaseDC(nullptr, screen.Detach());
}

LRESULT CALLBACK Painter(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        // Has to be created for each WM_PAINT: its BeginPaint and EndPaint validate the window,
        // which would otherwise keep asking to be painted.
        CPaintDC dc(hwnd);
        CRect client;
        GetClientRect(hwnd, &client);
        dc.FillSolidRect(&client, RGB(0, 128, 255));
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

TEST(CDC, PaintAndClientDCsDrawIntoTheWindow)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = Painter;
    wc.lpszClassName = "Quorix_DcTest_WndClass";
    RegisterClass(&wc);
    // A popup without a border has a client area of the full 20 by 10, so (19, 9) is its last
    // pixel.
    HWND hwnd = CreateWindowEx(0, "Quorix_DcTest_WndClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr, nullptr,
                               nullptr, nullptr);
    // Sends WM_PAINT straight to Painter, so no message loop is needed before the pixels are read.
    UpdateWindow(hwnd);
    {
        CClientDC dc(hwnd);
        EXPECT_EQ(dc.GetPixel(19, 9), RGB(0, 128, 255));
        // The off-screen pattern: a surface for a rectangle whose logical origin is its corner.
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap surface;
        surface.CreateCompatibleBitmap(&dc, 5, 5);
        CBitmap* old = memory.SelectObject(&surface);
        // Maps logical (10, 2) to the surface's pixel (0, 0), so its 25 pixels cover x 10 to 14
        // and y 2 to 6. The copy can then use the same coordinates on both sides.
        memory.SetWindowOrg(10, 2);
        memory.FillSolidRect(10, 2, 5, 5, RGB(9, 9, 9));
        dc.BitBlt(10, 2, 5, 5, &memory, 10, 2, SRCCOPY);
        // surface is destroyed before memory, so it must be deselected by then.
        memory.SelectObject(old);
        EXPECT_EQ(dc.GetPixel(10, 2), RGB(9, 9, 9));
        EXPECT_EQ(dc.GetPixel(9, 2), RGB(0, 128, 255));
    }
    DestroyWindow(hwnd);
    UnregisterClass("Quorix_DcTest_WndClass", nullptr);
}

}  // namespace
