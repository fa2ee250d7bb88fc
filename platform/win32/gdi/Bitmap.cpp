/*
 * Makes bitmaps and moves pixels between them and caller buffers. Creators fill a BitmapObject
 * while they still own it and then hand it to Publish, after which the other functions find it by
 * handle. GetDIBits and SetDIBits share one path: the header is checked, MakeBand works out which
 * bitmap rows the caller's scan lines are, and CopyPixels moves them. Indexed pixels of equal
 * depth are copied as bare indices, so both functions copy the palette across first. The colour
 * table functions reach the palette through the bitmap selected into a DC.
 */
#include "platform/win32/gdi/Bitmap.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiDc.h"

#include <limits>
#include <cstring>

using namespace quorix::gdi;

namespace {

// Ownership passes to Register here; a null pointer is taken as a failed allocation, so callers
// can pass NewBitmap's result unchecked.
HBITMAP Publish(std::unique_ptr<BitmapObject> bitmap)
{
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(Register(std::move(bitmap)));
}

// The later arithmetic leans on these checks: width and height are not zero, and the lowest LONG
// is refused because std::abs cannot represent its positive value. A negative height, meaning
// top-down rows, is allowed.
bool ValidHeader(const BITMAPINFOHEADER& h)
{
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return false;
    if (h.biCompression != BI_RGB)
        return false;
    return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 || h.biBitCount == 32;
}

// biClrUsed of 0 means a full table, and a larger count is cut to what the depth can index: at 4
// bits, 0 and 20 both give 16, while 10 gives 10.
int PaletteEntries(const BITMAPINFOHEADER& h)
{
    if (h.biBitCount > 8)
        return 0;
    const int max = 1 << h.biBitCount;
    return h.biClrUsed ? std::min<int>(static_cast<int>(h.biClrUsed), max) : max;
}

DWORD ImageSize(const BITMAPINFOHEADER& h)
{
    // Rows are rounded up to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes. The 64-bit product keeps a wide row from overflowing.
    const int64_t stride = ((int64_t{h.biWidth} * h.biBitCount + 31) / 32) * 4;
    return static_cast<DWORD>(stride * std::abs(int64_t{h.biHeight}));
}

// Rows start .. start + lines - 1 of a DIB of the given full height, as they lie in the
// caller's buffer, mapped onto top-down rows of the bitmap.
struct Band {
    Surface surface;
    int top = 0;  // top-down row of the bitmap that the band's first top-down row is
};

bool MakeBand(const BITMAPINFO* bmi, const void* bits, UINT usage, int fullHeight, UINT start, UINT cLines, Band& band)
{
    if (!Surface::FromDib(bmi, bits, usage, band.surface))
        return false;
    if (start >= static_cast<UINT>(fullHeight) || cLines == 0)
        return false;
    const int lines = static_cast<int>(std::min<UINT>(cLines, static_cast<UINT>(fullHeight) - start));
    band.surface.height = lines;
    // A bottom-up DIB counts scan lines from the last row. With height 10, start 2 and 3 lines,
    // the band is rows 5 to 7, so top is 10 - 2 - 3 = 5; for a top-down one it would be 2.
    band.top = band.surface.topDown ? static_cast<int>(start) : fullHeight - static_cast<int>(start) - lines;
    return true;
}

// top and lines count in bitmap rows; fromTop and toTop are the bitmap rows at which each surface
// begins, 0 for the whole bitmap and band.top for a caller's band.
void CopyPixels(const Surface& from, int fromTop, const Surface& to, int toTop, int width, int top, int lines)
{
    const bool sameFormat = from.bpp == to.bpp && from.bpp >= 24;
    for (int y = top; y < top + lines; ++y) {
        const int fy = y - fromTop, ty = y - toTop;
        if (sameFormat) {
            // Only pixel bytes are copied, not row padding: 5 pixels of 24 bits are 15 bytes of a
            // 16-byte row.
            std::memcpy(to.Row(ty), from.Row(fy), static_cast<size_t>(width * from.bpp / 8));
            continue;
        }
        // Equal depths up to 8 bits copy the index, which means the same colour only if both
        // palettes agree; other pairs go through the colour.
        for (int x = 0; x < width; ++x) {
            if (from.bpp <= 8 && to.bpp == from.bpp)
                to.WriteIndex(x, ty, from.ReadIndex(x, fy));
            else
                to.Write(x, ty, from.Read(x, fy));
        }
    }
}

}  // namespace

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (nPlanes != 1)
        return nullptr;
    auto bitmap = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount), true);
    if (bitmap && lpBits) {
        // Device-dependent bits come in rows padded to 2 bytes.
        const size_t rowBytes = ((static_cast<size_t>(nWidth) * nBitCount + 15) / 16) * 2;
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(bitmap->Row(y), static_cast<const BYTE*>(lpBits) + rowBytes * static_cast<size_t>(y),
                        std::min(rowBytes, static_cast<size_t>(bitmap->stride)));
    }
    return Publish(std::move(bitmap));
}

