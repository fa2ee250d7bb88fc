/*
 * Copies a rectangle of the screen through a 24-bit buffer, widens it to 32-bit pixels and later
 * puts it down in one call. Draw shows whatever the latest Take left.
 */
#include "components/osd/AlphaSplashScreenCopy.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/window/WindowPaint.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

void AlphaSplashScreenCopy::Take(const RECT& area)
{
    // Emptied first, so that when no device context comes back, Covers fails for a window of any
    // real size and Draw does nothing.
    m_width = m_height = 0;
    m_pixels.clear();
    // Through a 24-bit buffer, as the screen's colours have always been kept.
    CSkinBitmapBuffer copy;
    copy.CreateBlank(area.right - area.left, area.bottom - area.top, "AlphaSplash.Pro7-Win9xBackBuffer");
    HDC dc = copy.GetDC("AlphaSplashScreenCopy::Take()");
    if (!dc)
        return;
    // What the screen could not give stays as the blank buffer has it.
    quorix::win::CopyScreenArea(area, dc);
    copy.ReleaseDC(dc);
    m_width = copy.GetWidth();
    m_height = copy.GetHeight();
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    uint32_t* out = m_pixels.data();
    for (int y = 0; y < m_height; ++y) {
        const BYTE* in = copy.GetPixelPtr(0, y);
        // Blue, green and red go in from the lowest byte up: 0x11, 0x22, 0x33 become 0x00332211.
        for (int x = 0; x < m_width; ++x, in += 3)
            *out++ = in[0] | (in[1] << 8) | (static_cast<uint32_t>(in[2]) << 16);
    }
}

void AlphaSplashScreenCopy::Draw(HDC target) const
{
    if (m_pixels.empty())
        return;
    BITMAPINFO header{};
    // The negative height tells GDI that the first row is the top one, as stored.
    header.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), m_width, -m_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(target, 0, 0, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0, 0, 0,
                      static_cast<UINT>(m_height), m_pixels.data(), &header, DIB_RGB_COLORS);
}
