/*
 * Writes solid runs, rectangles, gapped columns and ready-made pixels straight into a bitmap's
 * memory. A view comes from a device context or a picture and holds an address, a signed row step
 * and a pixel size, so it must not be used after the bitmap is gone. The drawing methods turn x
 * and y into an address and pick the 3- or 4-byte store once per call. They return early on a
 * missing view or an empty size but do not clip, so coordinates have to lie within the bitmap.
 */
#include "components/xvf/XVFPixelRows.h"

#include "platform/win32/Gdi.h"
#include "skin/controls/images/Bitmap_24bit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace xvf {

namespace {

// A 32-bit frame's pixel (see PixelOf) as a 24-bit picture's three bytes.
void StoreThreeBytes(BYTE* pixel, uint32_t value)
{
    // Lowest byte first, which is blue: 0xFF8000 is stored as 00 80 FF. The high byte is dropped.
    pixel[0] = static_cast<BYTE>(value);
    pixel[1] = static_cast<BYTE>(value >> 8);
    pixel[2] = static_cast<BYTE>(value >> 16);
}

// Rows and pixels of a DIB lie on four-byte boundaries: a 32-bit pixel is one word.
template <int Bytes>
void FillRow(BYTE* pixel, int count, uint32_t value)
{
    if constexpr (Bytes == 4) {
        std::fill_n(reinterpret_cast<uint32_t*>(pixel), count, value);
    } else {
        for (int i = 0; i < count; ++i, pixel += 3)
            StoreThreeBytes(pixel, value);
    }
}

template <int Bytes>
void FillBlocksOf(BYTE* row, ptrdiff_t stride, int width, int height, int block, uint32_t value)
{
    // Row offsets count within the block; the one after its last row is the gap.
    for (int offset = 0, within = 0; offset < height; ++offset, row += stride) {
        // With block 3 and height 8, rows 0-2 and 4-6 are filled and rows 3 and 7 are left as they
        // were.
        if (within == block) {
            within = 0;
            continue;
        }
        FillRow<Bytes>(row, width, value);
        ++within;
    }
}

}  // namespace

bool PixelRows::OfContext(HDC dc, int width, int height, PixelRows& rows)
{
    DIBSECTION section{};
    const HGDIOBJ bitmap = dc ? ::GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    // GetObjectA fills a whole DIBSECTION for a DIB section only; for other bitmaps it returns a
    // smaller size, and their pixels cannot be reached this way.
    if (!bitmap || ::GetObjectA(bitmap, sizeof section, &section) != static_cast<int>(sizeof section) ||
        !section.dsBm.bmBits)
        return false;
    const int bits = section.dsBm.bmBitsPixel;
    if ((bits != 24 && bits != 32) || section.dsBm.bmWidth < width || section.dsBm.bmHeight < height)
        return false;
    POINT viewport{}, origin{};
    RECT clip{};
    // Writes to memory bypass the context's mapping, so its (0, 0) has to be the bitmap's own
    // first pixel.
    if (::GetMapMode(dc) != MM_TEXT || !::GetViewportOrgEx(dc, &viewport) || !::GetWindowOrgEx(dc, &origin) ||
        viewport.x || viewport.y || origin.x || origin.y)
        return false;
    // Clipping is bypassed too: the clip must be one plain rectangle that covers the whole area.
    if (::GetClipBox(dc, &clip) != SIMPLEREGION || clip.left > 0 || clip.top > 0 || clip.right < width ||
        clip.bottom < height)
        return false;
    const ptrdiff_t stride = section.dsBm.bmWidthBytes;
    BYTE* const first = static_cast<BYTE*>(section.dsBm.bmBits);
    // A DIB of positive height keeps its bottom row first.
    const bool bottomUp = section.dsBmih.biHeight > 0;
    // With 100 rows of 400 bytes stored bottom-up, row 0 starts at byte 39600 and the step is
    // -400.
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
    // The step is measured between two rows, so either storage order works; a single row has
    // nothing to measure and gets 0.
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
    FillRect(x, y, count, 1, color);
}

void PixelRows::FillRect(int x, int y, int width, int height, COLORREF color) const
{
    if (!m_first || width <= 0 || height <= 0)
        return;
    BYTE* const first = Pixel(x, y);
    if (m_bytes == 4)
        FillRow<4>(first, width, PixelOf(color));
    else
        FillRow<3>(first, width, PixelOf(color));
    // The first row is filled pixel by pixel, then copied whole to each row below it.
    const size_t span = static_cast<size_t>(width) * static_cast<size_t>(m_bytes);
    BYTE* row = first;
    for (int i = 1; i < height; ++i)
        std::memcpy(row += m_stride, first, span);
}

void PixelRows::FillBlocks(int x, int y, int width, int height, int block, COLORREF color) const
{
    if (!m_first || width <= 0 || height <= 0 || block <= 0)
        return;
    if (m_bytes == 4)
        FillBlocksOf<4>(Pixel(x, y), m_stride, width, height, block, PixelOf(color));
    else
        FillBlocksOf<3>(Pixel(x, y), m_stride, width, height, block, PixelOf(color));
}

void PixelRows::Copy(int x, int y, const uint32_t* source, int count) const
{
    if (!m_first || count <= 0)
        return;
    BYTE* pixel = Pixel(x, y);
    if (m_bytes == 4) {
        // Source words go over unchanged, high byte included, where Fill would write 0 there.
        std::memcpy(pixel, source, static_cast<size_t>(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i, pixel += 3)
        StoreThreeBytes(pixel, source[i]);
}

}  // namespace xvf
