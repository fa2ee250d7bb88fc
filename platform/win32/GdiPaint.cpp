/*
 * Paints solid areas and rendered shapes straight into a canvas's pixels, under a raster
 * operation. Shapes take two steps: RenderCoverage has Qt draw them in white on a transparent
 * image, then PaintCoverage reads that image's alpha as coverage and colors the canvas. Both
 * writers clip to canvas.drawable first, so pixels outside it are left alone.
 */
#include "platform/win32/GdiPaint.h"

#include <QPainter>

namespace quorix::gdi {

// Widens a two-input mix mode to an eight-entry code indexed by pen (bit 2), source (bit 1) and
// destination (bit 0), ignoring the source. Mode 13 has the table 1100 in binary, true wherever
// the pen is 1, so bits 4 to 7 are set and the code is 0xF0.
BYTE Rop2ToRop3(int rop2)
{
    // Mix mode n has the truth table n - 1 over (pen << 1) | destination.
    const int table = (rop2 - 1) & 0x0F;
    BYTE code = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1;
        const int d = i & 1;
        if ((table >> ((p << 1) | d)) & 1)
            code = static_cast<BYTE>(code | (1 << i));
    }
    return code;
}

void FillArea(const Canvas& canvas, const QRegion& area, uint32_t px, BYTE code)
{
    const Surface& s = canvas.surface;
    const QRegion target = canvas.drawable.intersected(area);
    for (const QRect& r : target) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // 0xF0 yields the pen alone, so the old pixels need not be read. QRect's right edge is
            // inclusive, hence the + 1.
            if (code == 0xF0 && s.bpp == 32) {
                auto* row = reinterpret_cast<uint32_t*>(s.Row(y));
                std::fill(row + r.left(), row + r.right() + 1, px);
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x)
                s.Write(x, y, code == 0xF0 ? px : Rop3(code, px, 0, s.Read(x, y)));
        }
    }
}

QImage RenderCoverage(const QRect& bounds, bool antialias, const std::function<void(QPainter&)>& draw)
{
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
    // Lets draw work in the same coordinates as bounds.
    painter.translate(-bounds.left(), -bounds.top());
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    draw(painter);
    painter.end();
    return mask;
}

void PaintCoverage(const Canvas& canvas, const QImage& coverage, const QPoint& at, uint32_t px, BYTE code, bool blend)
{
    if (coverage.isNull())
        return;
    const Surface& s = canvas.surface;
    const QRegion target = canvas.drawable.intersected(QRect(at, coverage.size()));
    const uint32_t r0 = (px >> 16) & 0xFF, g0 = (px >> 8) & 0xFF, b0 = px & 0xFF;
    for (const QRect& r : target) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* mask = reinterpret_cast<const uint32_t*>(coverage.constScanLine(y - at.y()));
            for (int x = r.left(); x <= r.right(); ++x) {
                const uint32_t a = mask[x - at.x()] >> 24;
                if (!a)
                    continue;
                if (!blend) {
                    // Without blending, coverage is cut at half: 127 leaves the pixel, 128 applies
                    // the code.
                    if (a >= 128)
                        s.Write(x, y, Rop3(code, px, 0, s.Read(x, y)));
                    continue;
                }
                if (a == 255) {
                    s.Write(x, y, px);
                    continue;
                }
                const uint32_t d = s.Read(x, y);
                const uint32_t inv = 255 - a;
                // With a = 128, red 255 over red 0 gives 255 * 128 / 255 = 128.
                const uint32_t rr = Div255(r0 * a + ((d >> 16) & 0xFF) * inv);
                const uint32_t gg = Div255(g0 * a + ((d >> 8) & 0xFF) * inv);
                const uint32_t bb = Div255(b0 * a + (d & 0xFF) * inv);
                s.Write(x, y, (d & 0xFF000000u) | (rr << 16) | (gg << 8) | bb);
            }
        }
    }
}

}  // namespace quorix::gdi
