// Drawing into device contexts and turning the selection into a region.
#include "platform/imagelib/xImage.h"
#include "platform/imagelib/PremultipliedImage.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A 32-bit premultiplied copy of the image, selected into a memory DC for AlphaBlend.
class AlphaSource {
public:
    AlphaSource(LONG width, LONG height)
    {
        BITMAPINFO bmi{};
        bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        if (m_bitmap)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~AlphaSource()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    AlphaSource(const AlphaSource&) = delete;
    AlphaSource& operator=(const AlphaSource&) = delete;

    bool Valid() const { return m_bits != nullptr; }
    BYTE* Bits() const { return m_bits; }
    HDC Dc() const { return m_dc; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    BYTE* m_bits = nullptr;
};

// The part of a w x h picture drawn at (x, y) in the size cx x cy that the DC's
// clip lets show, counted from the picture's top left: all of it when stretched or
// when the DC's logical units are not its pixels.
RECT VisiblePart(HDC hdc, long x, long y, long cx, long cy, LONG w, LONG h)
{
    const RECT whole{0, 0, w, h};
    if (cx != w || cy != h || GetMapMode(hdc) != MM_TEXT)
        return whole;
    RECT box{};
    switch (GetClipBox(hdc, &box)) {
    case ERROR: return whole;
    case NULLREGION: return RECT{};
    default: break;
    }
    const RECT part{static_cast<LONG>(std::max<long>(box.left - x, 0)), static_cast<LONG>(std::max<long>(box.top - y, 0)),
                    static_cast<LONG>(std::min<long>(box.right - x, w)),
                    static_cast<LONG>(std::min<long>(box.bottom - y, h))};
    return part.left < part.right && part.top < part.bottom ? part : RECT{};
}

// Every alpha value of the stored rows top..bottom, columns left..right, is 0.
bool FullyClear(const CxImage& image, const RECT& stored)
{
    for (LONG row = stored.top; row < stored.bottom; ++row) {
        const BYTE* alpha = image.AlphaGetPointer(stored.left, row);
        // Or-ed without stopping early, which the compiler does many bytes at a time.
        BYTE any = 0;
        for (LONG col = stored.left; col < stored.right; ++col)
            any |= *alpha++;
        if (any)
            return false;
    }
    return true;
}

// The picture blended by its alpha channel or transparent index: only the part that
// can show is premultiplied, and a part that is clear everywhere leaves the DC as it is.
long DrawBlended(const CxImage& image, HDC hdc, long x, long y, long cx, long cy)
{
    const LONG w = static_cast<LONG>(image.GetWidth()), h = static_cast<LONG>(image.GetHeight());
    const RECT part = VisiblePart(hdc, x, y, cx, cy, w, h);
    const LONG partWidth = part.right - part.left, partHeight = part.bottom - part.top;
    // The same part in the stored (bottom-up) rows.
    const RECT stored{part.left, h - part.bottom, part.right, h - part.top};
    if (!partWidth || (image.AlphaIsValid() && FullyClear(image, stored)))
        return 1;
    AlphaSource source(partWidth, partHeight);
    if (!source.Valid())
        return 0;
    // Both are bottom-up with the same row order.
    if (!quorix::imagelib::PremultiplyRows(image, stored, source.Bits()))
        quorix::imagelib::PremultiplyPixels(image, stored, source.Bits());
    // A part smaller than the picture is only taken unstretched.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(hdc, x + part.left, y + part.top, cx - (w - partWidth), cy - (h - partHeight), source.Dc(), 0,
                      0, partWidth, partHeight, blend) != 0;
}

}  // namespace

long CxImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* pClipRect, bool bSmooth) const
{
    if (!IsValid() || !hdc)
        return 0;
    if (cx < 0)
        cx = static_cast<long>(m_width);
    if (cy < 0)
        cy = static_cast<long>(m_height);
    if (!cx || !cy)
        return 0;
    const int saved = pClipRect ? SaveDC(hdc) : 0;
    if (pClipRect)
        IntersectClipRect(hdc, pClipRect->left, pClipRect->top, pClipRect->right, pClipRect->bottom);
    const LONG w = static_cast<LONG>(m_width), h = static_cast<LONG>(m_height);
    const bool keyed = m_bpp <= 8 && m_transIndex >= 0 && m_transIndex < static_cast<long>(m_palette.size());
    long result = 0;
    if (!AlphaIsValid() && !keyed) {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{{sizeof(BITMAPINFOHEADER), w, h, 1, m_bpp, BI_RGB, 0, 0, 0, static_cast<DWORD>(m_palette.size()), 0},
               {}};
        std::copy_n(m_palette.begin(), std::min<size_t>(m_palette.size(), 256), info.colours);
        const int mode = SetStretchBltMode(hdc, bSmooth ? HALFTONE : COLORONCOLOR);
        result = StretchDIBits(hdc, x, y, cx, cy, 0, 0, w, h, m_bits.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                               DIB_RGB_COLORS, SRCCOPY) != 0;
        SetStretchBltMode(hdc, mode);
    } else {
        result = DrawBlended(*this, hdc, x, y, cx, cy);
    }
    if (pClipRect)
        RestoreDC(hdc, saved);
    return result;
}

bool CxImage::SelectionToHRGN(HRGN& region) const
{
    if (!IsValid() || !SelectionIsValid())
        return false;
    // Runs of selected pixels row by row; equal rows that follow each other form one band.
    std::vector<RECT> rects;
    std::vector<std::pair<LONG, LONG>> previous, current;
    LONG bandTop = 0;
    auto flush = [&](LONG bottom) {
        for (const auto& [left, right] : previous)
            rects.push_back(RECT{left, bandTop, right, bottom});
    };
    for (LONG row = 0; row <= static_cast<LONG>(m_height); ++row) {
        current.clear();
        if (row < static_cast<LONG>(m_height)) {
            const BYTE* selection = &m_selection[static_cast<size_t>(row) * m_width];
            const LONG width = static_cast<LONG>(m_width);
            // Whole words of unselected or fully selected pixels are stepped over at once.
            auto word = [selection](LONG col) {
                std::uint64_t w;
                std::memcpy(&w, selection + col, sizeof(w));
                return w;
            };
            for (LONG col = 0; col < width;) {
                while (col + 8 <= width && word(col) == 0)
                    col += 8;
                if (col >= width)
                    break;
                if (!selection[col]) {
                    ++col;
                    continue;
                }
                const LONG start = col;
                while (col + 8 <= width && word(col) == ~std::uint64_t{0})
                    col += 8;
                while (col < width && selection[col])
                    ++col;
                current.emplace_back(start, col);
            }
        }
        if (current != previous || row == static_cast<LONG>(m_height)) {
            flush(row);
            previous = current;
            bandTop = row;
        }
    }
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                         static_cast<DWORD>(rects.size() * sizeof(RECT)), RECT{0, 0, 0, 0}};
    std::memcpy(data.data(), &header, sizeof(header));
    if (!rects.empty())
        std::memcpy(data.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
    HRGN built = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
    if (!built)
        return false;
    RECT box;
    if (region && GetRgnBox(region, &box) != ERROR) {
        CombineRgn(region, built, nullptr, RGN_COPY);
        DeleteObject(built);
    } else {
        region = built;
    }
    return true;
}
