/*
 * Paints small button pictograms with a QPainter, choosing each drawing by name. DrawIcon looks
 * the name up in one map, whose entries are lambdas taking the painter, the target box and the ink
 * colour. They derive their coordinates from the box and paint with fillRect, a filled polygon or
 * a stroked path. They leave pen and brush changed, so DrawIcon wraps the drawing in save and
 * restore, and it paints the toggle dot last, on top of the shape.
 */
#include "SkinIcons.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>
#include <map>

namespace skingen {
namespace {

using Shape = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// The pen is switched off so that the shape ends at its polygon; an outline left from earlier
// drawing would enlarge it.
void Fill(QPainter& p, const QPolygonF& polygon, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(polygon);
}

// Round caps reach half the width past each open end, which callers must leave room for. The empty
// brush keeps Qt from filling the area a path encloses.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& ink, double width)
{
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The tip sits halfway down the edge it points to. Bounds 0, 0, 10, 8 give (0,0), (10,4), (0,8)
// when pointing right and (10,0), (0,4), (10,8) when pointing left.
QPolygonF Triangle(double left, double top, double right, double bottom, bool pointsRight)
{
    const double middle = (top + bottom) / 2;
    if (pointsRight)
        return QPolygonF({QPointF(left, top), QPointF(right, middle), QPointF(left, bottom)});
    return QPolygonF({QPointF(right, top), QPointF(left, middle), QPointF(right, bottom)});
}

const std::map<QString, Shape>& Shapes()
{
    // Built on the first call and constant afterwards, so iterators from separate calls belong to
    // the same map. Keys match exactly, including case.
    static const std::map<QString, Shape> shapes = {
        {"play", [](QPainter& p, const QRectF& b, const QColor& c) {
             Fill(p, Triangle(b.left() + b.width() * 0.3, b.top() + b.height() * 0.22, b.left() + b.width() * 0.78,
                              b.bottom() - b.height() * 0.22, true), c);
         }},
        {"pause", [](QPainter& p, const QRectF& b, const QColor& c) {
             // The bars and the gap between them share the width w. In a box 20 wide starting at
             // 0, w is 3.2 and the bars cover 5.2 to 8.4 and 11.6 to 14.8.
             const double w = b.width() * 0.16, h = b.height() * 0.52, top = b.center().y() - h / 2;
             p.fillRect(QRectF(b.center().x() - w * 1.5, top, w, h), c);
             p.fillRect(QRectF(b.center().x() + w * 0.5, top, w, h), c);
         }},
        {"resume", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double w = b.width() * 0.1, h = b.height() * 0.52, top = b.center().y() - h / 2;
             p.fillRect(QRectF(b.left() + b.width() * 0.26, top, w, h), c);
             Fill(p, Triangle(b.left() + b.width() * 0.44, top, b.left() + b.width() * 0.78, top + h, true), c);
         }},
        {"stop", [](QPainter& p, const QRectF& b, const QColor& c) {
             // The side comes from the width alone, so the shape stays square in an oblong box.
             const double s = b.width() * 0.42;
             p.fillRect(QRectF(b.center().x() - s / 2, b.center().y() - s / 2, s, s), c);
         }},
        {"previous", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double h = b.height() * 0.46, top = b.center().y() - h / 2, w = b.width() * 0.1;
             p.fillRect(QRectF(b.left() + b.width() * 0.27, top, w, h), c);
             // The tip touches the bar at 37 percent of the width. Bar and triangle together span
             // 27 to 73 percent, which centres the pair; "next" mirrors these numbers.
             Fill(p, Triangle(b.left() + b.width() * 0.37, top, b.left() + b.width() * 0.73, top + h, false), c);
         }},
        {"next", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double h = b.height() * 0.46, top = b.center().y() - h / 2, w = b.width() * 0.1;
             Fill(p, Triangle(b.left() + b.width() * 0.27, top, b.left() + b.width() * 0.63, top + h, true), c);
             p.fillRect(QRectF(b.left() + b.width() * 0.63, top, w, h), c);
         }},
        {"rewind", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double h = b.height() * 0.4, top = b.center().y() - h / 2, x = b.center().x();
             // The two triangles meet at the centre line: the base of the left one and the tip of
             // the right one both lie on x.
             Fill(p, Triangle(x - b.width() * 0.3, top, x, top + h, false), c);
             Fill(p, Triangle(x, top, x + b.width() * 0.3, top + h, false), c);
         }},
        {"forward", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double h = b.height() * 0.4, top = b.center().y() - h / 2, x = b.center().x();
             Fill(p, Triangle(x - b.width() * 0.3, top, x, top + h, true), c);
             Fill(p, Triangle(x, top, x + b.width() * 0.3, top + h, true), c);
         }},
        {"shuffle", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double l = b.left() + b.width() * 0.2, r = b.right() - b.width() * 0.28;
             const double t = b.top() + b.height() * 0.32, d = b.bottom() - b.height() * 0.32;
             QPainterPath path;
             path.moveTo(l, d);
             // Both control points sit at the centre, one at each end's height, so the curve
             // leaves and arrives horizontally and the arrowheads can point straight right.
             path.cubicTo(b.center().x(), d, b.center().x(), t, r, t);
             path.moveTo(l, t);
             path.cubicTo(b.center().x(), t, b.center().x(), d, r, d);
             Stroke(p, path, c, 1.5);
             const double a = b.width() * 0.13;
             // Each head is centred on a curve's end and reaches 1.2 times a beyond it. In a 20
             // wide box r is 14.4 and a is 2.6, so the tip lands at 17.52.
             Fill(p, Triangle(r, t - a, r + a * 1.2, t + a, true), c);
             Fill(p, Triangle(r, d - a, r + a * 1.2, d + a, true), c);
         }},
        {"heart", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double cx = b.center().x(), top = b.top() + b.height() * 0.3, s = b.width() * 0.3;
             QPainterPath path;
             path.moveTo(cx, top + s * 0.35);
             // The outline runs from the notch round the left lobe, down to the tip and back up
             // mirrored. It must end where it began; with s = 6 and top = 6 the notch is at 8.1
             // and the tip at 15.3.
             path.cubicTo(cx - s * 0.2, top - s * 0.3, cx - s * 1.2, top - s * 0.1, cx - s * 0.9, top + s * 0.8);
             path.lineTo(cx, top + s * 1.55);
             path.lineTo(cx + s * 0.9, top + s * 0.8);
             path.cubicTo(cx + s * 1.2, top - s * 0.1, cx + s * 0.2, top - s * 0.3, cx, top + s * 0.35);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPath(path);
         }},
        {"menu", [](QPainter& p, const QRectF& b, const QColor& c) {
             // Distances here are fixed rather than fractions of the box: the bars start 4, 7.5
             // and 11 below the top and only their length follows the width, which must exceed 8.
             for (int i = 0; i < 3; ++i)
                 p.fillRect(QRectF(b.left() + 4, b.top() + 4 + i * 3.5, b.width() - 8, 1.6), c);
         }},
        {"help", [](QPainter& p, const QRectF& b, const QColor& c) {
             QPainterPath path;
             const double cx = b.center().x(), cy = b.center().y();
             path.moveTo(cx - 2.6, cy - 2.2);
             path.cubicTo(cx - 2.6, cy - 5.6, cx + 2.8, cy - 5.6, cx + 2.8, cy - 2.4);
             path.cubicTo(cx + 2.8, cy - 0.4, cx, cy - 0.2, cx, cy + 1.8);
             Stroke(p, path, c, 1.6);
             // The stroke's round cap ends at cy + 2.6, so the dot starting at cy + 3.3 stays
             // separate from the hook.
             p.fillRect(QRectF(cx - 0.9, cy + 3.3, 1.8, 1.8), c);
         }},
        {"pin", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double cx = b.center().x();
             p.fillRect(QRectF(b.left() + 4, b.top() + 3.5, b.width() - 8, 1.6), c);
             Fill(p, QPolygonF({QPointF(cx, b.top() + 6), QPointF(cx + 3.5, b.top() + 9.5), QPointF(cx - 3.5, b.top() + 9.5)}), c);
             p.fillRect(QRectF(cx - 0.8, b.top() + 9.5, 1.6, 3.5), c);
         }},
        {"minimize", [](QPainter& p, const QRectF& b, const QColor& c) {
             p.fillRect(QRectF(b.left() + 4, b.bottom() - 5.5, b.width() - 8, 1.8), c);
         }},
        {"tray", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double cx = b.center().x();
             p.fillRect(QRectF(cx - 0.8, b.top() + 3, 1.6, 5), c);
             // The arrowhead starts one unit above the shaft's lower end, so the two overlap
             // without a seam.
             Fill(p, QPolygonF({QPointF(cx - 3.2, b.top() + 7), QPointF(cx + 3.2, b.top() + 7), QPointF(cx, b.top() + 10.5)}), c);
             QPainterPath path;
             path.moveTo(b.left() + 3.5, b.top() + 9);
             path.lineTo(b.left() + 3.5, b.bottom() - 3.5);
             path.lineTo(b.right() - 3.5, b.bottom() - 3.5);
             path.lineTo(b.right() - 3.5, b.top() + 9);
             Stroke(p, path, c, 1.3);
         }},
        {"close", [](QPainter& p, const QRectF& b, const QColor& c) {
             QPainterPath path;
             path.moveTo(b.left() + 4.5, b.top() + 4.5);
             path.lineTo(b.right() - 4.5, b.bottom() - 4.5);
             // A second moveTo starts a new subpath; a lineTo would join the two diagonals with an
             // extra edge.
             path.moveTo(b.right() - 4.5, b.top() + 4.5);
             path.lineTo(b.left() + 4.5, b.bottom() - 4.5);
             Stroke(p, path, c, 1.7);
         }},
        {"list", [](QPainter& p, const QRectF& b, const QColor& c) {
             for (int i = 0; i < 3; ++i) {
                 p.fillRect(QRectF(b.center().x() - 5, b.top() + 3.5 + i * 2.8, 1.6, 1.4), c);
                 p.fillRect(QRectF(b.center().x() - 2.5, b.top() + 3.5 + i * 2.8, 7.5, 1.4), c);
             }
         }},
        {"bars", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double heights[] = {4, 7, 5, 8, 3};
             for (int i = 0; i < 5; ++i)
                 p.fillRect(QRectF(b.center().x() - 5.5 + i * 2.4, b.bottom() - 3 - heights[i], 1.6, heights[i]), c);
         }},
        {"sliders", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double knobs[] = {6, 3.5, 7.5};
             for (int i = 0; i < 3; ++i) {
                 // Track and knob are both centred on x, the track 0.4 to either side and the knob
                 // 1.5.
                 const double x = b.center().x() - 4 + i * 4;
                 p.fillRect(QRectF(x - 0.4, b.top() + 2.5, 0.8, b.height() - 5), c);
                 p.fillRect(QRectF(x - 1.5, b.top() + knobs[i], 3, 1.8), c);
             }
         }},
        {"network", [](QPainter& p, const QRectF& b, const QColor& c) {
             const double cx = b.center().x(), top = b.top() + 2.5;
             p.fillRect(QRectF(cx - 2, top, 4, 3), c);
             p.fillRect(QRectF(cx - 0.4, top + 3, 0.8, 2), c);
             p.fillRect(QRectF(cx - 5, top + 5, 10, 0.8), c);
             p.fillRect(QRectF(cx - 5, top + 5, 0.8, 2), c);
             p.fillRect(QRectF(cx + 4.2, top + 5, 0.8, 2), c);
             // The lower boxes start 0.2 above the ends of their connecting lines, so no gap
             // shows.
             p.fillRect(QRectF(cx - 6.5, top + 6.8, 3.6, 2.6), c);
             p.fillRect(QRectF(cx + 2.9, top + 6.8, 3.6, 2.6), c);
         }},
    };
    return shapes;
}

}  // namespace

void DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& ink, const QColor& accent,
              bool toggledOn)
{
    const auto shape = Shapes().find(name);
    // An unknown name is reported and nothing is drawn; the painter has not been touched yet.
    if (shape == Shapes().end()) {
        std::fprintf(stderr, "skingen: unknown pictogram '%s'\n", qPrintable(name));
        return;
    }
    // Saved before the render hint changes, so the caller gets back its hint, pen and brush.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    shape->second(painter, box, ink);
    if (toggledOn) {
        // A lit indicator in the top right corner says the mode is on.
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(box.right() - 5.5, box.top() + 2.5, 3.5, 3.5));
    }
    painter.restore();
}

}  // namespace skingen
