/*
 * Moves a dragged window, snaps it to the screen's work area or to the main window, and keeps
 * docked windows attached to their parent. A drag first works out the position, then moves the
 * window, then updates the link to the main window, and last carries the window's own children
 * along. The link is a child list in the parent plus a side and an offset in the child. Side and
 * offset are measured from the real window rectangles, so they are right only once the window has
 * been moved.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/RectUtils.h"
#include "skin/manager/SkinManagerServices.h"

#include <algorithm>

namespace {

enum DockSide : BYTE { DockSide_Left, DockSide_Above, DockSide_Right, DockSide_Below };

HWND HandleOf(const SkinnedWindowRecord& record)
{
    return record.m_pWnd ? record.m_pWnd->GetSafeHwnd() : nullptr;
}

RECT WindowRectOf(const SkinnedWindowRecord& record)
{
    // Zeroed so that the result is defined even if the call fails, for instance on a null handle.
    RECT rect{};
    GetWindowRect(HandleOf(record), &rect);
    return rect;
}

bool Near(int value, int edge)
{
    // Both comparisons are strict: for an edge at 0 and a distance d, the values from 1 - d to d -
    // 1 are near.
    return edge - CSkinMgr::kSnapDistance < value && value < edge + CSkinMgr::kSnapDistance;
}

// One axis of the window (position, extent) against a pair of edges: the
// near edge takes the window's start, the far edge its end. False when
// neither is in reach.
bool SnapAxis(int& position, int extent, int startEdge, int endEdge)
{
    // The start is tested first, so a window in reach of both edges lines up with the start edge.
    if (Near(position, startEdge)) {
        position = startEdge;
        return true;
    }
    // With an extent of 300 and an end edge at 1920, a position of 1615 ends at 1915; if that is
    // in reach, the position becomes 1620.
    if (Near(position + extent, endEdge)) {
        position = endEdge - extent;
        return true;
    }
    return false;
}

}  // namespace

void CSkinMgr::DragWindow(SkinnedWindowRecord& record, int x, int y)
{
    const HWND window = HandleOf(record);
    POINT at{x, y};
    ClientToScreen(window, &at);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);

    // Subtracting the press point keeps the spot that was grabbed under the pointer.
    int left = at.x - record.m_ptPress.x;
    int top = at.y - record.m_ptPress.y;
    const int width = record.m_nWidth;
    const int height = record.m_nHeight;
    SkinnedWindowRecord* main = m_pMainRecord.get();

    // These defaults also serve a drag with docking off or space held: nothing snaps, and the last
    // branch below undocks the window.
    bool workFree = true;
    bool mainSnapped = false;
    if (m_bDocking && !GetSkinManagerServices().IsSpaceHeld()) {
        const bool snappedX = SnapAxis(left, width, work.left, work.right);
        const bool snappedY = SnapAxis(top, height, work.top, work.bottom);
        // The work area goes first. If either axis snapped to it, the main window is not tried at
        // all.
        workFree = !snappedX && !snappedY;
        const HWND mainWindow = main ? HandleOf(*main) : nullptr;
        // A minimised main window or one in the tray (hidden) is no place to dock.
        if (workFree && record.m_bIsDialog && mainWindow && !IsIconic(mainWindow) && IsWindowVisible(mainWindow)) {
            const RECT m = WindowRectOf(*main);
            // Against the main window the edges face each other: the window's
            // left meets the main window's right, its right the main window's left.
            const bool dockX = SnapAxis(left, width, m.right, m.left);
            const bool dockY = SnapAxis(top, height, m.bottom, m.top);
            mainSnapped = dockX || dockY;
        }
    }

    GetSkinManagerServices().CancelPlaylistHover(*this);
    // The move has to come before the docking below, because ComputeDockSide reads the rectangles
    // back from the windows.
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER);

    // mainSnapped implies a main window, so main may be dereferenced. A window that is already
    // docked may have slid along the edge or to another side, so only its side and offset are
    // renewed.
    if (workFree && mainSnapped) {
        if (!IsDockedTo(*main, record))
            Dock(*main, record);
        else
            ComputeDockSide(record);
    } else if (main && IsDockedTo(*main, record)) {
        RemoveChildRecord(main, &record);
    }
    MoveDockedWindows(record);
}

bool CSkinMgr::Dock(SkinnedWindowRecord& parent, SkinnedWindowRecord& child)
{
    if (IsDockedTo(parent, child))
        return true;
    // The old parent's list is cleaned before m_pParent is overwritten, so a child is not left in
    // two lists.
    RemoveChildRecord(child.m_pParent, &child);
    child.m_pParent = &parent;
    parent.m_Children.push_back(&child);
    // False means no side was found; the child is in the parent's list all the same, and
    // MoveDockedWindows skips it.
    return ComputeDockSide(child);
}

bool CSkinMgr::IsDockedTo(const SkinnedWindowRecord& parent, const SkinnedWindowRecord& child)
{
    const auto& children = parent.m_Children;
    return std::find(children.begin(), children.end(), &child) != children.end();
}

bool CSkinMgr::ComputeDockSide(SkinnedWindowRecord& child)
{
    // Reset first, so a child without a parent or not touching it ends up with no side.
    child.m_nDockSide = SkinnedWindowRecord::kNotDocked;
    child.m_nDockOffset = 0;
    if (!child.m_pParent)
        return false;
    const RECT k = WindowRectOf(child);
    const RECT p = WindowRectOf(*child.m_pParent);
    int horizontal = 0;
    int vertical = 0;
    if (!GetRectAdjacency(k, p, horizontal, vertical))
        return false;
    // Above or below wins over left or right.
    if (vertical == 2 || vertical == 3) {
        child.m_nDockSide = vertical == 2 ? DockSide_Above : DockSide_Below;
        // The offset runs along the shared edge. A child at left 150 below a parent at left 100
        // gets 50, and MoveDockedWindows later puts it at the parent's new left plus 50.
        child.m_nDockOffset = k.left - p.left;
    } else {
        child.m_nDockSide = horizontal == 4 ? DockSide_Left : DockSide_Right;
        child.m_nDockOffset = k.top - p.top;
    }
    return true;
}

// Places each child by its stored side and offset, then does the same for the children of that
// child. The links must form a tree, as a cycle would recurse without end.
void CSkinMgr::MoveDockedWindows(SkinnedWindowRecord& record)
{
    const RECT p = WindowRectOf(record);
    for (SkinnedWindowRecord* docked : record.m_Children) {
        int x = 0;
        int y = 0;
        switch (docked->m_nDockSide) {
        case DockSide_Left: x = p.left - docked->m_nWidth; y = p.top + docked->m_nDockOffset; break;
        case DockSide_Above: x = p.left + docked->m_nDockOffset; y = p.top - docked->m_nHeight; break;
        case DockSide_Right: x = p.right; y = p.top + docked->m_nDockOffset; break;
        case DockSide_Below: x = p.left + docked->m_nDockOffset; y = p.bottom; break;
        // Without a side there is no place to keep: the window stays where it is.
        default: continue;
        }
        // The zero size is ignored because of SWP_NOSIZE, and no activation takes place, so the
        // focus stays where it is. The move must precede the recursion, which reads this window's
        // new rectangle.
        SetWindowPos(HandleOf(*docked), nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        MoveDockedWindows(*docked);
    }
}
