#include "components/xvf/XVFFrameBuffer.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Bitmap.h"

BITMAPINFO FramePictureInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HDC CXVFFrameBuffer::Prepare(HDC target, int width, int height)
{
    if (m_dc && width == m_width && height == m_height)
        return m_dc;
    Release();
    if (width < 1 || height < 1)
        return nullptr;
    m_dc = ::CreateCompatibleDC(target);
    // A DIB section of the window's own 32 bits, whose pixels an effect may
    // write straight into and which goes to the window as it is.
    const BITMAPINFO info = FramePictureInfo(width, height);
    void* bits = nullptr;
    m_bitmap = m_dc ? ::CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!m_bitmap) {
        Release();
        return nullptr;
    }
    m_previous = ::SelectObject(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
    return m_dc;
}

void CXVFFrameBuffer::Present(HDC target) const
{
    if (m_dc)
        ::BitBlt(target, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
}

void CXVFFrameBuffer::Release()
{
    if (m_dc) {
        if (m_previous)
            ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
    }
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_previous = nullptr;
    m_width = 0;
    m_height = 0;
}
