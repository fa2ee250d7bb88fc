/*
 * Sizes, shapes and paints a dialog's skinned frame for any window size. PlaceParts moves the
 * stored part boxes from the size of the skin's picture to the wanted size, and both the window
 * region and the painting use the result, so the two agree. The metrics supply the margins around
 * the client area and the picture's size. The smallest size comes from the corners and from what
 * the layers demand, and a requested size is rounded up in steps from there.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/manager/layers/SkinLayer.h"

#include <algorithm>

namespace {

// Numbered row by row, as the parts are stored. The order matters: a value of BottomLeft or more
// is taken as the bottom row in the code below.
enum DialogPart { TopLeft, TopMiddle, TopRight, MiddleLeft, MiddleRight, BottomLeft, BottomMiddle, BottomRight };

// These are indexes for GetColor, not colours themselves.
constexpr int kFrameColor = 0;
constexpr int kClientColor = 50;

// Where the parts lie in a dialog of the given size: the right column and
// the bottom row follow the dialog's right and bottom edge.
std::array<RECT, CSkinMgr::kDialogPartCount> PlaceParts(const CSkinMgr& manager, int dx, int dy)
{
    // A picture 100 wide used for a window 250 wide gives dx 150: a right corner at 80 to 100
    // moves to 230 to 250, and the left column stays.
    std::array<RECT, CSkinMgr::kDialogPartCount> boxes{};
    for (int part = 0; part < CSkinMgr::kDialogPartCount; ++part) {
        RECT& box = boxes[static_cast<size_t>(part)];
        manager.GetDialogPartRegion(part, false, &box);
        const bool right = part == TopRight || part == MiddleRight || part == BottomRight;
        const bool bottom = part >= BottomLeft;
        OffsetRect(&box, right ? dx : 0, bottom ? dy : 0);
    }
    return boxes;
}

// An edge drawn along its run up to the end: whole images and one cut
// image, or one image stretched across.
void DrawEdge(HDC dc, CBitmap_Skin* image, const RECT& box, int end, bool vertical, bool stretch)
{
    if (!image)
        return;
    // A stretched picture covers the whole run at once, so the tiling below is skipped.
    if (stretch) {
        if (vertical)
            image->DrawStretched(dc, box.left, box.top, box.right, end, true, false);
        else
            image->DrawStretched(dc, box.left, box.top, end, box.bottom, true, false);
        return;
    }
    const int step = vertical ? image->GetHeight() : image->GetWidth();
    // A picture without any extent would keep the loop below from ever moving on.
    if (step <= 0)
        return;
    int at = vertical ? box.top : box.left;
    // With a step of 30, a run from 20 to 100 draws whole pictures at 20 and 50 and stops at 80,
    // where the next would end at 110. The cut picture then fills 80 to 100.
    for (; at + step <= end; at += step) {
        if (vertical)
            image->DrawFrame(dc, box.left, at, nullptr, true, false);
        else
            image->DrawFrame(dc, at, box.top, nullptr, true, false);
    }
    if (at >= end)
        return;
    if (vertical)
        image->DrawRect(dc, box.left, at, box.left + image->GetWidth(), end, true, false);
    else
        image->DrawRect(dc, at, box.top, end, box.top + image->GetHeight(), true, false);
}

// The largest width and height that the layers of ids first..last demand,
// and the last layer that reached either.
bool LayersMinSize(CSkinMgr& manager, int first, int last, SIZE& size, int* layerId)
{
    size = SIZE{0, 0};
    if (layerId)
        *layerId = -1;
    for (int id = first; id <= last; ++id) {
        SIZE layer{};
        // A layer that gives no minimum size does not take part.
        if (!GetLayerMinSize(manager, id, layer, true))
            continue;
        // Width and height are raised separately and may come from different layers. Equal values
        // count as reached, so the later of two equal layers is the one reported.
        if (layer.cx >= size.cx) {
            size.cx = layer.cx;
            if (layerId)
                *layerId = id;
        }
        if (layer.cy >= size.cy) {
            size.cy = layer.cy;
            if (layerId)
                *layerId = id;
        }
    }
    // A demand in one direction only is not enough: both must be at least 1, although size is
    // filled in either case.
    return size.cx >= 1 && size.cy >= 1;
}

}  // namespace

void CSkinMgr::GetDialogMinSize(int& width, int& height)
{
    const int imageWidth = m_DialogMetrics[PartMetric_Width];
    const int imageHeight = m_DialogMetrics[PartMetric_Height];
    const auto boxes = PlaceParts(*this, 0, 0);
    const auto box = [&](int part) -> const RECT& { return boxes[static_cast<size_t>(part)]; };
    // At this width the two corners of a row just touch. With a picture 100 wide, a left corner
    // ending at 20 and a right one starting at 70, that is 20 + 100 - 70 = 50. The wider row
    // decides, and heights follow the same rule by column.
    width = std::max(box(BottomLeft).right + imageWidth - box(BottomRight).left,
                     box(TopLeft).right + imageWidth - box(TopRight).left);
    height = std::max(box(TopRight).bottom + imageHeight - box(BottomRight).top,
                      box(TopLeft).bottom + imageHeight - box(BottomLeft).top);
    SIZE layers{};
    if (GetDialogLayersMinSize(layers)) {
        // The layers lie in the client area, so the frame's margins are added before comparing.
        width = std::max<int>(width, layers.cx + m_DialogMetrics[PartMetric_Horizontal]);
        height = std::max<int>(height, layers.cy + m_DialogMetrics[PartMetric_Vertical]);
    }
}

void CSkinMgr::SnapDialogSize(SIZE& size, int width, int height)
{
    int minWidth = 0;
    int minHeight = 0;
    GetDialogMinSize(minWidth, minHeight);
    // The granularity is at least 1 once a skin is loaded; the guard keeps a
    // manager without a skin from dividing by zero.
    const int gx = std::max(m_DialogGranularity[0], 1);
    const int gy = std::max(m_DialogGranularity[1], 1);
    // Only the part above the minimum is rounded, and a request below it becomes the minimum. For
    // a minimum of 200, step 10 and width 223 the excess is 23; as it does not divide evenly it
    // becomes 33, is cut to 30 and gives 230. Width 220 stays 220.
    int dx = std::max(width - minWidth, 0);
    int dy = std::max(height - minHeight, 0);
    if (dx % gx != 0)
        dx += gx;
    if (dy % gy != 0)
        dy += gy;
    size.cx = dx / gx * gx + minWidth;
    size.cy = dy / gy * gy + minHeight;
}

void CSkinMgr::SnapDialogClientSize(SIZE& size, int clientWidth, int clientHeight)
{
    const int horizontal = m_DialogMetrics[PartMetric_Horizontal];
    const int vertical = m_DialogMetrics[PartMetric_Vertical];
    // The steps apply to the whole window, so the margins are added before snapping and taken off
    // again after it. The client size itself need not be a multiple of the step.
    SnapDialogSize(size, clientWidth + horizontal, clientHeight + vertical);
    size.cx -= horizontal;
    size.cy -= vertical;
}

// Builds the window's outline from the client rectangle, the shaped corners and the edges. The
// caller receives the region and has to delete it or pass it on.
HRGN CSkinMgr::CreateDialogRegion(int width, int height) const
{
    const PartMetrics& m = m_DialogMetrics;
    HRGN result = CreateRectRgn(m[PartMetric_Left], m[PartMetric_Top], width - m[PartMetric_Right],
                                height - m[PartMetric_Bottom]);
    const int dx = width - m[PartMetric_Width];
    const int dy = height - m[PartMetric_Height];
    const auto boxes = PlaceParts(*this, dx, dy);
    const auto box = [&](int part) -> const RECT& { return boxes[static_cast<size_t>(part)]; };

    for (int part : {TopLeft, TopRight, BottomLeft, BottomRight}) {
        // This handle is a copy of our own: it is moved and deleted here, while the stored region
        // has to stay at its place in the picture.
        HRGN corner = GetDialogPartRegion(part, true);
        if (!corner)
            continue;
        OffsetRgn(corner, part == TopRight || part == BottomRight ? dx : 0, part >= BottomLeft ? dy : 0);
        CombineRgn(result, result, corner, RGN_OR);
        DeleteObject(corner);
    }
    // An edge runs from its own start to the corner that follows it, at its new place. Its box is
    // enough because LoadDialogFrame accepted only rectangular edges.
    const RECT edges[] = {
        {box(TopMiddle).left, box(TopMiddle).top, box(TopRight).left, box(TopMiddle).bottom},
        {box(MiddleLeft).left, box(MiddleLeft).top, box(MiddleLeft).right, box(BottomLeft).top},
        {box(MiddleRight).left, box(MiddleRight).top, box(MiddleRight).right, box(BottomRight).top},
        {box(BottomMiddle).left, box(BottomMiddle).top, box(BottomRight).left, box(BottomMiddle).bottom},
    };
    for (const RECT& edge : edges) {
        // At small sizes two corners may meet or overlap, which leaves no run for the edge between
        // them.
        if (IsRectEmpty(&edge))
            continue;
        HRGN piece = CreateRectRgn(edge.left, edge.top, edge.right, edge.bottom);
        CombineRgn(result, result, piece, RGN_OR);
        DeleteObject(piece);
    }
    return result;
}

// Paints from the back to the front: base colour, edges, corners, client area. The pictures come
// from the given state; a missing one is skipped and leaves the base colour visible.
void CSkinMgr::PaintDialogFrame(HDC dc, int state, int width, int height)
{
    const PartMetrics& m = m_DialogMetrics;
    const auto boxes = PlaceParts(*this, width - m[PartMetric_Width], height - m[PartMetric_Height]);
    const auto box = [&](int part) -> const RECT& { return boxes[static_cast<size_t>(part)]; };
    const auto image = [&](int part) { return GetDialogPartBitmap(part, state); };
    const auto once = [&](int part) {
        if (CBitmap_Skin* picture = image(part))
            picture->DrawFrame(dc, box(part).left, box(part).top, nullptr, true, false);
    };
    // Growth mode 1 stretches the edge pictures, any other value repeats them; horizontal and
    // vertical edges are set separately.
    const bool stretchH = m_DialogGrowmode[0] == 1;
    const bool stretchV = m_DialogGrowmode[1] == 1;

    FillSolidRect(dc, RECT{0, 0, width, height}, GetColor(kFrameColor));
    DrawEdge(dc, image(MiddleLeft), box(MiddleLeft), box(BottomLeft).top, true, stretchV);
    DrawEdge(dc, image(MiddleRight), box(MiddleRight), box(BottomRight).top, true, stretchV);
    DrawEdge(dc, image(TopMiddle), box(TopMiddle), box(TopRight).left, false, stretchH);
    // The corners follow the edges that lead to them, so where the boxes overlap the corner is on
    // top.
    once(TopLeft);
    once(TopRight);
    DrawEdge(dc, image(BottomMiddle), box(BottomMiddle), box(BottomRight).left, false, stretchH);
    once(BottomLeft);
    once(BottomRight);
    // Comes last so that the client area is one even colour, whatever the parts drew into it.
    FillSolidRect(dc, RECT{m[PartMetric_Left], m[PartMetric_Top], width - m[PartMetric_Right], height - m[PartMetric_Bottom]},
                  GetColor(kClientColor));
}

bool CSkinMgr::GetPlaylistLayersMinSize(SIZE& size)
{
    // The three id ranges 0 to 5, 6 to 8 and 9 to 29 include both ends and do not overlap, so a
    // layer counts for one kind of window only.
    return LayersMinSize(*this, 0, 5, size, nullptr);
}

bool CSkinMgr::GetDialogLayersMinSize(SIZE& size)
{
    return LayersMinSize(*this, 6, 8, size, nullptr);
}

bool CSkinMgr::GetXVFLayersMinSize(SIZE& size, int& layerId)
{
    // layerId names the layer that set the size last and is -1 when none gave a size.
    return LayersMinSize(*this, 9, 29, size, &layerId);
}
