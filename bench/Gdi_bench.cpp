// Speed goals of the drawing layer: copies, blends, text and region arithmetic.
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/gdi/Text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <cstdlib>

namespace {

// Pairs a DIB section with a memory DC that holds it selected, so tests can draw through dc and
// write pixels straight through bits. It owns both handles and frees them on destruction; a copy
// would free the same handles twice, so pass it by reference.
struct Dib {
    Dib(int w, int h, int bpp)
    {
        BITMAPINFO bmi{};
        bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        // Rows of a DIB are padded to 4 bytes, hence the rounding: 400 pixels at 24 bits are 9600
        // bits, or 300 words of 32 bits, 1200 bytes a row.
        std::memset(bits, 0x5A, static_cast<size_t>(((w * bpp + 31) / 32) * 4 * h));
    }
    ~Dib()
    {
        // The bitmap has to leave the DC before it is deleted, as GDI does not delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
};

void BitBltSrcCopy24(benchmark::State& state)
{
    Dib src(400, 300, 24), dst(400, 300, 24);
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, 400, 300, src.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(state.iterations() * 400 * 300 * 3);
}
BENCHMARK(BitBltSrcCopy24);

// Arg: the constant alpha (255 drawn at full, below it a fade).
void AlphaBlendPerPixel(benchmark::State& state)
{
    Dib src(400, 300, 32), dst(400, 300, 32);
    auto* p = static_cast<uint32_t*>(src.bits);
    for (int i = 0; i < 400 * 300; ++i)
        p[i] = (static_cast<uint32_t>(i % 256) << 24) | 0x00202020u;  // varied alpha, premultiplied
    // The constant alpha scales each pixel's own alpha: at 128 a pixel of alpha 200 blends at
    // about 100.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(state.range(0)), AC_SRC_ALPHA};
    for (auto _ : state)
        AlphaBlend(dst.dc, 0, 0, 400, 300, src.dc, 0, 0, 400, 300, blend);
    state.SetItemsProcessed(state.iterations() * 400 * 300);
}
BENCHMARK(AlphaBlendPerPixel)->Arg(255)->Arg(128);

// An effect's frame: a 24-bit picture of narrow bars and gaps in the key
// colour, half of it the key, onto a 32-bit buffer.
void TransparentBltKeyed24To32(benchmark::State& state)
{
    Dib src(400, 300, 24), dst(400, 300, 32);
    auto* p = static_cast<BYTE*>(src.bits);
    // Bars are 3 pixels wide and swap places with the gaps every 2 rows: in row 0 pixels 0 to 2
    // take the key and 3 to 5 keep the 0x5A fill, in row 2 it is the reverse. The bytes may be
    // indexed as 3 * i across rows only because 400 pixels of 24 bits need no padding.
    for (int i = 0; i < 400 * 300; ++i)
        if ((i % 400 / 3 + i / 400 / 2) % 2 == 0)
            p[3 * i] = p[3 * i + 2] = 0xFF, p[3 * i + 1] = 0;
    for (auto _ : state)
        TransparentBlt(dst.dc, 0, 0, 400, 300, src.dc, 0, 0, 400, 300, RGB(255, 0, 255));
    state.SetItemsProcessed(state.iterations() * 400 * 300);
}
BENCHMARK(TransparentBltKeyed24To32);

void DrawText60Characters(benchmark::State& state)
{
    Dib dst(400, 20, 24);
    LOGFONTA lf{};
    // A negative height asks for a character height of 11 pixels, not a cell height.
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(dst.dc, font);
    SetBkMode(dst.dc, TRANSPARENT);
    const char* text = "Artist Name - A Rather Long Song Title (Extended Mix) 04:31";
    RECT rc{0, 0, 400, 20};
    for (auto _ : state)
        DrawText(dst.dc, text, 60, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // dst outlives the font, so another font goes into its DC before this one is deleted.
    SelectObject(dst.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
BENCHMARK(DrawText60Characters)->Unit(benchmark::kMicrosecond);

// A region of n separate rectangles on a grid, as colour maps give them.
HRGN GridRegion(int n, int offset)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::vector<RECT> rects;
    for (int i = 0; i < n; ++i) {
        // Squares of 6 pixels in cells of 10, 40 to a row, so none touch: with offset 0, number 41
        // lies at (10, 10).
        const int x = (i % 40) * 10 + offset, y = (i / 40) * 10 + offset;
        rects.push_back(RECT{x, y, x + 6, y + 6});
    }
    // ExtCreateRegion reads one block, the header with the rectangles directly behind it.
    std::vector<char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, RECT{}};
    std::memcpy(data.data(), &header, sizeof(header));
    std::memcpy(data.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
    DeleteObject(region);
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
}

// The grids are 3 pixels apart, so each square of a overlaps one of b in 3 by 3 pixels: 0 to 6 and
// 3 to 9 share 3 to 6. No mode can therefore take a shortcut for disjoint or equal regions.
// CombineRgn needs an existing region as its target, so out starts as an empty one.
void CombineRegions1000(benchmark::State& state)
{
    HRGN a = GridRegion(1000, 0), b = GridRegion(1000, 3), out = CreateRectRgn(0, 0, 0, 0);
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineRgn(out, a, b, mode));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
}
BENCHMARK(CombineRegions1000)->Arg(RGN_OR)->Arg(RGN_AND)->Arg(RGN_XOR)->Unit(benchmark::kMicrosecond);

}  // namespace
