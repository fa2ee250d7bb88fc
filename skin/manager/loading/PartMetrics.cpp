/*
 * Turns an inner box and the total size of its image into border widths, border sums and sizes.
 */
#include "skin/manager/loading/PartMetrics.h"

void ComputeMetricBlock(PartMetrics& metrics, const RECT& inner, int32_t width, int32_t height)
{
    metrics[PartMetric_Left] = inner.left;
    // For an image 100 wide with an inner box from 10 to 80, left is 10, right 20, their sum 30
    // and the inner width 70.
    metrics[PartMetric_Right] = width - inner.right;
    metrics[PartMetric_Top] = inner.top;
    metrics[PartMetric_Bottom] = height - inner.bottom;
    metrics[PartMetric_Horizontal] = metrics[PartMetric_Left] + metrics[PartMetric_Right];
    metrics[PartMetric_Vertical] = metrics[PartMetric_Top] + metrics[PartMetric_Bottom];
    metrics[PartMetric_InnerWidth] = inner.right - inner.left;
    metrics[PartMetric_InnerHeight] = inner.bottom - inner.top;
    metrics[PartMetric_Width] = width;
    metrics[PartMetric_Height] = height;
}
