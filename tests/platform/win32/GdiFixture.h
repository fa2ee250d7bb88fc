/*
 * Gives a test a bitmap it can draw on through a DC and inspect as plain memory. The constructor
 * creates the DIB section and selects it into its own DC, and the destructor undoes this in
 * reverse. Pixel reads and writes go through At, which hides the row order and padding from
 * callers.
 */
#pragma once
// A DIB section selected into a memory DC, with top-down pixel access for checks.

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"

#include <cstring>

namespace quorix::test {

class DibCanvas {
public:
    DibCanvas(int width, int height, int bpp = 24, bool topDown = false) : m_width(width), m_height(height), m_bpp(bpp)
    {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = topDown ? -height : height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
        m_bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        m_topDown = topDown;
    }
    ~DibCanvas()
    {
        // The bitmap has to leave the DC first, since GDI does not delete a bitmap that is still
        // selected.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    BYTE* bits() const { return static_cast<BYTE*>(m_bits); }
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which round up to 128, so
    // 16 bytes.
    int stride() const { return ((m_width * m_bpp + 31) / 32) * 4; }
    BYTE* At(int x, int y) const
    {
        // A bottom-up DIB stores its last row first: with a height of 10, y = 0 is row 9.
        // Coordinates are not range-checked.
        const int row = m_topDown ? y : m_height - 1 - y;
        return bits() + row * stride() + x * (m_bpp / 8);
    }
    // Colour of a 24- or 32-bit pixel as a COLORREF.
    COLORREF Color(int x, int y) const
    {
        const BYTE* p = At(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    void Put(int x, int y, COLORREF c) const
    {
        BYTE* p = At(x, y);
        // Bytes lie in blue, green, red order; the fourth byte of a 32-bit pixel is left as it
        // was.
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    void Fill(COLORREF c) const
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                Put(x, y, c);
    }

private:
    int m_width, m_height, m_bpp;
    bool m_topDown = false;
    void* m_bits = nullptr;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

}  // namespace quorix::test
