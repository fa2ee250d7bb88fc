/*
 * Converts and mixes colours one channel at a time, reassembling them with RGB or shifts.
 * ColorToHsv leaves the special cases of black and grey to the HsvColor constructor.
 */
#include "runtime/drawing/ColorUtils.h"

#include <algorithm>
#include <cmath>

// Black has no meaningful hue or saturation and grey no hue, so these are forced to 0.
HsvColor::HsvColor(double h, double s, double v) : hue(h), saturation(s), value(v)
{
    if (value == 0.0)
        hue = saturation = 0.0;
    else if (saturation == 0.0)
        hue = 0.0;
}

DWORD RgbToColorref(DWORD color)
{
    // 0x112233 becomes 0x332211.
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

DWORD ColorrefToRgb(DWORD color)
{
    return RgbToColorref(color);
}

COLORREF InvertColor(COLORREF color)
{
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

COLORREF BlendColors(COLORREF a, COLORREF b, int weight)
{
    // The int arithmetic is signed, so a falling channel works: 200 to 100 at weight 128 gives 200
    // - 50 = 150.
    const auto mix = [weight](int from, int to) { return static_cast<DWORD>(from + (to - from) * weight / 255); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

HsvColor ColorToHsv(COLORREF color)
{
    const double r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    const double saturation = max == 0.0 ? 0.0 : delta / max;
    // Zero for greys, which avoids a division by zero and makes the hue 0.
    const double k = delta == 0.0 ? 0.0 : 60.0 / delta;
    double degrees;
    if (max == r)
        degrees = (g - b) * k + (g < b ? 360.0 : 0.0);
    else if (max == g)
        degrees = (b - r) * k + 120.0;
    else
        degrees = (r - g) * k + 240.0;
    return HsvColor(degrees / 360.0, saturation, max / 255.0);
}

COLORREF BlendCosine(COLORREF start, COLORREF end, int position, int first, int last)
{
    const double t = last == first ? 0.0 : static_cast<double>(position - first) / (last - first);
    // A quarter of the way gives f = (1 - 0.707) / 2, about 0.146, where a linear blend would have
    // 0.25.
    const double f = (1.0 - std::cos(t * 3.1415927)) / 2.0;
    const auto mix = [f](int from, int to) {
        return static_cast<DWORD>(std::clamp(static_cast<int>(from * (1.0 - f) + to * f), 0, 255));
    };
    return RGB(mix(GetRValue(start), GetRValue(end)), mix(GetGValue(start), GetGValue(end)),
               mix(GetBValue(start), GetBValue(end)));
}
