#pragma once
// A metric block: the borders around an inner box of a skin image, and the sizes.

#include "platform/win32/Types.h"

#include <array>
#include <cstdint>

enum PartMetric {
    PartMetric_Left,
    PartMetric_Right,
    PartMetric_Top,
    PartMetric_Bottom,
    PartMetric_Horizontal,  // left + right
    PartMetric_Vertical,    // top + bottom
    PartMetric_InnerWidth,
    PartMetric_InnerHeight,
    PartMetric_Width,
    PartMetric_Height,
    PartMetric_Count
};

using PartMetrics = std::array<int32_t, PartMetric_Count>;

// The block of an inner box within an image of the given total size.
void ComputeMetricBlock(PartMetrics& metrics, const RECT& inner, int32_t width, int32_t height);
