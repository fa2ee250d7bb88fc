// Drawing into device contexts and turning the selection into a region.
#include "platform/imagelib/xImage.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"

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
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), w, h, 1, m_bpp, BI_RGB, 0, 0, 0,
                                      static_cast<DWORD>(m_palette.size()), 0};
        std::memcpy(info.data(), &header, sizeof(header));
        if (!m_palette.empty())
            std::memcpy(info.data() + sizeof(header), m_palette.data(), m_palette.size() * sizeof(RGBQUAD));
        const int mode = SetStretchBltMode(hdc, bSmooth ? HALFTONE : COLORONCOLOR);
        result = StretchDIBits(hdc, x, y, cx, cy, 0, 0, w, h, m_bits.data(),
                               reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY) != 0;
        SetStretchBltMode(hdc, mode);
    } else {
        AlphaSource source(w, h);
        if (source.Valid()) {
            // Both sources are bottom-up with the same row order.
            for (LONG row = 0; row < h; ++row) {
                BYTE* out = source.Bits() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
                for (LONG col = 0; col < w; ++col, out += 4) {
                    const RGBQUAD c = GetPixelColor(col, row, true);
                    const unsigned a = AlphaIsValid() ? c.rgbReserved
                                                      : (GetPixelIndex(col, row) == m_transIndex ? 0u : 255u);
                    out[0] = static_cast<BYTE>(c.rgbBlue * a / 255);
                    out[1] = static_cast<BYTE>(c.rgbGreen * a / 255);
                    out[2] = static_cast<BYTE>(c.rgbRed * a / 255);
                    out[3] = static_cast<BYTE>(a);
                }
            }
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            result = AlphaBlend(hdc, x, y, cx, cy, source.Dc(), 0, 0, w, h, blend) != 0;
        }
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
