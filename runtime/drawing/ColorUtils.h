#pragma once
// Colour conversions and blends on COLORREF values (red in the low byte).

#include "platform/win32/Types.h"

// Hue, saturation and value, each from 0 to 1.
struct HsvColor {
    HsvColor(double hue, double saturation, double value);

    double hue;
    double saturation;
    double value;
};

// Swap red and blue and clear the top byte (both directions are the same swap).
DWORD RgbToColorref(DWORD color);
DWORD ColorrefToRgb(DWORD color);
COLORREF InvertColor(COLORREF color);
// Per channel a + (b - a) * weight / 255, weight 0..255.
COLORREF BlendColors(COLORREF a, COLORREF b, int weight);
HsvColor ColorToHsv(COLORREF color);
// The colour at position between first and last on a cosine curve: slow at
// both ends, fastest in the middle.
COLORREF BlendCosine(COLORREF start, COLORREF end, int position, int first, int last);
