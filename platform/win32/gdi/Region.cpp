/*
 * Implements the region functions on top of QRegion. A creation function builds a QRegion and
 * hands it to NewRegion for a handle; the others resolve handles through LookupRegion and return
 * ERROR, FALSE or 0 when that fails. Callers use rectangles whose right and bottom edges lie
 * outside the area, so the edges are converted wherever a QRect goes in or comes out.
 * ExtCreateRegion and GetRegionData are counterparts that turn a serialised rectangle list into a
 * region and back.
 */
#include "platform/win32/gdi/Region.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiObject.h"

#include <QPainterPath>
#include <QPolygon>

#include <cstring>

using namespace quorix::gdi;

namespace {

// Accepts corners in either order. The far edges stay exclusive: x1 = 10, x2 = 4 gives left 4 and
// width 6, covering pixels 4 to 9.
QRect Normalised(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1)));
}

// Regions are capped so that a hostile region description cannot exhaust memory.
constexpr DWORD kMaxRects = 1u << 22;

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) { return NewRegion(QRegion(Normalised(x1, y1, x2, y2))); }

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    const QRect r = Normalised(x1, y1, x2, y2);
    // A box without area still yields a valid handle, to an empty region.
    return NewRegion(r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    const QRect r = Normalised(x1, y1, x2, y2);
    if (r.isEmpty())
        return NewRegion(QRegion());
    QPainterPath path;
    // w and h are the full axes of the corner ellipse, while Qt takes radii: w = 20 gives 10.
    path.addRoundedRect(QRectF(r), std::abs(w) / 2.0, std::abs(h) / 2.0);
    // The curves are flattened to a polygon and its points rounded to whole pixels before the
    // region is built.
    return NewRegion(QRegion(path.toFillPolygon().toPolygon()));
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    if (!pptl || cPoint < 0 || (iMode != ALTERNATE && iMode != WINDING))
        return nullptr;
    QPolygon polygon;
    polygon.reserve(cPoint);
    for (int i = 0; i < cPoint; ++i)
        polygon << QPoint(pptl[i].x, pptl[i].y);
    // Fewer than three points enclose nothing and give an empty region instead of a failure.
    return NewRegion(cPoint < 3 ? QRegion() : QRegion(polygon, iMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData)
{
    // Transforms are not supported: a non-null lpx fails the call.
    if (!lpData || lpx || nCount < sizeof(RGNDATAHEADER))
        return nullptr;
    const RGNDATAHEADER& h = lpData->rdh;
    // The unsigned difference wraps when dwSize exceeds nCount, so the last test is needed to
    // reject that case. The cap on h.nCount keeps the byte product small.
    if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES || h.nCount > kMaxRects ||
        nCount - h.dwSize < h.nCount * sizeof(RECT) || h.dwSize > nCount)
        return nullptr;
    std::vector<QRect> rects;
    rects.reserve(h.nCount);
    const auto* bytes = reinterpret_cast<const char*>(lpData) + h.dwSize;
    for (DWORD i = 0; i < h.nCount; ++i) {
        RECT r;
        // Copied out because a caller's header size need not leave the rectangles aligned for
        // RECT.
        std::memcpy(&r, bytes + i * sizeof(RECT), sizeof(RECT));
        // Empty or inverted rectangles are dropped, not normalised as in CreateRectRgn.
        if (r.right > r.left && r.bottom > r.top)
            rects.push_back(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    return NewRegion(RegionFromRects(rects));
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    RegionObject* r = LookupRegion(hrgn);
    if (!r)
        return FALSE;
    r->region = QRegion(Normalised(left, top, right, bottom));
    return TRUE;
}

// The destination must already be a region, and it may also be one of the sources, since each
// result is complete before it is assigned. An unknown mode leaves it unchanged.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    RegionObject* dst = LookupRegion(hrgnDst);
    const RegionObject* a = LookupRegion(hrgnSrc1);
    if (!dst || !a)
        return ERROR;
    // A copy is settled before hrgnSrc2 is looked up, so that handle may be anything.
    if (iMode == RGN_COPY) {
        dst->region = a->region;
        return RegionType(dst->region);
    }
    const RegionObject* b = LookupRegion(hrgnSrc2);
    if (!b)
        return ERROR;
    switch (iMode) {
    case RGN_AND: dst->region = a->region & b->region; break;
    case RGN_OR: dst->region = a->region | b->region; break;
    case RGN_XOR: dst->region = a->region ^ b->region; break;
    case RGN_DIFF: dst->region = a->region - b->region; break;
    default: return ERROR;
    }
    return RegionType(dst->region);
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    RegionObject* r = LookupRegion(hrgn);
    if (!r)
        return ERROR;
    r->region.translate(x, y);
    return RegionType(r->region);
}

int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    const RegionObject* r = LookupRegion(hrgn);
    if (!r || !lprc)
        return ERROR;
    // The far edges are left + width and top + height because QRect::right() and bottom() name the
    // last pixel inside.
    const QRect box = r->region.boundingRect();
    *lprc = r->region.isEmpty() ? RECT{0, 0, 0, 0}
                                : RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return RegionType(r->region);
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    const RegionObject* r = LookupRegion(hrgn);
    return r && r->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect)
{
    const RegionObject* r = LookupRegion(hrgn);
    return r && lprect && r->region.intersects(Normalised(lprect->left, lprect->top, lprect->right, lprect->bottom));
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    const RegionObject* a = LookupRegion(hrgn1);
    const RegionObject* b = LookupRegion(hrgn2);
    if (!a || !b)
        return ERROR;
    // Equal pixels, whatever the rectangles that describe them.
    return (a->region ^ b->region).isEmpty();
}

// Meant to be called twice: a null buffer returns the bytes needed, and a buffer smaller than that
// returns 0 with nothing written.
DWORD GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData)
{
    const RegionObject* r = LookupRegion(hrgn);
    if (!r)
        return 0;
    const DWORD count = static_cast<DWORD>(r->region.rectCount());
    // With 4-byte DWORD and LONG, three rectangles need 32 + 3 * 16 = 80 bytes.
    const DWORD size = sizeof(RGNDATAHEADER) + count * sizeof(RECT);
    if (!lpRgnData)
        return size;
    if (nCount < size)
        return 0;
    RGNDATAHEADER h{};
    h.dwSize = sizeof(RGNDATAHEADER);
    h.iType = RDH_RECTANGLES;
    h.nCount = count;
    h.nRgnSize = count * sizeof(RECT);
    const QRect box = r->region.boundingRect();
    // For an empty region the bounds keep the zeros of the initialiser.
    if (count)
        h.rcBound = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    std::memcpy(lpRgnData, &h, sizeof(h));
    char* out = reinterpret_cast<char*>(lpRgnData) + sizeof(RGNDATAHEADER);
    for (const QRect& q : r->region) {
        const RECT rect{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
        std::memcpy(out, &rect, sizeof(rect));
        out += sizeof(rect);
    }
    return size;
}
