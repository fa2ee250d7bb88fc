/*
 * Solid rectangles are the basic stroke here: frames, gradient strips, curve markers and the
 * progress bar all end up in FillSolidRect, so they need neither brush nor pen. The smooth curve
 * goes to PolyBezier instead, with its control points computed from the given points. The progress
 * label is one text drawn twice under two clip regions, which OffsetRgnToClipOrigin first moves to
 * the clip box's origin. Pens and regions made here are taken out of use before they are deleted.
 */
#include "runtime/drawing/GdiHelpers.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiTypes.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/gdi/Text.h"
#include "runtime/drawing/ColorUtils.h"
#include "runtime/RuntimeServices.h"
#include "runtime/drawing/TextMeasure.h"

#include <vector>

namespace {

// steps must not be 0. FillGradient keeps to this because its loop does not run for an empty
// extent.
COLORREF LinearStep(COLORREF start, COLORREF end, int step, int steps)
{
    // Multiplying before dividing keeps the fraction until the end, and the signed difference lets
    // a channel fall as well as rise. In 10 steps, 0 to 255 gives 25 at step 1 and 229 at step 9;
    // 255 to 0 gives 230 at step 1.
    const auto mix = [step, steps](int from, int to) { return static_cast<DWORD>(from + (to - from) * step / steps); };
    return RGB(mix(GetRValue(start), GetRValue(end)), mix(GetGValue(start), GetGValue(end)),
               mix(GetBValue(start), GetBValue(end)));
}

}  // namespace

void FillSolidRect(HDC dc, const RECT& rect, COLORREF color)
{
    // ETO_OPAQUE fills with the background colour, so the wanted colour is set for this one call
    // and the caller's is put back.
    const COLORREF old = SetBkColor(dc, color);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

void FillSolidRectXYWH(HDC dc, int x, int y, int width, int height, COLORREF color)
{
    FillSolidRect(dc, RECT{x, y, x + width, y + height}, color);
}

void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, int thickness, COLORREF color)
{
    // Order top, left, right, bottom. The edges share their corners, which does no harm because
    // they have one colour. All of them lie inside the given bounds.
    FillSolidRectXYWH(dc, left, top, right - left, thickness, color);
    FillSolidRectXYWH(dc, left, top, thickness, bottom - top, color);
    FillSolidRectXYWH(dc, right - thickness, top, thickness, bottom - top, color);
    FillSolidRectXYWH(dc, left, bottom - thickness, right - left, thickness, color);
}

void FillGradient(HDC dc, int x, int y, int width, int height, COLORREF start, COLORREF end, int direction,
                  int curve)
{
    // Equal colours need no strips. This comes before the check of direction and curve, so such a
    // call fills whatever those two are.
    if (start == end) {
        FillSolidRectXYWH(dc, x, y, width, height, start);
        return;
    }
    if ((direction != 0 && direction != 1) || (curve != 0 && curve != 1))
        return;
    const bool horizontal = direction == 1;
    const int steps = horizontal ? width : height;
    const int origin = horizontal ? x : y;
    for (int i = 0; i < steps; ++i) {
        // The linear blend counts from 0, the cosine blend takes the strip's real coordinate
        // together with both ends of the range.
        const COLORREF color =
            curve == 0 ? LinearStep(start, end, i, steps) : BlendCosine(start, end, origin + i, origin, origin + steps);
        if (horizontal)
            FillSolidRectXYWH(dc, x + i, y, 1, height, color);
        else
            FillSolidRectXYWH(dc, x, y + i, width, 1, color);
    }
}

void FillGradientRect(HDC dc, const RECT& rect, COLORREF start, COLORREF end, int direction, int curve)
{
    FillGradient(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, start, end, direction,
                 curve);
}

