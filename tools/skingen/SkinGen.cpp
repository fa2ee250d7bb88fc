// Draws the images of the built-in skin from resources/skin/layout.json:
//   quorix_skingen <layout.json> <output folder>
// Writes skin_<resource>.png for the skin images and bitmap_<resource>.bmp for
// the glyph bitmaps. Map images are painted from the layout's exact colours,
// without antialiasing, so every part is exactly the pixels of its colour.

#include "SkinIcons.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using skingen::DrawIcon;

namespace {

// Filled once in main before anything is drawn. The helpers below read it directly, so none of
// them may run earlier.
QJsonObject g_layout;
QString g_out;

// Looks a colour up by its name in the layout's palette. A name that is not there gives an invalid
// QColor and no message, so a misspelt name shows up in the images alone.
QColor Pal(const char* name) { return QColor(g_layout["palette"].toObject()[name].toString()); }
QColor Hex(const QJsonValue& value) { return QColor(value.toString()); }

// Reads [x, y, width, height]. QRect's right() and bottom() name the last pixel inside, so [10,
// 20, 30, 40] has right() 39 and bottom() 59; the drawing code below counts on that.
QRect Rect(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QSize Size(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QSize(a[0].toInt(), a[1].toInt());
}

// The default green marks "no part here" in the map images, and the corner code writes the same
// green to clear map pixels. A layout colour equal to it could not be told from empty ground.
QImage Blank(QSize size, QColor fill = QColor("#00FF00"), QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(fill);
    return image;
}

// Set by either save function and read at the end of main. A failed write does not stop the run,
// so one run names each file that could not be written.
bool g_failed = false;

void Save(const QImage& image, int resource)
{
    const QString path = QString("%1/skin_%2.png").arg(g_out).arg(resource);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

void SaveGlyph(const QImage& image, int resource)
{
    const QString path = QString("%1/bitmap_%2.bmp").arg(g_out).arg(resource);
    // The glyphs are stored with 24 bits per pixel and no alpha, which is why they are drawn on
    // white instead of on a transparent ground.
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

// Whether pixel (x, y) of a w x h image lies outside corners rounded with radius r.
bool OutsideCorner(int x, int y, int w, int h, int r, bool top, bool bottom)
{
    // Distances are whole pixels from the corner's centre, and the halves cancel out: on the left
    // dx is r - x, on the right x + 1 - (w - r), so both sides mirror each other. With r = 4,
    // pixel (1, 1) gives 9 + 9 = 18, more than 16, and is outside; pixel (2, 1) gives 4 + 9 = 13
    // and is inside.
    const auto outside = [r](int dx, int dy) { return dx * dx + dy * dy > r * r; };
    const double cx = x + 0.5, cy = y + 0.5;
    // A pixel can be outside only within the r x r squares at the corners. The top and bottom
    // flags allow one end alone to be rounded, as the scroll bar's thumb needs.
    const bool left = cx < r, right = cx > w - r;
    if (top && cy < r && (left || right))
        return outside(static_cast<int>(std::floor(left ? r - cx + 0.5 : cx - (w - r) + 0.5)),
                       static_cast<int>(std::floor(r - cy + 0.5)));
    if (bottom && cy > h - r && (left || right))
        return outside(static_cast<int>(std::floor(left ? r - cx + 0.5 : cx - (w - r) + 0.5)),
                       static_cast<int>(std::floor(cy - (h - r) + 0.5)));
    return false;
}

void Vertical(QPainter& p, const QRectF& r, QColor top, QColor bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

QPainterPath Rounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// ---------------------------------------------------------------- main window

enum State { kDisabled, kNormal, kHover, kPressed };

// Hands out the main window's part of the layout; the generator functions for that window start
// from it.
QJsonObject Main() { return g_layout["main"].toObject(); }

void DrawLogoMark(QPainter& p, const QPointF& centre, double radius, const QColor& ring, const QColor& tail)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The ring's middle line lies at 0.82 of the radius and the pen adds 0.17 on each side, so the
    // ring ends at 0.99 and stays within the given radius.
    p.setPen(QPen(ring, radius * 0.34));
    p.drawEllipse(centre, radius * 0.82, radius * 0.82);
    p.setPen(QPen(tail, radius * 0.34, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.35, radius * 0.35), centre + QPointF(radius * 0.95, radius * 0.95));
    p.restore();
}

// A frame that sets an area into the chassis: dark rim above and left, light
// edge below and right, one pixel outside the area on every side.
void DrawInset(QPainter& p, const QRect& area)
{
    // The rim takes one pixel round the area and the halo another, so an area needs two free
    // pixels on each side. For an area from 10 to 39 the rim runs from 9 to 40 and the halo from 8
    // to 41. The right and bottom lines start one pixel in, which leaves the shared corners to the
    // upper and left lines.
    const QRect rim = area.adjusted(-1, -1, 1, 1);
    p.fillRect(QRect(rim.left(), rim.top(), rim.width(), 1), Pal("screenEdge"));
    p.fillRect(QRect(rim.left(), rim.top(), 1, rim.height()), Pal("screenEdge"));
    p.fillRect(QRect(rim.right(), rim.top() + 1, 1, rim.height() - 1), Pal("well"));
    p.fillRect(QRect(rim.left() + 1, rim.bottom(), rim.width() - 1, 1), Pal("well"));
    const QRect halo = rim.adjusted(-1, -1, 1, 1);
    p.fillRect(QRect(halo.left(), halo.top(), halo.width(), 1), Pal("titleLow"));
    p.fillRect(QRect(halo.left(), halo.top(), 1, halo.height()), Pal("titleLow"));
    p.fillRect(QRect(halo.right(), halo.top() + 1, 1, halo.height() - 1), Pal("light"));
    p.fillRect(QRect(halo.left() + 1, halo.bottom(), halo.width() - 1, 1), Pal("light"));
}

// Paints the whole window without its buttons and bar knobs. It is saved as it is, and the focused
// version is also the ground under each button image and bar frame, so a change here reaches those
// images too.
QImage MainBase(bool focused)
{
    const QJsonObject main = Main();
    const QSize size = Size(main["size"]);
    const int w = size.width(), h = size.height();
    QImage image = Blank(size, Pal("chassis"));
    QPainter p(&image);
    // Panels span the full width and are picked by their position in the layout's list. The list
    // must therefore keep the order used below, from the title bar at 0 to the bottom panel at 6.
    const auto panel = [&](int index) {
        const QJsonObject o = main["panels"].toArray()[index].toObject();
        return QRect(0, o["y"].toInt(), w, o["height"].toInt());
    };
    const QRect top = panel(0), middle = panel(1), xvf = panel(2), plTop = panel(3), plMid = panel(4),
                plBottom = panel(5), bottom = panel(6);

    // The title bar's face is the same with and without focus, because the
    // button images drawn over it serve both; focus shows in the stripe above
    // it, the logo and the outline.
    Vertical(p, top, Pal("title"), Pal("titleLow"));
    if (focused)
        p.fillRect(QRect(0, 0, w, 2), Pal("accent"));
    p.fillRect(QRect(0, top.bottom(), w, 1), Pal("line"));
    Vertical(p, middle.adjusted(0, 0, 0, 0), Pal("chassis"), Pal("chassisLow"));
    p.fillRect(xvf, Pal("chassisLow"));
    p.fillRect(plTop, Pal("chassisLow"));
    p.fillRect(plMid, Pal("chassisLow"));
    p.fillRect(plBottom, Pal("chassisLow"));
    Vertical(p, bottom, Pal("chassisLow"), Pal("title"));
    p.fillRect(QRect(0, bottom.top(), w, 1), Pal("track"));

    // Logo and name in the title bar.
    const QColor ink = focused ? Pal("ink") : Pal("shade");
    DrawLogoMark(p, QPointF(34, 13), 6.5, ink, focused ? Pal("accent") : Pal("line"));
    QFont font("DejaVu Sans", 8, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(46, 3, 120, 21), Qt::AlignLeft | Qt::AlignVCenter, "QUORIX");

    // The display: a recessed screen of its own, the time on a darker readout.
    const QRect display = Rect(main["display"]);
    DrawInset(p, display);
    Vertical(p, display, Pal("screen"), Pal("screenLow"));
    p.fillRect(QRect(display.left(), display.top(), display.width(), 1), Pal("screenShade"));
    QColor softShade = Pal("screenShade");
    softShade.setAlpha(110);
    p.fillRect(QRect(display.left(), display.top() + 1, display.width(), 1), softShade);
    const QJsonArray infoboxes = main["infoboxes"].toArray();
    // The second infobox is the time. Its readout is drawn larger than the box: four pixels to the
    // left and two on the other sides.
    const QRect time = Rect(infoboxes[1].toObject()["rect"]).adjusted(-4, -2, 2, 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Pal("trackLow"), 1));
    QLinearGradient readout(time.topLeft(), time.bottomLeft());
    readout.setColorAt(0, Pal("readout"));
    readout.setColorAt(1, Pal("readoutLow"));
    p.setBrush(readout);
    // Moving the path half a pixel inwards puts a one-pixel pen on pixel centres, so that straight
    // edges stay sharp with antialiasing on. The same shift recurs wherever an outlined shape is
    // drawn.
    p.drawPath(Rounded(QRectF(time).adjusted(0.5, 0.5, -0.5, -0.5), 3));
    p.restore();
    p.fillRect(QRect(time.left() + 3, time.top() + 1, time.width() - 6, 1), Pal("screenShade"));

    // Volume: a speaker sounding beside its control.
    const QRect volume = Rect(main["bars"].toArray()[0].toObject()["rect"]);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal("shade"));
    // The speaker starts 15 pixels left of the volume bar. Its body is 7 wide and the sound arc
    // ends at 12, which leaves about 3 pixels before the bar; the layout must keep this strip
    // free.
    const double sx = volume.left() - 15, sy = volume.center().y() + 0.5;
    p.drawPolygon(QPolygonF({QPointF(sx, sy - 2), QPointF(sx + 3, sy - 2), QPointF(sx + 7, sy - 5.5),
                             QPointF(sx + 7, sy + 5.5), QPointF(sx + 3, sy + 2), QPointF(sx, sy + 2)}));
    p.setPen(QPen(Pal("shade"), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree. Starting at -50 and spanning 100 centres the
    // arc on the right-hand side.
    p.drawArc(QRectF(sx + 5, sy - 3.5, 7, 7), -50 * 16, 100 * 16);
    p.restore();

    // The visual-effects area and the playlist sit in wells. The playlist's
    // well has square corners in the panels above and below it, so that its
    // middle panel repeats row by row.
    const QRect fx = Rect(main["xvf"].toObject()["rect"]);
    DrawInset(p, fx);
    p.fillRect(fx, Pal("paper"));
    const QRect list = Rect(main["playlist"].toObject()["rect"]);
    DrawInset(p, list);
    p.fillRect(list, Pal("paper"));
    p.fillRect(QRect(0, plTop.top(), w, 1), Pal("light"));

    // Size grip: a triangle of dots in the corner.
    const QRect grip = Rect(main["sizebox"].toObject()["rect"]);
    // Row 0 has one dot in the last column and each further row one more, ten in all. The farthest
    // dot ends 14 pixels from the grip's left edge and 13 from its top, so a smaller grip would be
    // overrun.
    for (int row = 0; row < 4; ++row) {
        for (int col = 3 - row; col < 4; ++col) {
            const int x = grip.left() + 3 + col * 3, y = grip.top() + 2 + row * 3;
            p.fillRect(QRect(x, y, 2, 2), Pal("light"));
            p.fillRect(QRect(x, y, 1, 1), Pal("line"));
        }
    }

    // Outline with rounded corners; pixels outside it are outside the window region.
    const int r = main["cornerRadius"].toInt();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(focused ? Pal("shade") : Pal("line"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(QRectF(0.5, 0.5, w - 1, h - 1), r - 0.5));
    // Painting has to end before single pixels are written into the same image.
    p.end();
    // Pixels beyond the rounded corners get one flat colour, which also wipes the outer fringe of
    // the antialiased outline. The panel map uses the same corner test, so exactly these pixels
    // belong to no panel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (OutsideCorner(x, y, w, h, r, true, true))
                image.setPixelColor(x, y, Pal("line"));
    return image;
}

void DrawMainButton(QPainter& p, const QJsonObject& button, State state, int toggle)
{
    const QRectF r = Rect(button["rect"]);
    const QString style = button["style"].toString();
    const QJsonArray icons = button["icon"].toArray();
    // A button may list fewer icons than there are toggle positions; the last one then serves the
    // rest. With a single icon, positions 0, 1 and 2 all use it.
    const QString icon = icons[std::min<int>(toggle, icons.size() - 1)].toString();
    // Position 1 alone counts as switched on. Position 2 can change the icon, but gets no accent.
    // A "round" button is never shown as on.
    const bool on = toggle == 1 && (style == "toggle" || style == "tab" || style == "flat");
    const bool closeButton = icon == "close";
    QColor ink = state == kDisabled ? Pal("muted") : state == kHover ? Pal("accent") : Pal("ink");
    if (on && state != kDisabled)
        ink = state == kHover ? Pal("accentLow") : Pal("accent");
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPointF shift(0, 0);
    if (style == "round" || style == "toggle") {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(face.topLeft(), face.bottomLeft());
        if (state == kPressed) {
            g.setColorAt(0, Pal("trackLow"));
            g.setColorAt(1, Pal("track"));
            // A pressed button moves its icon down by one pixel along with the reversed gradient.
            // The other two styles show the press by their fill and leave the icon in place.
            shift = QPointF(0, 1);
        } else if (state == kDisabled) {
            g.setColorAt(0, Pal("chassis"));
            g.setColorAt(1, Pal("chassis"));
        } else {
            g.setColorAt(0, Pal("light"));
            g.setColorAt(1, Pal("chassisLow"));
        }
        p.setBrush(g);
        const QColor border = state == kHover ? Pal("accent") : state == kPressed ? Pal("shade")
                              : state == kDisabled ? Pal("track") : Pal("line");
        p.setPen(QPen(border, 1));
        p.drawPath(Rounded(face, style == "round" ? 5 : 4));
        if (on && state != kDisabled) {
            p.setPen(QPen(Pal("accent"), 1));
            p.drawLine(QPointF(face.left() + 5, face.bottom() - 2.5), QPointF(face.right() - 5, face.bottom() - 2.5));
        }
    } else if (style == "flat") {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        // A flat button at rest paints no face, so the title bar or panel beneath shows through.
        // The close button is filled in the accent colour when hovered or pressed, and its icon
        // turns light to stay readable on it.
        if (state == kHover || state == kPressed) {
            const QColor fill = closeButton ? (state == kHover ? Pal("accent") : Pal("accentLow"))
                                            : (state == kHover ? Pal("paper") : Pal("track"));
            p.setBrush(fill);
            p.setPen(closeButton ? Qt::NoPen : QPen(Pal("line"), 1));
            p.drawPath(Rounded(face, 3));
            if (closeButton)
                ink = Pal("light");
        } else if (on && state != kDisabled) {
            p.setBrush(Pal("paper"));
            p.setPen(QPen(Pal("accent"), 1));
            p.drawPath(Rounded(face, 3));
        }
        if (state == kNormal && !on)
            ink = Pal("shade");
    } else {  // tab
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        if (state == kPressed) {
            p.setBrush(Pal("track"));
            p.setPen(QPen(Pal("shade"), 1));
            p.drawPath(Rounded(face, 3));
        } else if (state == kHover || (on && state != kDisabled)) {
            p.setBrush(Pal("paper"));
            p.setPen(QPen(state == kHover ? Pal("accent") : Pal("line"), 1));
            p.drawPath(Rounded(face, 3));
        }
        if (state == kNormal && !on)
            ink = Pal("shade");
    }
    // Pen, brush and antialiasing are put back first, so the icon does not inherit what the face
    // was drawn with.
    p.restore();
    DrawIcon(p, icon, r.translated(shift), ink, Pal("accent"), false);
}

QImage MainButtons(State state, int toggle)
{
    // All buttons are drawn in one state on one image as large as the window. A button's pixels
    // are thus found at its own window coordinates, as the composition test reads them.
    QImage image = MainBase(true);
    QPainter p(&image);
    for (const QJsonValue& button : Main()["buttons"].toArray())
        DrawMainButton(p, button.toObject(), state, toggle);
    return image;
}

QImage MainMapPanels()
{
    const QJsonObject main = Main();
    const QSize size = Size(main["size"]);
    QImage image = Blank(size);
    QPainter p(&image);
    for (const QJsonValue& v : main["panels"].toArray()) {
        const QJsonObject o = v.toObject();
        // No antialiasing is switched on for this painter: a blended edge pixel would have a
        // colour that belongs to no panel.
        p.fillRect(QRect(0, o["y"].toInt(), size.width(), o["height"].toInt()), Hex(o["color"]));
    }
    p.end();
    const int r = main["cornerRadius"].toInt();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (OutsideCorner(x, y, size.width(), size.height(), r, true, true))
                image.setPixelColor(x, y, QColor("#00FF00"));
    return image;
}

QImage MainMapControls()
{
    const QJsonObject main = Main();
    QImage image = Blank(Size(main["size"]));
    QPainter p(&image);
    // Buttons, bars and infoboxes are lists in the layout, while the three areas below are single
    // objects. Where rectangles overlap, the later one owns the pixels.
    for (const char* list : {"buttons", "bars", "infoboxes"})
        for (const QJsonValue& v : main[list].toArray())
            p.fillRect(Rect(v.toObject()["rect"]), Hex(v.toObject()["color"]));
    for (const char* area : {"playlist", "xvf", "sizebox"})
        p.fillRect(Rect(main[area].toObject()["rect"]), Hex(main[area].toObject()["color"]));
    return image;
}

// The knob of a bar is as wide as the bar is high; its centre travels from
// half a knob inside the left end to half a knob inside the right end.
int KnobInset(const QRect& bar) { return bar.height() / 2; }

int KnobCentre(const QRect& bar, double fraction)
{
    // A bar at 0 that is 100 wide and 10 high has an inset of 5, so the centre runs from 5 at
    // fraction 0 over 50 at one half to 95 at fraction 1. The knob never sticks out at either end.
    const int inset = KnobInset(bar);
    return bar.left() + inset + static_cast<int>(std::lround(fraction * (bar.width() - 2 * inset)));
}

// The track of a bar: a wedge rising to the right for the volume, a slim
// rounded groove for the seek position.
QPainterPath BarTrack(const QString& shape, const QRect& r)
{
    // The path is built as if the bar began at (0, 0) and moved into place at the end, so one
    // shape fits every frame of a strip. The groove is always 3 pixels high, whatever the height
    // of the bar.
    const double w = r.width(), h = r.height(), inset = KnobInset(r);
    QPainterPath track;
    if (shape == "wedge") {
        track.moveTo(inset - 2, h - 2);
        track.lineTo(w - inset, 2);
        track.lineTo(w - inset, h - 2);
        track.closeSubpath();
    } else {
        track.addRoundedRect(QRectF(1, h / 2 - 1.5, w - 2, 3), 1.5, 1.5);
    }
    return track.translated(r.topLeft());
}

// A round knob in the slide bar's colours, with an accent dot in its middle.
void DrawKnob(QPainter& p, const QRectF& knob)
{
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, Pal("light"));
    g.setColorAt(1, Pal("track"));
    p.setBrush(g);
    p.setPen(QPen(Pal("shade"), 1));
    p.drawEllipse(knob);
    const double dot = knob.height() > 8 ? 4 : 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Pal("accent"));
    p.drawEllipse(QRectF(knob.center().x() - dot / 2, knob.center().y() - dot / 2, dot, dot));
}

// One frame of a bar set to the given fraction, over the base beneath it: the
// track filled up to the knob, and the knob.
void DrawBarFrame(QPainter& p, const QString& shape, const QRect& r, double fraction)
{
    const QPainterPath track = BarTrack(shape, r);
    const int centre = KnobCentre(r, fraction);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Pal("line"));
    p.drawPath(track);
    p.setBrush(Pal("muted"));
    // The same track moved down by one pixel and cut to its own outline leaves a darker line along
    // the upper edge, which makes the track look sunk in.
    p.drawPath(track.translated(0, 1).intersected(track));
    // The accent gradient covers the track up to the knob's centre. The cut edge is hidden by the
    // knob, which is drawn after clipping is off again; otherwise its right half would be missing.
    p.setClipRect(QRect(r.left(), r.top(), centre - r.left(), r.height()));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Pal("accentHigh"));
    g.setColorAt(1, Pal("accentLow"));
    p.setBrush(g);
    p.drawPath(track);
    p.setClipping(false);
    const double size = r.height() - 1;
    DrawKnob(p, QRectF(centre - size / 2, r.top() + 0.5, size, size));
    p.restore();
}

void MainBars()
{
    const QImage base = MainBase(true);
    // Three numbers are used per bar: the frame strip, the value map and the overlay. The first
    // bar takes 714 to 716, the second 717 to 719, so the order of bars in the layout decides
    // their numbers.
    int resource = 714;
    for (const QJsonValue& v : Main()["bars"].toArray()) {
        const QJsonObject bar = v.toObject();
        const QRect r = Rect(bar["rect"]);
        const int frames = bar["frames"].toInt();
        const QString shape = bar["shape"].toString();
        QImage strip = Blank(QSize(r.width(), r.height() * frames));
        QPainter p(&strip);
        for (int i = 0; i < frames; ++i) {
            // Each frame begins with the piece of the base under the bar, because the strip is
            // opaque and has to match its surroundings.
            p.drawImage(QPoint(0, i * r.height()), base.copy(r));
            // Frame 0 shows an empty bar and the last frame a full one; 11 frames stand for steps
            // of one tenth. The division needs at least two frames.
            DrawBarFrame(p, shape, QRect(0, i * r.height(), r.width(), r.height()),
                         static_cast<double>(i) / (frames - 1));
        }
        p.end();
        Save(strip, resource);

        // A pixel stands for the value whose knob is centred on it.
        QImage values = Blank(r.size());
        const int inset = KnobInset(r), travel = r.width() - 2 * inset;
        for (int x = 0; x < r.width(); ++x) {
            const double fraction = std::clamp((x + 0.5 - inset) / travel, 0.0, 1.0);
            // With width 100 and inset 5 the travel is 90: pixel 50 gives 45.5 / 90 * 255 = 128.9,
            // rounded up to 129. The ends are clamped, so pixels 0 to 4 give 0 and pixels 95 to 99
            // give 255. Rounding up keeps 0 for the clamped pixels at the left.
            const int level = static_cast<int>(std::ceil(fraction * 255));
            for (int y = 0; y < r.height(); ++y)
                values.setPixelColor(x, y, QColor(level, level, level));
        }
        Save(values, resource + 1);

        // The knob moves over every part of the bar, so the overlay leaves it all clear.
        Save(Blank(r.size(), Qt::transparent, QImage::Format_ARGB32), resource + 2);
        resource += 3;
    }
}

void MainImages()
{
    Save(MainBase(true), 700);
    Save(MainBase(false), 701);
    // Being switched on makes no visible difference to a disabled button's colours, and one image
    // with the first icon stands for all three toggle positions.
    Save(MainButtons(kDisabled, 0), 702);
    // State runs from kNormal to kPressed, so each toggle position fills three numbers: 703 to
    // 705, 706 to 708 and 709 to 711, right up to the maps at 712.
    for (int toggle = 0; toggle < 3; ++toggle)
        for (int state = kNormal; state <= kPressed; ++state)
            Save(MainButtons(static_cast<State>(state), toggle), 703 + toggle * 3 + state - kNormal);
    Save(MainMapControls(), 712);
    Save(MainMapPanels(), 713);
    MainBars();
}

// -------------------------------------------------------------------- dialogs

QImage DialogBase(bool focused)
{
    const QJsonObject dialog = g_layout["dialog"].toObject();
    const QSize size = Size(dialog["size"]);
    const QRect client = Rect(dialog["client"]);
    const int w = size.width(), h = size.height(), r = dialog["cornerRadius"].toInt();
    QImage image = Blank(size, Pal("chassis"));
    QPainter p(&image);
    // The title gradient ends where the client begins. The sides and the bottom of the frame keep
    // the plain chassis colour, apart from the inset's lines.
    Vertical(p, QRect(0, 0, w, client.top()), Pal("title"), Pal("titleLow"));
    if (focused)
        p.fillRect(QRect(0, 0, w, 2), Pal("accent"));
    // The client sits in the frame as the main window's areas sit in the chassis.
    DrawInset(p, client);
    p.fillRect(client, Pal("paper"));
    // The logo mark in the top-left part names the product on every dialog.
    const QRect topLeft = Rect(dialog["parts"].toArray()[0].toObject()["rect"]);
    DrawLogoMark(p, QPointF(topLeft.left() + 10.5, 12), 4.5, focused ? Pal("ink") : Pal("line"),
                 focused ? Pal("accent") : Pal("line"));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(focused ? Pal("shade") : Pal("line"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(QRectF(0.5, 0.5, w - 1, h - 1), r - 0.5));
    p.end();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (OutsideCorner(x, y, w, h, r, true, true))
                image.setPixelColor(x, y, Pal("line"));
    return image;
}

void DialogImages()
{
    const QJsonObject dialog = g_layout["dialog"].toObject();
    const QSize size = Size(dialog["size"]);
    const int r = dialog["cornerRadius"].toInt();
    Save(DialogBase(true), 805);
    Save(DialogBase(false), 806);

    QImage map = Blank(size);
    QPainter m(&map);
    // The client is filled first and the frame parts over it, so a part that overlaps the client
    // keeps its pixels. The rounded corners are cleared last, after the painter has ended.
    m.fillRect(Rect(dialog["client"]), Hex(dialog["client_color"]));
    for (const QJsonValue& v : dialog["parts"].toArray())
        m.fillRect(Rect(v.toObject()["rect"]), Hex(v.toObject()["color"]));
    m.end();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (OutsideCorner(x, y, size.width(), size.height(), r, true, true))
                map.setPixelColor(x, y, QColor("#00FF00"));
    Save(map, 807);

    const QJsonObject close = dialog["close"].toObject();
    QImage controls = Blank(size);
    QPainter c(&controls);
    c.fillRect(Rect(close["rect"]), Hex(close["color"]));
    c.end();
    Save(controls, 822);

    // The dialog's close button is described in the form of a main window button, so that
    // DrawMainButton can draw it. The "flat" style and the "close" icon together select the accent
    // fill for hover and press.
    QJsonObject button{{"rect", close["rect"]}, {"style", "flat"}, {"icon", QJsonArray{"close"}}};
    // Indexed by State, so the order is disabled, normal, hover, pressed. The numbers skip 822,
    // which is the map of the button's place.
    const int resources[] = {821, 823, 824, 825};
    for (int state = kDisabled; state <= kPressed; ++state) {
        QImage image = DialogBase(true);
        QPainter p(&image);
        DrawMainButton(p, button, static_cast<State>(state), 0);
        p.end();
        Save(image, resources[state]);
    }
}

// ------------------------------------------------------------- control skins

QImage PartsMap(const QJsonObject& skin, const char* list)
{
    // The map covers the whole control image and gives each part of the named list its exact
    // colour. The list is "parts" or "states", depending on the control.
    QImage map = Blank(Size(skin["size"]));
    QPainter p(&map);
    for (const QJsonValue& v : skin[list].toArray())
        p.fillRect(Rect(v.toObject()["rect"]), Hex(v.toObject()["color"]));
    return map;
}

// Clears the map pixels of a part that lie outside its rounded shape.
void RoundPart(QImage& map, const QRect& part, int radius)
{
    // The corner test works in the part's own coordinates, counted from 0; the part's position is
    // added back when the pixel is written.
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (OutsideCorner(x, y, part.width(), part.height(), radius, true, true))
                map.setPixelColor(part.left() + x, part.top() + y, QColor("#00FF00"));
}

// Parts have no names here but are addressed by their place in the list, so reordering a list in
// the layout changes which part is drawn as what.
QRect PartRect(const QJsonObject& skin, const char* list, int index)
{
    return Rect(skin[list].toArray()[index].toObject()["rect"]);
}

void SlidebarImages()
{
    const QJsonObject skin = g_layout["slidebar"].toObject();
    const QRect left = PartRect(skin, "parts", 0), middle = PartRect(skin, "parts", 1),
                right = PartRect(skin, "parts", 2), peak = PartRect(skin, "parts", 3);
    for (const bool enabled : {true, false}) {
        QImage image = Blank(Size(skin["size"]), Pal("paper"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor groove = enabled ? Pal("track") : Pal("chassisLow");
        const QColor edge = enabled ? Pal("trackLow") : Pal("track");
        const double top = left.center().y() - 2.0;
        // The groove's ends are drawn in their own parts so that the middle tiles.
        QPainterPath ends;
        // The left shape runs past its part by a few pixels and the right one starts before its
        // part. Clipping cuts off the surplus, so each part keeps its outer rounding and ends
        // straight where the middle begins.
        ends.addRoundedRect(QRectF(left.left() + 0.5, top + 0.5, left.width() + 4, 4), 2, 2);
        ends.addRoundedRect(QRectF(right.left() - 4.5, top + 0.5, right.width() + 4, 4), 2, 2);
        p.setPen(QPen(edge, 1));
        p.setBrush(groove);
        p.save();
        p.setClipRect(left);
        p.drawPath(ends);
        p.setClipRect(right);
        p.drawPath(ends);
        // Also lifts the clip; without it the middle and the knob would be cut away.
        p.restore();
        // The middle consists of three horizontal stripes with no change from left to right, so it
        // can be repeated without a seam.
        p.fillRect(QRectF(middle.left(), top, middle.width(), 1), edge);
        p.fillRect(QRectF(middle.left(), top + 1, middle.width(), 4), groove);
        p.fillRect(QRectF(middle.left(), top + 5, middle.width(), 1), edge);

        const QRectF knob = QRectF(peak).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(knob.topLeft(), knob.bottomLeft());
        g.setColorAt(0, enabled ? Pal("light") : Pal("chassis"));
        g.setColorAt(1, enabled ? Pal("track") : Pal("chassis"));
        p.setBrush(g);
        p.setPen(QPen(enabled ? Pal("shade") : Pal("muted"), 1));
        p.drawPath(Rounded(knob, 3));
        p.fillRect(QRectF(peak.center().x(), peak.top() + 4, 1, peak.height() - 8),
                   enabled ? Pal("accent") : Pal("muted"));
        p.end();
        Save(image, enabled ? 810 : 813);
    }
    QImage map = PartsMap(skin, "parts");
    // The radius is the one the knob is drawn with, so that the paper colour in its corners is not
    // taken for part of the knob. One map serves the enabled and the disabled image.
    RoundPart(map, peak, 3);
    Save(map, 811);
}

void ScrollbarImages()
{
    const QJsonObject skin = g_layout["scrollbar"].toObject();
    // Parts 0 to 2 are the track from top to bottom, and 3 and 5 the ends of the thumb. The thumb
    // is drawn in one piece from the first end to the last, across whatever lies between them; the
    // map still paints part 4 from the list.
    const QRect barTop = PartRect(skin, "parts", 0), barMiddle = PartRect(skin, "parts", 1),
                barBottom = PartRect(skin, "parts", 2), peakTop = PartRect(skin, "parts", 3),
                peakBottom = PartRect(skin, "parts", 5);
    QImage image = Blank(Size(skin["size"]), Pal("paper"));
    QPainter p(&image);
    for (const QRect& part : {barTop, barMiddle, barBottom}) {
        p.fillRect(part, Pal("chassis"));
        p.fillRect(QRect(part.left(), part.top(), 1, part.height()), Pal("track"));
    }
    // The track's ends carry a short rule where the thumb stops.
    p.fillRect(QRect(barTop.left() + 3, barTop.top() + 2, 5, 1), Pal("track"));
    p.fillRect(QRect(barBottom.left() + 3, barBottom.bottom() - 2, 5, 1), Pal("track"));
    // Since bottom() is the last row inside, one is added: from row 10 to row 29 the thumb is 20
    // high. Left edge and width come from the top end, so both ends must share them.
    const QRect thumb(peakTop.left(), peakTop.top(), peakTop.width(), peakBottom.bottom() - peakTop.top() + 1);
    p.fillRect(thumb, Pal("chassis"));
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(thumb.topLeft(), thumb.topRight());
    g.setColorAt(0, Pal("thumb"));
    g.setColorAt(1, Pal("thumbLow"));
    p.setBrush(g);
    p.setPen(QPen(Pal("line"), 1));
    p.drawPath(Rounded(QRectF(thumb).adjusted(1.5, 0.5, -0.5, -0.5), 3.5));
    p.end();
    Save(image, 808);
    QImage map = PartsMap(skin, "parts");
    // One loop over the top end's size clears the corners of both ends, which therefore have to be
    // equally large.
    for (int y = 0; y < peakTop.height(); ++y)
        for (int x = 0; x < peakTop.width(); ++x) {
            if (OutsideCorner(x, y, peakTop.width(), thumb.height(), 4, true, false))
                map.setPixelColor(peakTop.left() + x, peakTop.top() + y, QColor("#00FF00"));
            // The row is counted within the whole thumb. With a thumb 20 high and an end 5 high, y
            // = 0 stands for row 15, so that the rounding falls on the thumb's last rows and not
            // on the upper edge of this part.
            if (OutsideCorner(x, thumb.height() - peakBottom.height() + y, peakBottom.width(), thumb.height(), 4,
                              false, true))
                map.setPixelColor(peakBottom.left() + x, peakBottom.top() + y, QColor("#00FF00"));
        }
    Save(map, 809);
}

void CheckboxImages()
{
    const QJsonObject skin = g_layout["checkbox"].toObject();
    for (const bool checked : {false, true}) {
        QImage image = Blank(Size(skin["size"]), Pal("paper"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int state = kDisabled; state <= kPressed; ++state) {
            // The "states" list has to follow the order of State: disabled, normal, hover,
            // pressed. One image holds all four boxes side by side or stacked, as the layout
            // places them.
            const QRectF box = QRectF(PartRect(skin, "states", state)).adjusted(0.5, 0.5, -0.5, -0.5);
            const QColor border = state == kDisabled ? Pal("track") : state == kHover ? Pal("accent") : Pal("shade");
            p.setPen(QPen(border, 1));
            p.setBrush(state == kPressed ? Pal("track") : state == kDisabled ? Pal("chassis") : Pal("paper"));
            p.drawPath(Rounded(box, 2));
            if (checked) {
                QPainterPath mark;
                // The tick is placed from the box's edges and centre. For a 13 x 13 box at the
                // origin it goes from (3.3, 6.7) down to (5.7, 9.3) and up to (9.9, 3.5).
                mark.moveTo(box.left() + 2.8, box.center().y() + 0.2);
                mark.lineTo(box.left() + 5.2, box.bottom() - 3.2);
                mark.lineTo(box.right() - 2.6, box.top() + 3.0);
                const QColor ink = state == kDisabled ? Pal("muted") : state == kHover ? Pal("accent") : Pal("ink");
                p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawPath(mark);
            }
        }
        p.end();
        Save(image, checked ? 815 : 814);
    }
    Save(PartsMap(skin, "states"), 816);
}

void ButtonImages()
{
    const QJsonObject skin = g_layout["button"].toObject();
    const QSize part = Size(skin["partSize"]);
    const QJsonArray states = skin["states"].toArray();
    // The image is one part wide and as high as all states together, while each state's own "y"
    // says where it goes. The two have to agree, or a face falls outside the image.
    const QSize size(part.width(), part.height() * states.size());
    QImage image = Blank(size, Pal("paper"));
    QImage stateMap = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // This painter stays without antialiasing, unlike the one for the faces, because a map must
    // hold exact colours.
    QPainter m(&stateMap);
    for (int state = kDisabled; state <= kPressed; ++state) {
        const QJsonObject o = states[state].toObject();
        const QRectF face = QRectF(0, o["y"].toInt(), part.width(), part.height()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(face.topLeft(), face.bottomLeft());
        g.setColorAt(0, state == kPressed ? Pal("trackLow") : state == kDisabled ? Pal("chassis") : Pal("light"));
        g.setColorAt(1, state == kPressed ? Pal("track") : state == kDisabled ? Pal("chassis") : Pal("chassisLow"));
        p.setBrush(g);
        p.setPen(QPen(state == kDisabled ? Pal("track") : state == kHover ? Pal("accent")
                      : state == kPressed ? Pal("shade") : Pal("line"), 1));
        p.drawPath(Rounded(face, 4));
        m.fillRect(QRect(0, o["y"].toInt(), part.width(), part.height()), Hex(o["color"]));
    }
    p.end();
    m.end();
    Save(image, 817);
    Save(stateMap, 818);

    // The parts and the text area are mapped on the size of a single state, so their rectangles
    // count from that state's top left corner and serve all four faces.
    QImage partMap = Blank(part);
    QPainter pm(&partMap);
    for (const QJsonValue& v : skin["parts"].toArray())
        pm.fillRect(Rect(v.toObject()["rect"]), Hex(v.toObject()["color"]));
    pm.end();
    Save(partMap, 819);
    QImage textMap = Blank(part);
    QPainter tm(&textMap);
    tm.fillRect(Rect(skin["text"].toObject()["rect"]), Hex(skin["text"].toObject()["color"]));
    tm.end();
    Save(textMap, 820);
}

// -------------------------------------------------------------------- layers

QImage Transparent(QSize size) { return Blank(size, Qt::transparent, QImage::Format_ARGB32); }

void LayerImages()
{
    const QJsonObject layers = g_layout["layers"].toObject();

    // Playlist: a faint logo mark behind the rows.
    QImage decal = Transparent(Size(layers["playlistDecal"]));
    QPainter d(&decal);
    QColor ring = Pal("track");
    // The mark lies behind text, so it is kept faint: the ring is a little under half opaque and
    // the tail about one sixth.
    ring.setAlpha(120);
    QColor tail = Pal("accent");
    tail.setAlpha(40);
    DrawLogoMark(d, QPointF(decal.width() / 2.0, decal.height() / 2.0), decal.width() * 0.36, ring, tail);
    d.end();
    Save(decal, 827);

    // Oscilloscope: a dotted grid, tiled.
    const QSize tile = Size(layers["oscilloscopeClient"]);
    QImage grid = Blank(tile, Pal("paper"));
    // The dots fill the first row and the first column alone; repeating the tile makes the grid.
    // An even size keeps the spacing across a seam: with width 10 the dots at 8 and 10 are two
    // apart, with width 9 two dots would touch.
    for (int x = 0; x < tile.width(); x += 2)
        grid.setPixelColor(x, 0, QColor("#E7E3DA"));
    for (int y = 0; y < tile.height(); y += 2)
        grid.setPixelColor(0, y, QColor("#E7E3DA"));
    Save(grid, 826);

    // Oscilloscope: a centre mark over the trace.
    QImage mark = Transparent(Size(layers["oscilloscopeDecal"]));
    QPainter mp(&mark);
    mp.setRenderHint(QPainter::Antialiasing);
    QColor markInk = Pal("shade");
    markInk.setAlpha(90);
    mp.setPen(QPen(markInk, 1));
    mp.drawEllipse(QRectF(2.5, 2.5, mark.width() - 5, mark.height() - 5));
    mp.drawLine(QPointF(mark.width() / 2.0, 0), QPointF(mark.width() / 2.0, 4));
    mp.drawLine(QPointF(mark.width() / 2.0, mark.height() - 4), QPointF(mark.width() / 2.0, mark.height()));
    mp.end();
    Save(mark, 855);

    // VU meter: the channels grow from the middle outwards, so the scale is
    // quiet in the middle and loud, in the accent colour, at both ends.
    QImage scale = Transparent(Size(layers["vumeterDecal"]));
    QPainter sp(&scale);
    // The step is a whole number of pixels: a width of 200 gives (100 - 2) / 12 = 8, so the 25
    // ticks run from 4 to 196. Below a width of 28 it becomes 0 and the ticks fall on one column.
    const int w = scale.width(), h = scale.height(), half = 12, step = (w / 2 - 2) / half;
    for (int i = -half; i <= half; ++i) {
        const int x = w / 2 + i * step;
        // The limit is 9, so the last three ticks at either end, 10 to 12, are in the accent
        // colour.
        const bool loud = std::abs(i) > half * 3 / 4;
        QColor ink = loud ? Pal("accent") : Pal("line");
        ink.setAlpha(loud ? 150 : 120);
        // Every fourth tick counted from the middle is longer, the two outermost included. The
        // scale is drawn along the upper and the lower edge alike.
        const int length = i % 4 == 0 ? 5 : 3;
        sp.fillRect(QRect(x, 0, 1, length), ink);
        sp.fillRect(QRect(x, h - length, 1, length), ink);
    }
    QColor rule = Pal("track");
    rule.setAlpha(150);
    sp.fillRect(QRect(2, h / 2, w - 4, 1), rule);
    sp.end();
    Save(scale, 854);
}

// -------------------------------------------------------------------- glyphs

QImage Glyph(QSize size, const std::function<void(QPainter&)>& draw)
{
    // Sets up a white image and an antialiasing painter and lets the callback do the drawing, so
    // that the glyphs below differ in size and strokes alone.
    QImage image = Blank(size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

void Glyphs()
{
    // History headline: a clock face.
    SaveGlyph(Glyph(QSize(11, 12), [](QPainter& p) {
        p.setPen(QPen(Pal("ink"), 1.2));
        p.drawEllipse(QRectF(1, 1.5, 9, 9));
        // Both hands start or end at (5.5, 6), the centre of the circle drawn above.
        p.drawLine(QPointF(5.5, 3.5), QPointF(5.5, 6));
        p.drawLine(QPointF(5.5, 6), QPointF(7.5, 7.5));
    }), 505);
    // Title arrow: a black arrow pointing right.
    SaveGlyph(Glyph(QSize(11, 12), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(8.5, 6), QPointF(3, 10)}));
    }), 502);
    // Check mark.
    SaveGlyph(Glyph(QSize(11, 12), [](QPainter& p) {
        p.setPen(QPen(Pal("ink"), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(2, 6.5);
        path.lineTo(4.5, 9);
        path.lineTo(9, 3);
        p.drawPath(path);
    }), 504);
    // Clear the history: a crossed-out list.
    SaveGlyph(Glyph(QSize(13, 13), [](QPainter& p) {
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(2, 3 + i * 3, 9, 1.4), Pal("line"));
        // The stroke comes after the three list lines so that it crosses over them.
        p.setPen(QPen(Pal("accent"), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 10.5), QPointF(10.5, 2.5));
    }), 506);
    // Failed skin: a red exclamation mark.
    SaveGlyph(Glyph(QSize(13, 13), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#D21F1F"));
        p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
        // Bar and dot are both 1.8 wide from 5.6, which centres them on 6.5, the middle of the
        // disc.
        p.fillRect(QRectF(5.6, 2.5, 1.8, 5.2), Qt::white);
        p.fillRect(QRectF(5.6, 8.8, 1.8, 1.8), Qt::white);
    }), 508);
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 if the layout cannot be read or an image cannot be
// written, and 0 otherwise. An unreadable layout ends the run before any image is drawn, while a
// failed write is reported and the rest is still attempted.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorix_skingen <layout.json> <output folder>\n");
        return 2;
    }
    // Text drawing needs the GUI side of Qt, but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable has to be set
    // before. The object must also live until the last image is drawn, because fonts depend on it.
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "skingen: cannot read %s\n", argv[1]);
        return 1;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // This catches broken JSON as well as valid JSON whose outermost value is an array.
    if (!document.isObject()) {
        std::fprintf(stderr, "skingen: %s: %s\n", argv[1], qPrintable(error.errorString()));
        return 1;
    }
    g_layout = document.object();
    g_out = QString::fromLocal8Bit(argv[2]);
    // The groups below write different numbers and share nothing but the layout, the output folder
    // and the failure flag, so their order does not matter. The layout and the folder must be set
    // before the first of them.
    MainImages();
    DialogImages();
    SlidebarImages();
    ScrollbarImages();
    CheckboxImages();
    ButtonImages();
    LayerImages();
    Glyphs();
    return g_failed ? 1 : 0;
}
