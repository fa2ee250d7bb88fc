/*
 * Keeps a memory DC with a 32-bit DIB section for painting frames, and a second such pair for
 * reading the target back. Prepare must come before Present and hands out the DC; Present copies
 * the picture only when it differs from the last one copied or the target no longer shows that
 * one. Release drops both pairs and the remembered picture together, so all of them share one
 * size.
 */
#include "components/xvf/XVFFrameBuffer.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Bitmap.h"

#include <algorithm>

BITMAPINFO FramePictureInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HDC CXVFFrameBuffer::Prepare(HDC target, int width, int height)
{
    // The old pixels are still there when the DC is reused, so a caller has to paint over whatever
    // should not remain.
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
    m_bits = static_cast<const uint32_t*>(bits);
    m_previous = ::SelectObject(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
    return m_dc;
}

void CXVFFrameBuffer::Present(HDC target)
{
    if (!m_dc)
        return;
    const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    // The comparison in memory goes first, as it is cheaper than reading the target back. It also
    // makes sure that m_presented has the full size Shows relies on.
    if (m_presented.size() == pixels && std::equal(m_bits, m_bits + pixels, m_presented.begin()) && Shows(target))
        return;
    ::BitBlt(target, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
    m_presented.assign(m_bits, m_bits + pixels);
}

bool CXVFFrameBuffer::Shows(HDC target)
{
    if (!m_readDc) {
        m_readDc = ::CreateCompatibleDC(target);
        const BITMAPINFO info = FramePictureInfo(m_width, m_height);
        void* bits = nullptr;
        m_readBitmap = m_readDc ? ::CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (!m_readBitmap)
            return false;
        m_readPrevious = ::SelectObject(m_readDc, m_readBitmap);
        m_readBits = static_cast<const uint32_t*>(bits);
    }
    if (!::BitBlt(m_readDc, 0, 0, m_width, m_height, target, 0, 0, SRCCOPY))
        return false;
    // A target without an alpha channel reads back none.
    const size_t pixels = m_presented.size();
    // The mask leaves out the top byte, so 0xFF102030 and 0x00102030 count as equal.
    for (size_t i = 0; i < pixels; ++i)
        if ((m_readBits[i] ^ m_presented[i]) & 0xFFFFFFu)
            return false;
    return true;
}

void CXVFFrameBuffer::Release()
{
    // The earlier bitmap is selected back first, because GDI does not delete a bitmap that is
    // still selected into a DC.
    if (m_readDc) {
        if (m_readPrevious)
            ::SelectObject(m_readDc, m_readPrevious);
        ::DeleteDC(m_readDc);
    }
    if (m_readBitmap)
        ::DeleteObject(m_readBitmap);
    m_readDc = nullptr;
    m_readBitmap = nullptr;
    m_readPrevious = nullptr;
    m_readBits = nullptr;
    m_presented.clear();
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
    m_bits = nullptr;
}
