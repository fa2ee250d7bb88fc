/*
 * Keeps one byte per pixel in a DIB section whose stored width already includes the row padding,
 * so the buffer can be walked as one block. Create sets up header, palette and section together,
 * after releasing any earlier ones. Draw clips with BitmapDrawArea and hands pixels and palette
 * straight to GDI, so no memory DC is involved.
 */
#include "skin/controls/images/Bitmap_8bit.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/images/BitmapDrawArea.h"

#include <cstring>

CBitmap_8bit::CBitmap_8bit() : CBitmap_Base(kGrey) {}

CBitmap_8bit::~CBitmap_8bit() { Release(); }

void CBitmap_8bit::Create(int width, int height, const CString& name)
{
    Release();
    // At 8 bits this is the width rounded up to 4: 5 becomes 8, and GetWidth then reports 8.
    const int stride = ((8 * width + 31) / 32) * 4;
    BITMAPINFOHEADER& h = m_info.header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = stride;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(stride) * static_cast<DWORD>(height);
    h.biClrUsed = 256;
    h.biClrImportant = 256;
    // Equal blue, green and red make the pixel value its own brightness.
    for (int i = 0; i < 256; ++i)
        m_info.palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* bits = nullptr;
    // Info is laid out like BITMAPINFO, but with room for all 256 palette entries.
    m_section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
    m_pixels = static_cast<BYTE*>(bits);
    if (m_pixels)
        std::memset(m_pixels, 0, h.biSizeImage);
    m_created = 1;
    m_name = name;
}

void CBitmap_8bit::Release()
{
    // This class never selects the section into a DC, so it can be deleted at once.
    if (m_section)
        DeleteObject(m_section);
    m_created = 0;
    m_pixels = nullptr;
    m_name = "[Unknown]";
    m_info = Info{};
    m_section = nullptr;
}

void CBitmap_8bit::Draw(HDC target, int x, int y, const RECT* source) const
{
    if (!IsCreated()) {
        DumpContext::Log(GDumpContext, "CBitmap_8bit::Draw() -> !IsCreated()");
        return;
    }
    BitmapDrawArea area;
    switch (area.Compute(target, x, y, source, GetWidth(), GetHeight())) {
    case BitmapDrawArea::kEmptySource:
        DumpContext::Log(GDumpContext, "CBitmap_8bit::Draw() -> rcSource is empty");
        return;
    case BitmapDrawArea::kNoIntersection:
        DumpContext::Log(GDumpContext, "CBitmap_8bit::Draw() -> no intersection rcTarget and rcRegion");
        return;
    case BitmapDrawArea::kDrawable: break;
    }
    // The palette passed is the one in m_info, which is why edits through GetPalette take effect.
    // The source row counts from the bottom, as the rows are stored bottom-up.
    SetDIBitsToDevice(target, area.target.left, area.target.top, static_cast<DWORD>(area.Width()),
                      static_cast<DWORD>(area.Height()), area.source.left, GetHeight() - area.source.bottom, 0,
                      static_cast<UINT>(GetHeight()), m_pixels, reinterpret_cast<const BITMAPINFO*>(&m_info),
                      DIB_RGB_COLORS);
}
