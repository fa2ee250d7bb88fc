#pragma once
// Inside our GDI: putting solid colour on a canvas through a raster operation, either
// over an area or through a coverage mask that Qt rendered (shapes, lines, text).

#include "platform/win32/gdi/GdiDc.h"

#include <QImage>

#include <functional>

class QPainter;

namespace quorix::gdi {

// The ROP3 code that applies a mix mode (R2_*) with the pen or brush as the pattern.
BYTE Rop2ToRop3(int rop2);

// Applies code to every drawable pixel of area (surface coordinates) with pattern px.
void FillArea(const Canvas& canvas, const QRegion& area, uint32_t px, BYTE code);

// Renders draw() into a coverage mask covering bounds (surface coordinates); the
// painter is set up to draw in surface coordinates in opaque white.
QImage RenderCoverage(const QRect& bounds, bool antialias, const std::function<void(QPainter&)>& draw);

// Puts px where the mask covers: through code where coverage is at least half
// (aliased drawing), or blended by coverage when blend is set (text).
void PaintCoverage(const Canvas& canvas, const QImage& coverage, const QPoint& at, uint32_t px, BYTE code,
                   bool blend);

// One byte of coverage per pixel, rows of stride bytes.
struct Mask {
    const BYTE* bits;
    int width;
    int height;
    int stride;
};

// As PaintCoverage, limited to area (surface coordinates, within the drawable part).
void PaintMask(const Canvas& canvas, const Mask& mask, const QPoint& at, uint32_t px, BYTE code, bool blend,
               const QRegion& area);

}  // namespace quorix::gdi
