/*
 * Puts a solid colour on a surface, either through a raster operation or blended by coverage.
 * Plain areas go straight to FillArea. Anything with a shape is first drawn by Qt into an 8-bit
 * mask in RenderCoverage, then laid on the surface by PaintCoverage, which hands the image's bytes
 * to PaintMask. FillArea clips to the canvas's drawable region itself, while PaintMask trusts the
 * area it is given to lie inside it. Nothing is kept between calls.
 */
#include "platform/win32/gdi/GdiPaint.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace quorix::gdi {

BYTE Rop2ToRop3(int rop2)
{
    // Mix mode n has the truth table n - 1 over (pen << 1) | destination.
    const int table = (rop2 - 1) & 0x0F;
    // Bit i of a ROP3 code is the result for pattern bit 2, source bit 1 and destination bit 0 of
    // i. The source bit is ignored here, so callers can pass any source. R2_COPYPEN (13) has table
    // 12, which sets bits 4 to 7 and gives 0xF0; R2_XORPEN (7) has table 6 and gives 0x5A.
    BYTE code = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1;
        const int d = i & 1;
        if ((table >> ((p << 1) | d)) & 1)
            code = static_cast<BYTE>(code | (1 << i));
    }
    return code;
}

namespace {

// A plain fill of a 24- or 32-bit surface: the rectangle's first row is
// written pixel by pixel, the others are copies of it (a window's background
// fill is most of its repaint).
void FillRows(const Surface& s, const QRect& r, uint32_t px)
{
    const int bytes = s.bpp / 8;
    BYTE* first = s.Row(r.top()) + static_cast<ptrdiff_t>(r.left()) * bytes;
    if (bytes == 4) {
        std::fill_n(reinterpret_cast<uint32_t*>(first), r.width(), px);
    } else {
        // Three bytes per pixel, blue first, so a pixel cannot be stored as one 32-bit write
        // without touching its neighbour.
        for (BYTE* p = first; p < first + static_cast<ptrdiff_t>(r.width()) * 3; p += 3) {
            p[0] = static_cast<BYTE>(px);
            p[1] = static_cast<BYTE>(px >> 8);
            p[2] = static_cast<BYTE>(px >> 16);
        }
    }
    const size_t span = static_cast<size_t>(r.width()) * bytes;
    // QRect's bottom() is the last row inside the rectangle, hence <=. Each row is located through
    // Row() because rows may run upwards in memory.
    for (int y = r.top() + 1; y <= r.bottom(); ++y)
        std::memcpy(s.Row(y) + static_cast<ptrdiff_t>(r.left()) * bytes, first, span);
}

}  // namespace

void FillArea(const Canvas& canvas, const QRegion& area, uint32_t px, BYTE code)
{
    const Surface& s = canvas.surface;
    const QRegion target = canvas.drawable.intersected(area);
    for (const QRect& r : target) {
        // 0xF0 copies the pattern and needs no destination, so the surface is not read. Other
        // depths and codes go pixel by pixel through Write.
        if (code == 0xF0 && (s.bpp == 32 || s.bpp == 24)) {
            FillRows(s, r, px);
            continue;
        }
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                s.Write(x, y, code == 0xF0 ? px : Rop3(code, px, 0, s.Read(x, y)));
    }
}

QImage RenderCoverage(const QRect& bounds, bool antialias, const std::function<void(QPainter&)>& draw)
{
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    // An image that could not be allocated, or has an empty size, is returned null; PaintCoverage
    // then draws nothing.
    if (mask.isNull())
        return mask;
    // A new QImage has undefined contents, so pixels that draw() leaves alone would otherwise
    // count as covered.
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
    // Moves the top left of bounds to mask pixel (0, 0), so draw() can keep using surface
    // coordinates.
    painter.translate(-bounds.left(), -bounds.top());
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    draw(painter);
    // Painting must end before the image is handed out, since the painter still refers to it.
    painter.end();
    return mask;
}

void PaintCoverage(const Canvas& canvas, const QImage& coverage, const QPoint& at, uint32_t px, BYTE code, bool blend)
{
    if (coverage.isNull())
        return;
    // The stride comes from the image because QImage pads its lines: a mask 5 pixels wide has 8
    // bytes per line. The Mask only borrows the bytes, so coverage must outlive the call.
    const Mask mask{coverage.constBits(), coverage.width(), coverage.height(), static_cast<int>(coverage.bytesPerLine())};
    PaintMask(canvas, mask, at, px, code, blend, canvas.drawable);
}

namespace {

inline void BlendBytes(BYTE* p, uint32_t a, uint32_t r0, uint32_t g0, uint32_t b0)
{
    // Needs a in 0 to 255, or inv wraps. A colour byte of 200 over 100 at a = 51 gives (200 * 51 +
    // 100 * 204) / 255 = 120.
    const uint32_t inv = 255 - a;
    p[0] = static_cast<BYTE>(Div255(b0 * a + p[0] * inv));
    p[1] = static_cast<BYTE>(Div255(g0 * a + p[1] * inv));
    p[2] = static_cast<BYTE>(Div255(r0 * a + p[2] * inv));
}

}  // namespace

void PaintMask(const Canvas& canvas, const Mask& mask, const QPoint& at, uint32_t px, BYTE code, bool blend,
               const QRegion& area)
{
    const Surface& s = canvas.surface;
    const QRect box(at, QSize(mask.width, mask.height));
    const uint32_t r0 = (px >> 16) & 0xFF, g0 = (px >> 8) & 0xFF, b0 = px & 0xFF;
    // Zero marks the depths whose pixels cannot be addressed as blue, green and red bytes; they
    // blend through Read and Write instead.
    const int bytesPerPixel = (s.bpp == 24 || s.bpp == 32) ? s.bpp / 8 : 0;
    auto paint = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Shifted back by at.x() so that m[x] can be indexed with the surface's x. Only x
            // inside box may be used with it, which the clipping below ensures.
            const BYTE* m = mask.bits + static_cast<ptrdiff_t>(y - at.y()) * mask.stride - at.x();
            BYTE* row = s.Row(y);
            for (int x = r.left(); x <= r.right(); ++x) {
                const uint32_t a = m[x];
                if (!a)
                    continue;
                // Without blending, coverage is a yes or no at 128, and the raster code decides
                // the result. With blending the code is not used at all.
                if (!blend) {
                    if (a >= 128)
                        s.Write(x, y, Rop3(code, px, 0, s.Read(x, y)));
                } else if (bytesPerPixel) {
                    // Only three bytes are written, so the fourth byte of a 32-bit pixel keeps its
                    // value.
                    BYTE* p = row + x * bytesPerPixel;
                    if (a == 255)
                        p[0] = static_cast<BYTE>(b0), p[1] = static_cast<BYTE>(g0), p[2] = static_cast<BYTE>(r0);
                    else
                        BlendBytes(p, a, r0, g0, b0);
                } else {
                    BYTE bytes[4];
                    const uint32_t d = s.Read(x, y);
                    std::memcpy(bytes, &d, 4);
                    BlendBytes(bytes, a, r0, g0, b0);
                    uint32_t out;
                    std::memcpy(&out, bytes, 4);
                    s.Write(x, y, out);
                }
            }
        }
    };
    // Most text lands inside one clip rectangle: skip the region arithmetic then.
    if (area.rectCount() == 1) {
        const QRect r = area.boundingRect() & box;
        if (!r.isEmpty())
            paint(r);
        return;
    }
    for (const QRect& r : area.intersected(box))
        paint(r);
}

}  // namespace quorix::gdi
