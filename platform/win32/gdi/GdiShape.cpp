// Lines, shapes, rectangle and region fills, and paths.
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiPaint.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/window/WindowSystem.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

using namespace quorix::gdi;

namespace {

// The stock DC_PEN has no colour of its own; the DC supplies it. The pen must not be null, so
// callers test HasPen first.
uint32_t PenPixel(const DcState& s)
{
    return ColorToPixel(s.pen == GetStockObject(DC_PEN) ? s.dcPenColor : s.pen->color);
}

// The brush is passed in because the fill functions may use one that is not selected. DC_BRUSH
// takes its colour from the DC even then.
uint32_t BrushPixel(const DcState& s, const BrushObject& brush)
{
    return ColorToPixel(&brush == GetStockObject(DC_BRUSH) ? s.dcBrushColor : brush.color);
}

bool HasPen(const DcState& s) { return s.pen && s.pen->style != PS_NULL; }
bool HasBrush(const DcState& s) { return s.brush && s.brush->style != BS_NULL; }

// Dash patterns of one-pixel styled pens, in pixels: on, off, on, off...
const std::vector<int>& DashPattern(int style)
{
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

// One-pixel lines, drawn as Win32 draws them: every pixel from the
// start point up to but not including the end point.
void ThinLine(const Canvas& c, QPoint a, QPoint b, int& phase)
{
    const DcState& s = c.dc->state;
    const uint32_t pen = PenPixel(s);
    const uint32_t gap = ColorToPixel(s.bkColor);
    const BYTE code = Rop2ToRop3(s.rop2);
    const std::vector<int>& pattern = DashPattern(s.pen->style);
    // Stays zero for a solid pen, which switches off the pattern code in the loop.
    int period = 0;
    for (int v : pattern)
        period += v;
    const Surface& surface = c.surface;
    const QRect bounds = c.drawable.boundingRect();
    const bool simpleClip = c.drawable.rectCount() == 1;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    // Bresenham's error term, with dy held negative. From (0, 0) to (3, 1) it starts at 2 and the
    // loop writes (0, 0), (1, 0) and (2, 1), stopping before the end point. Equal points write
    // nothing.
    int error = dx + dy;
    while (x != b.x() || y != b.y()) {
        bool on = true;
        if (period) {
            // Finds the run that holds this pixel; even runs are dashes, odd ones gaps. With
            // PS_DASH, phase 20 passes the dash of 18, leaves 2 and falls in the gap of 6.
            int p = phase % period;
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (p < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                p -= pattern[i];
            }
            // Counted for clipped pixels too, so the dashes do not shift with the clip. The caller
            // owns the counter, which carries the pattern on into the next segment.
            ++phase;
        }
        const bool inside = simpleClip ? bounds.contains(x, y) : c.drawable.contains(QPoint(x, y));
        // Gaps get the background colour in OPAQUE mode, through the same mix mode as the dashes;
        // otherwise they leave the surface as it is.
        if (inside && (on || s.bkMode == OPAQUE))
            surface.Write(x, y, Rop3(code, on ? pen : gap, 0, surface.Read(x, y)));
        // Taken once before either step, so both tests see the same error and x and y can move
        // together on a diagonal.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

QRect PainterBounds(const Canvas& c, const QRect& shape, int margin)
{
    // The margin leaves room for the part of a pen that falls outside the shape. Clipping to the
    // drawable bounds keeps the mask no larger than what can be seen.
    return shape.adjusted(-margin, -margin, margin, margin).intersected(c.drawable.boundingRect());
}

void PaintShape(const Canvas& c, const QRect& shape, uint32_t px, BYTE code,
                const std::function<void(QPainter&)>& draw, int margin)
{
    const QRect bounds = PainterBounds(c, shape, margin);
    if (bounds.isEmpty())
        return;
    // Rendered without antialiasing and painted without blending, so the raster code applies to
    // whole pixels.
    const QImage coverage = RenderCoverage(bounds, false, draw);
    PaintCoverage(c, coverage, bounds.topLeft(), px, code, false);
}

QPen WidePen(const DcState& s)
{
    // White only marks coverage in the mask; the real colour reaches PaintShape as px. The style
    // is Qt::SolidLine, so wide pens are not dashed.
    QPen pen(Qt::white, s.pen->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Outlines a polyline with the DC's pen (the pixels of every segment but the last point).
void StrokePolyline(const Canvas& c, const std::vector<QPoint>& points)
{
    const DcState& s = c.dc->state;
    if (!HasPen(s) || points.size() < 2)
        return;
    if (s.pen->width <= 1) {
        // One counter for the whole polyline, so the dash pattern runs round its corners instead
        // of starting afresh.
        int phase = 0;
        for (size_t i = 1; i < points.size(); ++i)
            ThinLine(c, points[i - 1], points[i], phase);
        return;
    }
    const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
    PaintShape(c, polygon.boundingRect(), PenPixel(s), Rop2ToRop3(s.rop2), [&](QPainter& p) {
        p.setPen(WidePen(s));
        p.drawPolyline(polygon);
    }, s.pen->width);
}

std::vector<QPoint> ToSurface(const Canvas& c, const POINT* apt, int cpt)
{
    std::vector<QPoint> points;
    points.reserve(static_cast<size_t>(cpt));
    for (int i = 0; i < cpt; ++i)
        points.push_back(c.ToSurface(apt[i].x, apt[i].y));
    return points;
}

// Path mode records shapes in device units instead of drawing them.
DeviceContext* Recording(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    // Null means either a bad handle or no open path. Callers then go on to OpenCanvas, whose
    // failure they report.
    return dc && dc->pathOpen ? dc : nullptr;
}

QPointF DevicePoint(const DeviceContext& dc, int x, int y)
{
    // Points are whole device units and leave out the canvas origin, so a path that is later drawn
    // must have the origin added.
    const POINT p = dc.ToDevice(x, y);
    return QPointF(p.x, p.y);
}

QRegion DeviceRegion(const Canvas& c, const QRegion& logical)
{
    // Regions handed to drawing calls are in logical units; only the offset of the
    // mapping applies to them.
    const POINT o = c.dc->ToDevice(0, 0);
    // If the mapping sends (0, 0) to (5, 5) and the canvas origin is (100, 40), the region moves
    // by (105, 45).
    return logical.translated(o.x + c.origin.x, o.y + c.origin.y);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    // Must come before the update, as the caller is owed the previous position.
    if (lppt)
        *lppt = dc->state.position;
    dc->state.position = POINT{x, y};
    // Within an open path a move starts a new figure.
    if (dc->pathOpen)
        dc->path.moveTo(DevicePoint(*dc, x, y));
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    if (DeviceContext* dc = Recording(hdc)) {
        // A path that begins with a line and no move starts at the DC's current position.
        if (dc->path.elementCount() == 0)
            dc->path.moveTo(DevicePoint(*dc, dc->state.position.x, dc->state.position.y));
        dc->path.lineTo(DevicePoint(*dc, x, y));
        dc->state.position = POINT{x, y};
        return TRUE;
    }
    Canvas c;
    if (!OpenCanvas(hdc, c))
        return FALSE;
    // The position is kept in logical units and converted at each use. It advances even when there
    // is no pen to draw with.
    const POINT from = c.dc->state.position;
    StrokePolyline(c, {c.ToSurface(from.x, from.y), c.ToSurface(x, y)});
    c.dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    // The current position is neither read nor moved here, unlike in LineTo.
    if (!apt || cpt < 2)
        return FALSE;
    if (DeviceContext* dc = Recording(hdc)) {
        dc->path.moveTo(DevicePoint(*dc, apt[0].x, apt[0].y));
        for (int i = 1; i < cpt; ++i)
            dc->path.lineTo(DevicePoint(*dc, apt[i].x, apt[i].y));
        return TRUE;
    }
    Canvas c;
    if (!OpenCanvas(hdc, c))
        return FALSE;
    StrokePolyline(c, ToSurface(c, apt, cpt));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    if (!apt || cpt < 2)
        return FALSE;
    if (DeviceContext* dc = Recording(hdc)) {
        QPolygonF polygon;
        for (int i = 0; i < cpt; ++i)
            polygon << DevicePoint(*dc, apt[i].x, apt[i].y);
        dc->path.addPolygon(polygon);
        dc->path.closeSubpath();
        return TRUE;
    }
    Canvas c;
    if (!OpenCanvas(hdc, c))
        return FALSE;
    std::vector<QPoint> points = ToSurface(c, apt, cpt);
    const DcState& s = c.dc->state;
    if (HasBrush(s)) {
        const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
        // Where the outline crosses itself, WINDING fills the overlap and the other mode leaves it
        // out when it is enclosed an even number of times.
        const QRegion area(polygon, s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        const BYTE code = Rop2ToRop3(s.rop2);
        FillArea(c, area, BrushPixel(s, *s.brush), code);
    }
    // Repeating the first point closes the outline. It is drawn after the fill so that it lies on
    // top of the interior.
    points.push_back(points.front());
    StrokePolyline(c, points);
    return TRUE;
}

BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt)
{
    // One start point plus three points for each curve: 4, 7, 10 and so on. With 7, the second
    // curve starts where the first one ended. The test for fewer than 4 comes first because cpt -
    // 1 would wrap at zero.
    if (!apt || cpt < 4 || (cpt - 1) % 3 != 0)
        return FALSE;
    QPainterPath curve;
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    curve.moveTo(DevicePoint(*dc, apt[0].x, apt[0].y));
    for (DWORD i = 1; i + 2 < cpt; i += 3)
        curve.cubicTo(DevicePoint(*dc, apt[i].x, apt[i].y), DevicePoint(*dc, apt[i + 1].x, apt[i + 1].y),
                      DevicePoint(*dc, apt[i + 2].x, apt[i + 2].y));
    if (dc->pathOpen) {
        dc->path.addPath(curve);
        return TRUE;
    }
    Canvas c;
    // Without a pen there is nothing to draw, and the result then rests on whether a DC was
    // attached to the canvas.
    if (!OpenCanvas(hdc, c) || !HasPen(c.dc->state))
        return c.dc != nullptr;
    const DcState& s = c.dc->state;
    // The curve was built in device units for either use; only drawing needs the canvas origin, a
    // recorded path does not.
    curve.translate(c.origin.x, c.origin.y);
    if (s.pen->width <= 1) {
        // Flattened into one-pixel segments, drawn like a polyline.
        for (const QPolygonF& part : curve.toSubpathPolygons()) {
            // Rounding to whole pixels may yield equal neighbours, which is harmless because
            // ThinLine writes nothing for them.
            std::vector<QPoint> points;
            for (const QPointF& p : part)
                points.push_back(p.toPoint());
            StrokePolyline(c, points);
        }
        return TRUE;
    }
    PaintShape(c, curve.boundingRect().toAlignedRect(), PenPixel(s), Rop2ToRop3(s.rop2), [&](QPainter& p) {
        p.setPen(WidePen(s));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
    }, s.pen->width);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    if (DeviceContext* dc = Recording(hdc)) {
        const RECT r = dc->ToDevice(RECT{left, top, right, bottom});
        dc->path.addRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
        return TRUE;
    }
    Canvas c;
    if (!OpenCanvas(hdc, c))
        return FALSE;
    const QRect r = c.ToSurface(RECT{left, top, right, bottom});
    // A rectangle without any pixels succeeds and draws nothing.
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    const DcState& s = c.dc->state;
    if (HasBrush(s)) {
        // Without a pen the interior is one pixel smaller at the right and bottom.
        const QRect inner = HasPen(s) ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1);
        // A 10 x 6 rectangle has an interior of 8 x 4 inside the outline, or 9 x 5 when there is
        // no pen.
        FillArea(c, QRegion(inner), BrushPixel(s, *s.brush), Rop2ToRop3(s.rop2));
    }
    if (HasPen(s)) {
        const int l = r.left(), t = r.top(), rr = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
        // Each thin segment leaves out its last pixel and the next one starts there, so in a
        // rectangle at least 2 x 2 each corner is written once. That matters for mix modes such as
        // XOR, where a second write would undo the first.
        StrokePolyline(c, {QPoint(l, t), QPoint(rr, t), QPoint(rr, b), QPoint(l, b), QPoint(l, t)});
        // With a thin pen a 1 x 1 outline consists of zero-length segments that draw nothing, so
        // this fill supplies the pixel.
        if (r.width() == 1 || r.height() == 1)
            FillArea(c, QRegion(r), PenPixel(s), Rop2ToRop3(s.rop2));
    }
    return TRUE;
}

namespace {

BOOL RoundShape(HDC hdc, int left, int top, int right, int bottom, int w, int h, bool ellipse)
{
    if (DeviceContext* dc = Recording(hdc)) {
        const RECT r = dc->ToDevice(RECT{left, top, right, bottom});
        const QRectF box(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // An ellipse ignores w and h. For a rounded rectangle they are the full width and height
        // of the corner ellipse, so the radii are half of them.
        if (ellipse)
            dc->path.addEllipse(box);
        else
            dc->path.addRoundedRect(box, w / 2.0, h / 2.0);
        return TRUE;
    }
    Canvas c;
    if (!OpenCanvas(hdc, c))
        return FALSE;
    const QRect r = c.ToSurface(RECT{left, top, right, bottom});
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    const DcState& s = c.dc->state;
    // Qt's one-pixel outline of a box covers one pixel more than its width, so a box of 9 fills a
    // rectangle of 10.
    const QRect box(r.left(), r.top(), r.width() - 1, r.height() - 1);
    auto shape = [&](QPainter& p) {
        if (ellipse)
            p.drawEllipse(box);
        else
            p.drawRoundedRect(box, std::abs(w) / 2.0, std::abs(h) / 2.0);
    };
    const BYTE code = Rop2ToRop3(s.rop2);
    if (HasBrush(s))
        PaintShape(c, r, BrushPixel(s, *s.brush), code, [&](QPainter& p) {
            // RenderCoverage sets up both a white pen and a white brush. Each pass switches one
            // off, since fill and outline differ in colour and need separate masks.
            p.setPen(Qt::NoPen);
            shape(p);
        }, 1);
    if (HasPen(s))
        PaintShape(c, r, PenPixel(s), code, [&](QPainter& p) {
            // Width 0 is Qt's cosmetic pen, which is one pixel wide under any transform.
            QPen pen(Qt::white, s.pen->width <= 1 ? 0 : s.pen->width);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            shape(p);
        }, s.pen->width);
    return TRUE;
}

}  // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return RoundShape(hdc, left, top, right, bottom, 0, 0, true);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return RoundShape(hdc, left, top, right, bottom, width, height, false);
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    // A system colour index plus one stands for that colour's brush.
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hbr);
    // Value 6, for example, selects colour index 5. Zero is left alone and fails the brush lookup
    // below.
    if (value && value <= COLOR_MENUBAR + 1)
        hbr = GetSysColorBrush(static_cast<int>(value - 1));
    Canvas c;
    const BrushObject* brush = LookupBrush(hbr);
    if (!lprc || !brush || !OpenCanvas(hDC, c))
        return FALSE;
    // Fills with 0xF0, a plain copy of the brush colour, so the DC's mix mode has no effect. A
    // null brush paints nothing but still succeeds.
    if (brush->style != BS_NULL)
        FillArea(c, QRegion(c.ToSurface(*lprc)), BrushPixel(c.dc->state, *brush), 0xF0);
    return TRUE;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    Canvas c;
    const BrushObject* brush = LookupBrush(hbr);
    if (!lprc || !brush || !OpenCanvas(hDC, c))
        return FALSE;
    const QRect r = c.ToSurface(*lprc);
    if (r.isEmpty() || brush->style == BS_NULL)
        return TRUE;
    // The frame is one pixel wide. In a rectangle up to 2 pixels wide or high the shrunken inside
    // is empty, so all of it is filled.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    FillArea(c, frame, BrushPixel(c.dc->state, *brush), 0xF0);
    return TRUE;
}

BOOL InvertRect(HDC hDC, const RECT* lprc)
{
    Canvas c;
    if (!lprc || !OpenCanvas(hDC, c))
        return FALSE;
    // 0x55 inverts the destination and ignores the pattern, so the 0 is only a placeholder.
    // Inverting the same pixels twice restores them.
    FillArea(c, QRegion(c.ToSurface(*lprc)), 0, 0x55);
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    Canvas c;
    const RegionObject* region = LookupRegion(hrgn);
    const BrushObject* brush = LookupBrush(hbr);
    if (!region || !brush || !OpenCanvas(hdc, c))
        return FALSE;
    if (brush->style != BS_NULL)
        FillArea(c, DeviceRegion(c, region->region), BrushPixel(c.dc->state, *brush), 0xF0);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    DeviceContext* dc = LookupDc(hdc);
    // The address of the selected brush object serves as its handle, so FillRgn can look it up
    // like any other.
    return dc && dc->state.brush && FillRgn(hdc, hrgn, static_cast<HBRUSH>(static_cast<void*>(dc->state.brush)));
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h)
{
    Canvas c;
    const RegionObject* region = LookupRegion(hrgn);
    const BrushObject* brush = LookupBrush(hbr);
    if (!region || !brush || w < 0 || h < 0 || !OpenCanvas(hdc, c))
        return FALSE;
    // The frame is what erosion by a w x h box takes away from the region.
    QRegion inner = region->region;
    // A pixel stays inside only if the region also holds its neighbours at each distance up to w
    // on both sides. Trying each distance, not just w, also frames holes and gaps narrower than w.
    // A 10 x 10 region with w = 2 and h = 1 keeps 6 x 8.
    for (int i = 1; i <= w; ++i)
        inner &= region->region.translated(i, 0) & region->region.translated(-i, 0);
    for (int j = 1; j <= h; ++j)
        inner &= region->region.translated(0, j) & region->region.translated(0, -j);
    if (brush->style != BS_NULL)
        FillArea(c, DeviceRegion(c, region->region - inner), BrushPixel(c.dc->state, *brush), 0xF0);
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN hrgn)
{
    Canvas c;
    const RegionObject* region = LookupRegion(hrgn);
    if (!region || !OpenCanvas(hdc, c))
        return FALSE;
    FillArea(c, DeviceRegion(c, region->region), 0, 0x55);
    return TRUE;
}

BOOL BeginPath(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    // Drops any earlier path, finished or not. From here the functions that check pathOpen record
    // shapes, until EndPath makes the path ready for use or AbortPath discards it.
    dc->path = QPainterPath();
    dc->pathOpen = true;
    dc->pathClosed = false;
    return TRUE;
}

BOOL EndPath(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    // Only an open path can be finished; a second EndPath fails and leaves the finished path as it
    // was.
    if (!dc || !dc->pathOpen)
        return FALSE;
    dc->pathOpen = false;
    dc->pathClosed = true;
    return TRUE;
}

BOOL AbortPath(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    // Also called by PathToRegion and FillPath, which use the path up: after either one a new
    // BeginPath is needed.
    dc->path = QPainterPath();
    dc->pathOpen = false;
    dc->pathClosed = false;
    return TRUE;
}

namespace {

QRegion PathRegion(const QPainterPath& path)
{
    QRegion region;
    // Qt groups overlapping figures into one polygon, so the fill rule can cut holes. An empty
    // path gives an empty region.
    for (const QPolygonF& polygon : path.toFillPolygons())
        region |= QRegion(polygon.toPolygon(), path.fillRule());
    return region;
}

}  // namespace

HRGN PathToRegion(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !dc->pathClosed)
        return nullptr;
    // Must be computed before AbortPath clears the path. The result is in device units, without
    // the canvas origin.
    const QRegion region = PathRegion(dc->path);
    AbortPath(hdc);
    return NewRegion(region);
}

BOOL FillPath(HDC hdc)
{
    Canvas c;
    if (!OpenCanvas(hdc, c) || !c.dc->pathClosed)
        return FALSE;
    // Adds the canvas origin, which recorded points leave out.
    const QRegion region = PathRegion(c.dc->path).translated(c.origin.x, c.origin.y);
    const DcState& s = c.dc->state;
    // Without a brush nothing is painted, but the path is still used up and the call succeeds.
    if (HasBrush(s))
        FillArea(c, region, BrushPixel(s, *s.brush), Rop2ToRop3(s.rop2));
    AbortPath(hdc);
    return TRUE;
}

// Drawing here writes to the surface at once, so no batch is waiting to be flushed.
BOOL GdiFlush() { return TRUE; }