bool DrawSmoothCurve(HDC dc, const POINT* points, int count, COLORREF color, int penWidth, bool showControlPoints)
{
    if (count < 1)
        return false;
    // x must rise strictly so that the curve runs from left to right and never has two points
    // above each other.
    for (int i = 1; i < count; ++i)
        if (points[i].x <= points[i - 1].x)
            return false;

    // Each segment needs two control points between its ends: 3 points give 3 * 3 - 2 = 7 entries,
    // with the given points at 0, 3 and 6.
    std::vector<POINT> bezier(static_cast<size_t>(3 * count - 2));
    for (int i = 0; i < count; ++i) {
        const POINT& p = points[i];
        bezier[static_cast<size_t>(3 * i)] = p;
        // The controls sit a third of the way to the neighbour in x and start level with their own
        // point. The first and last points keep this flat tangent.
        if (i > 0)
            bezier[static_cast<size_t>(3 * i - 1)] = {p.x - (p.x - points[i - 1].x) / 3, p.y};
        if (i < count - 1)
            bezier[static_cast<size_t>(3 * i + 1)] = {p.x + (points[i + 1].x - p.x) / 3, p.y};
    }
    // Inner points get a tangent along the mean slope of their two neighbours.
    constexpr float kThird = 0.33333334f;
    for (int i = 1; i < count - 1; ++i) {
        const float m = static_cast<float>(points[i].y - points[i - 1].y) * kThird +
                        static_cast<float>(points[i + 1].y - points[i].y) * kThird;
        // Half of a third of both rises, cut to whole pixels. For y values 0, 30, 60 m is 20 and
        // half is 10, so the controls beside the middle point get y 20 and 40. Opposite signs keep
        // them on one line through the point when the x gaps are equal.
        const int half = static_cast<int>(0.5 * m);
        bezier[static_cast<size_t>(3 * i - 1)].y -= half;
        bezier[static_cast<size_t>(3 * i + 1)].y += half;
    }

    const HPEN pen = CreatePen(PS_SOLID, penWidth, color);
    const HGDIOBJ old = SelectObject(dc, pen);
    PolyBezier(dc, bezier.data(), static_cast<DWORD>(bezier.size()));
    if (showControlPoints) {
        for (size_t k = 0; k < bezier.size(); ++k) {
            // Blue marks the given points, green the control after a point and red the control
            // before one.
            const COLORREF marker = k % 3 == 0 ? RGB(0, 0, 255) : (k % 3 == 1 ? RGB(0, 255, 0) : RGB(255, 0, 0));
            FillSolidRectXYWH(dc, bezier[k].x - 1, bezier[k].y - 1, 3, 3, marker);
        }
    }
    // The pen must leave the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

void DrawProgressBarText(HDC dc, const RECT& rect, const CString& text, int barHeight, float percent,
                         COLORREF first, COLORREF second)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const SIZE extent = MeasureTextOnDC(text, dc);
    if (extent.cy <= height) {
        const int left = rect.left + width / 2 - extent.cx / 2;
        const int top = rect.top + height / 2 - extent.cy / 2;
        RECT box{left, top, left + extent.cx, top + extent.cy};
        // percent is out of 100. A text 90 pixels wide starting at 10 has its split at 10 + 49 =
        // 59 for 55 percent; the two regions meet there without overlapping.
        const int split = left + static_cast<int>(static_cast<float>(extent.cx) * percent * 0.01f);
        const HRGN done = CreateRectRgn(box.left, box.top, split, box.bottom);
        const HRGN rest = CreateRectRgn(split, box.top, box.right, box.bottom);
        // Both shifts happen before the first region is pushed, so they use the same clip box.
        OffsetRgnToClipOrigin(done, dc);
        OffsetRgnToClipOrigin(rest, dc);
        const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
        RuntimeServices& services = GetRuntimeServices();
        services.PushClipRgn(dc, done);
        SetTextColor(dc, first);
        DrawTextA(dc, text.GetString(), text.GetLength(), &box, format);
        // The second region takes the place of the first, so a single PopClipRgn ends the pair.
        services.ReplaceClipRgn(dc, rest);
        SetTextColor(dc, second);
        DrawTextA(dc, text.GetString(), text.GetLength(), &box, format);
        services.PopClipRgn(dc);
        DeleteObject(done);
        DeleteObject(rest);
        return;
    }
    // The bar's place counts from the coordinate origin, not from the rectangle.
    const int left = barHeight / 2;
    const int top = height / 2 - barHeight / 2;
    const int barWidth = width - barHeight;
    DrawFrameRect(dc, left, top, left + barWidth, top + barHeight, 1, first);
    // The fill starts 2 pixels in, leaving a 1 pixel gap to the frame on each side. With width 200
    // and barHeight 10 the bar is 190 wide, and 25 percent fills 46 of the inner 186 pixels.
    const int filled = static_cast<int>(static_cast<float>(barWidth - 4) * percent * 0.01f);
    FillSolidRectXYWH(dc, left + 2, top + 2, filled, barHeight - 4, first);
}

RECT GetClipBoxRect(HDC dc)
{
    RECT box{};
    GetClipBox(dc, &box);
    return box;
}

RECT GetRgnBoxRect(HRGN region)
{
    RECT box{};
    GetRgnBox(region, &box);
    return box;
}

// Region a is both operand and target. With deleteB the caller gives up b, which is deleted
// whatever CombineRgn returned.
int CombineRgnInto(HRGN a, HRGN b, int mode, bool deleteB)
{
    const int result = CombineRgn(a, a, b, mode);
    if (deleteB)
        DeleteObject(b);
    return result;
}

void OffsetRgnToClipOrigin(HRGN region, HDC dc)
{
    // A region starting at x 30 under a clip box starting at 20 ends up at 10.
    const RECT clip = GetClipBoxRect(dc);
    OffsetRgn(region, -clip.left, -clip.top);
}
