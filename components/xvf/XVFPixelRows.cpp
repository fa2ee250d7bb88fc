#include "components/xvf/XVFPixelRows.h"

#include "platform/win32/Gdi.h"
#include "skin/controls/images/Bitmap_24bit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace xvf {

bool PixelRows::OfContext(HDC dc, int width, int height, PixelRows& rows)
{
    DIBSECTION section{};
    const HGDIOBJ bitmap = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    if (!bitmap || ::GetObjectA(bitmap, sizeof section, &section) != static_cast<int>(sizeof section) ||
        !section.dsBm.bmBits)
        return false;
    const int bits = section.dsBm.bmBitsPixel;
    if ((bits != 24 && bits != 32) || section.dsBm.bmWidth < width || section.dsBm.bmHeight < height)
        return false;
    POINT viewport{}, origin{};
    RECT clip{};
    if (::GetMapMode(dc) != MM_TEXT || !::GetViewportOrgEx(dc, &viewport) || !::GetWindowOrgEx(dc, &origin) ||
        viewport.x || viewport.y || origin.x || origin.y)
        return false;
    if (::GetClipBox(dc, &clip) != SIMPLEREGION || clip.left > 0 || clip.top > 0 || clip.right < width ||
        clip.bottom < height)
        return false;
    const ptrdiff_t stride = section.dsBm.bmWidthBytes;
    BYTE* const first = static_cast<BYTE*>(section.dsBm.bmBits);
    // A DIB of positive height keeps its bottom row first.
    const bool bottomUp = section.dsBmih.biHeight > 0;
    rows.m_first = bottomUp ? first + (section.dsBm.bmHeight - 1) * stride : first;
    rows.m_stride = bottomUp ? -stride : stride;
    rows.m_bytes = bits / 8;
    return true;
}

PixelRows PixelRows::OfPicture(const CBitmap_24bit& picture)
{
    PixelRows rows;
    if (!picture.IsCreated() || picture.GetHeight() < 1)
        return rows;
    rows.m_first = picture.GetPixelPtr(0, 0);
    rows.m_stride = picture.GetHeight() > 1 ? picture.GetPixelPtr(0, 1) - rows.m_first : 0;
    rows.m_bytes = rows.m_first ? 3 : 0;
    return rows;
}

PixelRows PixelRows::From(int top) const
{
    PixelRows rows = *this;
    if (rows.m_first)
        rows.m_first += top * m_stride;
    return rows;
}

void PixelRows::Fill(int x, int y, int count, COLORREF color) const
{
    if (!m_first || count <= 0)
        return;
    BYTE* pixel = m_first + y * m_stride + static_cast<ptrdiff_t>(x) * m_bytes;
    if (m_bytes == 4) {
        const uint32_t value = (static_cast<uint32_t>(GetRValue(color)) << 16) |
                               (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
        for (int i = 0; i < count; ++i, pixel += 4)
            std::memcpy(pixel, &value, 4);
        return;
    }
    for (int i = 0; i < count; ++i, pixel += 3) {
        pixel[0] = GetBValue(color);
        pixel[1] = GetGValue(color);
        pixel[2] = GetRValue(color);
    }
}

}  // namespace xvf