HBITMAP CreateBitmapIndirect(const BITMAP* pbm)
{
    return pbm ? CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    DeviceContext* dc = LookupDc(hdc);
    if (cx == 0 || cy == 0)
        return static_cast<HBITMAP>(static_cast<void*>(StockBitmap()));
    // As on Win32: a fresh memory DC (still holding its monochrome
    // bitmap) makes monochrome bitmaps; every other DC makes screen-depth ones.
    const bool mono = dc && dc->memory && dc->state.bitmap && dc->state.bitmap->bpp == 1;
    return Publish(NewBitmap(cx, cy, mono ? 1 : 32, true));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    // Cleared first, so that a caller sees null after any failure below.
    if (ppvBits)
        *ppvBits = nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection || !ValidHeader(pbmi->bmiHeader)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    auto bitmap = NewBitmap(h.biWidth, std::abs(h.biHeight), h.biBitCount, h.biHeight < 0);
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bitmap->dibSection = true;
    bitmap->header = h;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biSizeImage = ImageSize(h);
    const int entries = PaletteEntries(h);
    bitmap->palette.assign(pbmi->bmiColors, pbmi->bmiColors + entries);
    // The table is filled up to its full size with black, so every index a pixel can hold has an
    // entry: 8 bits with biClrUsed 16 gives 16 copied entries and 240 black ones. Above 8 bits it
    // is empty.
    bitmap->palette.resize(static_cast<size_t>(h.biBitCount <= 8 ? 1 << h.biBitCount : 0), RGBQUAD{0, 0, 0, 0});
    if (ppvBits)
        *ppvBits = bitmap->bits;
    return Publish(std::move(bitmap));
}

int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage)
{
    const BitmapObject* b = LookupBitmap(hbm);
    if (!b || !lpbmi || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (h.biBitCount == 0) {
        // Only the format is asked for.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = ImageSize(h);
        return b->height;
    }
    if (!ValidHeader(h) || h.biWidth != b->width || std::abs(h.biHeight) != b->height)
        return 0;
    h.biSizeImage = ImageSize(h);
    if (h.biBitCount <= 8) {
        // Indexed output keeps the bitmap's own palette; other bitmaps cannot give indices.
        if (b->bpp != h.biBitCount)
            return 0;
        // The whole palette is copied, whatever biClrUsed says, so bmiColors needs room for it.
        // This also happens when the caller passes no buffer for the bits.
        std::copy(b->palette.begin(), b->palette.end(), lpbmi->bmiColors);
    }
    if (!lpvBits)
        return b->height;
    Band band;
    if (!MakeBand(lpbmi, lpvBits, usage, b->height, start, cLines, band))
        return 0;
    CopyPixels(Surface(*b), 0, band.surface, band.top, b->width, band.top, band.surface.height);
    return band.surface.height;
}

int SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT ColorUse)
{
    BitmapObject* b = LookupBitmap(hbm);
    if (!b || !lpbmi || !ValidHeader(lpbmi->bmiHeader) || std::abs(lpbmi->bmiHeader.biHeight) != b->height)
        return 0;
    Band band;
    if (!MakeBand(lpbmi, lpBits, ColorUse, b->height, start, cLines, band))
        return 0;
    const int width = std::min(b->width, band.surface.width);
    if (band.surface.bpp <= 8 && band.surface.bpp == b->bpp)
        std::copy(band.surface.palette, band.surface.palette + std::min<int>(band.surface.paletteSize,
                                                                          static_cast<int>(b->palette.size())),
                  b->palette.begin());
    CopyPixels(band.surface, band.top, Surface(*b), 0, width, band.top, band.surface.height);
    return band.surface.height;
}

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq)
{
    DeviceContext* dc = LookupDc(hdc);
    const BitmapObject* b = dc ? dc->state.bitmap : nullptr;
    // The palette of a 24-bit or 32-bit section is empty, so the iStart check turns those away
    // too.
    if (!b || !b->dibSection || !prgbq || iStart >= b->palette.size())
        return 0;
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(b->palette.size()) - iStart);
    std::copy_n(b->palette.begin() + iStart, n, prgbq);
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq)
{
    DeviceContext* dc = LookupDc(hdc);
    BitmapObject* b = dc ? dc->state.bitmap : nullptr;
    if (!b || !b->dibSection || !prgbq || iStart >= b->palette.size())
        return 0;
    // The count is cut at the end of the table: with 256 entries, iStart 250 and cEntries 10
    // change 6.
    const UINT n = std::min<UINT>(cEntries, static_cast<UINT>(b->palette.size()) - iStart);
    std::copy_n(prgbq, n, b->palette.begin() + iStart);
    return n;
}

LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits)
{
    const BitmapObject* b = LookupBitmap(hbit);
    if (!b || cb < 0)
        return 0;
    const size_t rowBytes = ((static_cast<size_t>(b->width) * b->bpp + 15) / 16) * 2;
    if (!lpvBits)
        return static_cast<LONG>(rowBytes * static_cast<size_t>(b->height));
    size_t copied = 0;
    // Only whole rows are copied: with 6-byte rows, cb = 20 gives 3 rows and returns 18.
    for (int y = 0; y < b->height && copied + rowBytes <= static_cast<size_t>(cb); ++y, copied += rowBytes)
        std::memcpy(static_cast<BYTE*>(lpvBits) + copied, b->Row(y), rowBytes);
    return static_cast<LONG>(copied);
}

BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize)
{
    if (!LookupBitmap(hbit) || !lpsize)
        return FALSE;
    *lpsize = SIZE{0, 0};
    return TRUE;
}
