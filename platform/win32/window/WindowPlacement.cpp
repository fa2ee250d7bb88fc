// Placement: visibility, position and size, Z order, coordinate mapping, shapes and
// layering, and finding windows by point.
#include "platform/win32/kernel/Error.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/gdi/GdiDc.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"
#include "platform/win32/window/WindowPaint.h"

#include <algorithm>
#include <cstring>

namespace quorix::win {
namespace {

// Keeps the window tree's geometry and stacking and turns each change into repaints and news for
// the display. SetWindowPos is the hub: ShowWindow, MoveWindow, BringWindowToTop and
// UpdateLayeredWindow go through it, and it sends the messages, resizes the backing bitmap,
// restacks and changes visibility in a fixed order. A child's rect is relative to its parent and a
// top-level window's to the screen, so origins are summed up the parent chain. Both TopLevels()
// and a window's children are listed top first, which clipping and the searches by point rely on.
// The lists are changed under TreeLock, because painting and hit testing walk them under it.
QRect ClientRectIn(const Window* w, POINT origin) { return QRect(origin.x, origin.y, w->Width(), w->Height()); }

// Keeps top-most windows above the others and owned windows above their owners.
void InsertTopLevel(Window* w, HWND after)
{
    // The window leaves the list before any position is taken, so it is not counted in its own
    // band and the iterators below stay valid until the insert.
    auto& tops = TopLevels();
    tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
    const bool topmost = w->exStyle & WS_EX_TOPMOST;
    auto bandBegin = tops.begin();
    auto bandEnd = tops.begin();
    // The top-most windows form the head of the list. With T1, T2, A, B, where the T's are
    // top-most, bandEnd stops at index 2: a top-most window gets the band 0 to 2, another one the
    // band 2 to 4.
    while (bandEnd != tops.end() && ((*bandEnd)->exStyle & WS_EX_TOPMOST))
        ++bandEnd;
    if (!topmost) {
        bandBegin = bandEnd;
        bandEnd = tops.end();
    }
    // The head of the band is the default, for null, HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST. In
    // the example above an ordinary window goes to index 2, or to index 4 for HWND_BOTTOM.
    auto at = bandBegin;
    if (after == HWND_BOTTOM) {
        at = bandEnd;
    } else if (after && after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
        // The handle is only compared with the list's pointers, not followed, so one that is not
        // in the list just leaves the window at the head of its band. A match places it directly
        // below that window.
        const auto it = std::find(tops.begin(), tops.end(), reinterpret_cast<Window*>(after));
        if (it != tops.end())
            at = it + 1;
    }
    tops.insert(at, w);
}

void RaiseOwned(Window* owner)
{
    // Gathered first, because the loop below erases from and inserts into the list this one walks.
    // The caller holds the tree lock.
    std::vector<Window*> owned;
    for (Window* t : TopLevels())
        if (t->owner == owner)
            owned.push_back(t);
    // Keep their order among themselves: insert the last first.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        auto& tops = TopLevels();
        tops.erase(std::remove(tops.begin(), tops.end(), *it), tops.end());
        // Looked up again for each owned window, as the erase before it invalidates iterators and
        // may shift the owner.
        const auto ownerAt = std::find(tops.begin(), tops.end(), owner);
        // Inserting at the owner's position pushes the owner one down, so the owned window lands
        // above it. A top-most one goes to the head of the whole list instead.
        tops.insert(((*it)->exStyle & WS_EX_TOPMOST) || ownerAt == tops.end() ? tops.begin() : ownerAt, *it);
    }
}

void Restack(Window* w, HWND after, bool ownerOrder)
{
    // Held for the whole move: between the erase and the insert the window is in no list, and a
    // walk from another thread would miss it.
    std::lock_guard lock(TreeLock());
    // A child is ordered only among its siblings; the top-most bit and owners play no part there.
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        auto at = siblings.begin();
        if (after == HWND_BOTTOM)
            at = siblings.end();
        else if (after && after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
            const auto it = std::find(siblings.begin(), siblings.end(), reinterpret_cast<Window*>(after));
            if (it != siblings.end())
                at = it + 1;
        }
        siblings.insert(at, w);
        return;
    }
    // The style bit has to change before InsertTopLevel, which chooses the band by it.
    if (after == HWND_TOPMOST)
        w->exStyle |= WS_EX_TOPMOST;
    else if (after == HWND_NOTOPMOST)
        w->exStyle &= ~WS_EX_TOPMOST;
    InsertTopLevel(w, after);
    // Sending a window to the bottom leaves the windows it owns where they are.
    if (ownerOrder && after != HWND_BOTTOM)
        RaiseOwned(w);
}

// What a child covers of its parent's client area, in the parent's client coordinates.
QRegion ParentArea(const Window* w) { return QRegion(QRect(w->rect.left, w->rect.top, w->Width(), w->Height())); }

// Changes only the window's own bit, so a child set visible under a hidden parent still is not
// seen. A call that changes nothing returns early and causes no repaint.
void SetVisible(Window* w, bool visible)
{
    if (visible == ((w->style & WS_VISIBLE) != 0))
        return;
    if (visible) {
        w->style |= WS_VISIBLE;
        // Regions that became invalid while the window was hidden were out of FindPaint's reach;
        // with the bit set they can be due now.
        PaintMayBeDue();
    } else {
        w->style &= ~WS_VISIBLE;
    }
    if (w->parent) {
        // The parent shows through where the child was, or is covered where it comes.
        InvalidateWindow(w->parent, ParentArea(w), true, ChildInvalidation::Unclipped);
    } else {
        TopLevelChanged(w);
    }
    // This needs the bit set above for its children's sake only in their own styles:
    // InvalidateWindow goes down through visible children and skips hidden ones with all they
    // contain.
    if (visible)
        InvalidateWindow(w, QRegion(0, 0, w->Width(), w->Height()), true, ChildInvalidation::All);
}

// Prefers the owner, so closing or hiding a dialog returns to the window it belongs to; otherwise
// takes the highest window that can be activated. Null when there is none.
HWND NextToActivate(const Window* leaving)
{
    if (leaving->owner && IsVisible(leaving->owner) && !(leaving->owner->style & WS_DISABLED))
        return leaving->owner->Handle();
    for (Window* t : TopLevels())
        if (t != leaving && IsVisible(t) && !t->minimized && !(t->exStyle & WS_EX_NOACTIVATE) &&
            !(t->style & WS_DISABLED))
            return t->Handle();
    return nullptr;
}

}  // namespace

// Sums every rect up to and including the top-level window's. With a top-level window at 100, 50,
// a child at 10, 20 and a grandchild at 5, 5, the grandchild's origin is 115, 75.
POINT ScreenOrigin(const Window* w)
{
    POINT p{0, 0};
    for (; w; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

// Stops before the top-level window's own rect, since the backing bitmap starts at that window's
// corner. The grandchild in the example for ScreenOrigin gets 15, 25, and a top-level window 0, 0.
POINT OriginInTop(const Window* w)
{
    POINT p{0, 0};
    for (; w && w->parent; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

// Minimizing is a separate flag that is not looked at here; callers for which it matters test it
// as well.
bool IsVisible(const Window* w)
{
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE))
            return false;
    return true;
}

// Starts from the window's whole client rectangle and takes away what hides it, level by level up
// to the top. The result is in the top-level window's client coordinates, the ones its backing
// bitmap uses.
QRegion VisibleInTop(const Window* w, bool clipChildren)
{
    const POINT origin = OriginInTop(w);
    QRegion region(ClientRectIn(w, origin));
    // Cut by rectangles, and only by those that overlap: a window inside its
    // parent and beside its siblings (each frame of an effect) keeps its one
    // rectangle, with no region made for each of the others.
    const auto cut = [&region](const QRect& r) {
        if (region.intersects(r))
            region -= QRegion(r);
    };
    if (clipChildren)
        for (const Window* child : w->children)
            if (child->style & WS_VISIBLE)
                cut(ClientRectIn(child, OriginInTop(child)));
    // Each step clips to the parent and cuts the siblings above, for the window itself and then
    // for each ancestor, since whatever covers an ancestor covers the window too.
    for (const Window* c = w; c->parent; c = c->parent) {
        if (c->shape) {
            const POINT o = OriginInTop(c);
            region &= c->shape->translated(o.x, o.y);
        }
        const Window* p = c->parent;
        region &= ClientRectIn(p, OriginInTop(p));
        if (c->style & WS_CLIPSIBLINGS) {
            for (const Window* sibling : p->children) {
                if (sibling == c)
                    break;  // siblings after this one lie below it
                if (sibling->style & WS_VISIBLE)
                    cut(ClientRectIn(sibling, OriginInTop(sibling)));
            }
        }
    }
    // The loop ends at the window without a parent, so the top-level shape is applied here. It
    // needs no translation, as its origin is 0, 0.
    const Window* top = TopLevelOf(const_cast<Window*>(w));
    if (top->shape)
        region &= *top->shape;
    return region;
}

// Keeps the old pixels that still fit, so the window has a picture until it is repainted. If no
// new bitmap can be made, the old one stays in place.
void ResizeBacking(Window* top)
{
    // A window may be 0 wide or high, but its bitmap is at least 1 by 1.
    const int width = std::max(1, top->Width()), height = std::max(1, top->Height());
    if (top->backing && top->backing->width == width && top->backing->height == height)
        return;
    auto bitmap = gdi::NewBitmap(width, height, 32, true);
    if (!bitmap)
        return;
    if (top->backing) {
        const int rows = std::min(height, top->backing->height);
        // Four bytes for each 32-bit pixel, copied row by row because the two bitmaps differ in
        // row length. From 100 by 80 to 120 by 60, that is 60 rows of 400 bytes.
        const size_t bytes = static_cast<size_t>(std::min(width, top->backing->width)) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(bitmap->Row(y), top->backing->Row(y), bytes);
    }
    top->backing = std::move(bitmap);
}

void TopLevelChanged(Window* top)
{
    if (WindowDisplay* display = InstalledDisplay())
        display->WindowChanged(top->Handle());
}

// The region is in the coordinates of the top-level window's backing bitmap. Without an installed
// display this does nothing.
void Present(Window* top, const QRegion& surfaceRegion)
{
    if (surfaceRegion.isEmpty())
        return;
    if (WindowDisplay* display = InstalledDisplay())
        display->Present(top->Handle(), surfaceRegion);
}

}  // namespace quorix::win

using namespace quorix::win;
namespace gdi = quorix::gdi;

BOOL IsWindowVisible(HWND hWnd)
{
    const Window* w = Lookup(hWnd);
    return w && IsVisible(w);
}

BOOL IsIconic(HWND hWnd)
{
    const Window* w = Lookup(hWnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hWnd)
{
    const Window* w = Lookup(hWnd);
    return w && w->maximized;
}

namespace {

// As on Win32, minimizing a window hides the windows it owns, and restoring
// it shows again those the minimizing hid.
void ShowOwnedWith(const Window* owner, bool show)
{
    // Handles rather than pointers: the messages sent below run window procedures, which may
    // destroy windows or change the list, so each is looked up again before use.
    std::vector<HWND> owned;
    // Only windows that are visible now are hidden and marked; on the way back only marked ones
    // are shown. An owned window the program had hidden itself therefore stays hidden.
    for (const Window* t : TopLevels())
        if (t->owner == owner && (show ? t->hiddenWithOwner : (t->style & WS_VISIBLE) != 0))
            owned.push_back(t->Handle());
    for (HWND hwnd : owned) {
        Window* t = Lookup(hwnd);
        if (!t)
            continue;
        t->hiddenWithOwner = !show;
        SendMessageA(hwnd, WM_SHOWWINDOW, show, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
        // SetWindowPos and not ShowWindow, which would clear the mark just set.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    // Shown or hidden by the program, it no longer follows its owner.
    w->hiddenWithOwner = false;
    const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    switch (nCmdShow) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!wasVisible)
            SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        // A minimized window keeps WS_VISIBLE; painting and hit testing leave it out by the
        // minimized flag.
        SetVisible(w, true);
        // Minimizing a window twice sends no second WM_SIZE and does not hide its owned windows
        // again.
        if (!w->minimized) {
            w->minimized = true;
            SendMessageA(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
            if (!w->parent) {
                TopLevelChanged(w);
                ShowOwnedWith(w, false);
            }
            if (GetActiveWindow() == hWnd)
                SetActiveWindow(NextToActivate(w));
        }
        return wasVisible;
    case SW_MAXIMIZE: {
        if (!wasVisible)
            SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        w->minimized = false;
        PaintMayBeDue();
        // Saved only on the way into the maximized state; a second SW_MAXIMIZE would otherwise
        // store the full-screen rectangle as the one to restore.
        if (!w->maximized)
            w->restoreRect = w->rect;
        // Set before SetWindowPos, whose WM_SIZE reports SIZE_MAXIMIZED or SIZE_RESTORED by this
        // flag.
        w->maximized = true;
        const SIZE screen = gdi::ScreenSize();
        SetWindowPos(hWnd, HWND_TOP, 0, 0, screen.cx, screen.cy, SWP_SHOWWINDOW);
        SendMessageA(hWnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w->Width(), w->Height()));
        return wasVisible;
    }
    default: {
        // Children are not activated, and neither are windows shown with a command or style that
        // forbids it.
        const bool activate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                              !(w->exStyle & WS_EX_NOACTIVATE) && !w->parent;
        if (!wasVisible)
            SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        // Worked out before the flags it depends on are cleared below.
        const bool restore = w->minimized || (nCmdShow == SW_RESTORE && w->maximized);
        if (nCmdShow == SW_RESTORE && w->maximized) {
            w->maximized = false;
            w->rect = w->restoreRect;
        }
        w->minimized = false;
        // With the minimized flag gone, FindPaint enters this tree again, so paints that waited
        // there may be due.
        PaintMayBeDue();
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE) |
                         (w->parent ? SWP_NOZORDER : 0));
        if (restore) {
            SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
            if (!w->parent) {
                TopLevelChanged(w);
                ShowOwnedWith(w, true);
            }
        }
        return wasVisible;
    }
    }
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    Window* w = Lookup(hWnd);
    if (!w || w == Desktop())
        return FALSE;
    // Negative sizes become 0. The next lines fill in the current values for parts that are not to
    // change, so the window procedure sees a complete placement.
    WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, std::max(cx, 0), std::max(cy, 0), uFlags};
    if (uFlags & SWP_NOMOVE)
        pos.x = w->rect.left, pos.y = w->rect.top;
    if (uFlags & SWP_NOSIZE)
        pos.cx = w->Width(), pos.cy = w->Height();
    // The window procedure gets a pointer to pos and may alter position, size or place in the Z
    // order; from here on those are read from pos, not from the arguments.
    if (!(uFlags & SWP_NOSENDCHANGING))
        SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The window procedure may have destroyed the window, which would leave w dangling.
    if (!Lookup(hWnd))
        return FALSE;
    const RECT old = w->rect;
    const bool moved = pos.x != old.left || pos.y != old.top;
    const bool sized = pos.cx != w->Width() || pos.cy != w->Height();
    if (moved || sized) {
        // Taken before the rect changes, as the parent must repaint the place the child leaves.
        const QRegion oldArea = w->parent ? ParentArea(w) : QRegion();
        w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        // A top-level window carries its bitmap along, so a mere move needs no repaint. A child's
        // pixels lie at its position in the top-level bitmap, so moving it repaints both the
        // parent's old area and the child.
        if (!w->parent) {
            if (sized)
                ResizeBacking(w);
        } else if (IsVisible(w) && !(uFlags & SWP_NOREDRAW)) {
            InvalidateWindow(w->parent, oldArea, true, ChildInvalidation::Unclipped);
        }
        if (sized && !(uFlags & SWP_NOREDRAW))
            InvalidateWindow(w, QRegion(0, 0, w->Width(), w->Height()), true, ChildInvalidation::All);
        else if (moved && w->parent && !(uFlags & SWP_NOREDRAW))
            InvalidateWindow(w, QRegion(0, 0, w->Width(), w->Height()), true, ChildInvalidation::All);
    }
    if (!(uFlags & SWP_NOZORDER))
        Restack(w, pos.hwndInsertAfter, !(uFlags & SWP_NOOWNERZORDER));
    // Shown only after placing and restacking, so the areas made invalid are those of the final
    // position.
    if (uFlags & SWP_SHOWWINDOW)
        SetVisible(w, true);
    if (uFlags & SWP_HIDEWINDOW) {
        SetVisible(w, false);
        if (!w->parent && GetActiveWindow() == hWnd)
            SetActiveWindow(NextToActivate(w));
        if (GetCapture() && IsChild(hWnd, GetCapture()))
            ReleaseCapture();
    }
    // Activation goes with showing or restacking: a plain move or resize with SWP_NOZORDER does
    // not activate.
    if (!w->parent && !(uFlags & SWP_NOACTIVATE) && IsVisible(w) && !(w->exStyle & WS_EX_NOACTIVATE) &&
        ((uFlags & SWP_SHOWWINDOW) || !(uFlags & SWP_NOZORDER)))
        SetActiveWindow(hWnd);
    if (!w->parent && (moved || sized || !(uFlags & SWP_NOZORDER)))
        TopLevelChanged(w);
    // Filled from the window itself, since procedures run by the activation above may have placed
    // it anew.
    pos.x = w->rect.left, pos.y = w->rect.top, pos.cx = w->Width(), pos.cy = w->Height();
    SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Each message may destroy the window, so it is looked up again before its rect is read for
    // the next one.
    if (moved && Lookup(hWnd))
        SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    if (sized && Lookup(hWnd))
        SendMessageA(hWnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE a visible top-level window is activated as well, unless its style forbids
// it.
BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    const Window* w = Lookup(hWnd);
    if (!w || !lpRect)
        return FALSE;
    if (w == Desktop()) {
        const SIZE s = gdi::ScreenSize();
        *lpRect = RECT{0, 0, s.cx, s.cy};
        return TRUE;
    }
    // Windows have no frame outside the client area here, so the client origin is also the
    // window's corner.
    const POINT o = ScreenOrigin(w);
    *lpRect = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    const Window* w = Lookup(hWnd);
    if (!w || !lpRect)
        return FALSE;
    if (w == Desktop())
        return GetWindowRect(hWnd, lpRect);
    *lpRect = RECT{0, 0, w->Width(), w->Height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    const Window* w = Lookup(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    const POINT o = ScreenOrigin(w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    const Window* w = Lookup(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    const POINT o = ScreenOrigin(w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

// A handle that finds no window, like the desktop's, stands for screen coordinates.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    const Window* from = Lookup(hWndFrom);
    const Window* to = Lookup(hWndTo);
    const POINT a = from && from != Desktop() ? ScreenOrigin(from) : POINT{0, 0};
    const POINT b = to && to != Desktop() ? ScreenOrigin(to) : POINT{0, 0};
    // From a window at 100, 50 to one at 30, 20 the offset is 70, 30, so the point 5, 5 becomes
    // 75, 35. The offset is also returned, x in the low word and y in the high word.
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return 0;
    // The window owns the region from now on.
    if (const gdi::RegionObject* region = gdi::LookupRegion(hRgn)) {
        // The region is copied before its handle is deleted; the caller must not use the handle
        // afterwards.
        w->shape = region->region;
        DeleteObject(hRgn);
    } else {
        // A handle that finds no region, such as null, removes the shape and the window is a full
        // rectangle again.
        w->shape.reset();
    }
    if (w->parent) {
        if (bRedraw)
            InvalidateWindow(w->parent, ParentArea(w), true, ChildInvalidation::Unclipped);
    } else {
        TopLevelChanged(w);
    }
    if (bRedraw)
        InvalidateWindow(w, QRegion(0, 0, w->Width(), w->Height()), true, ChildInvalidation::All);
    return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn)
{
    const Window* w = Lookup(hWnd);
    gdi::RegionObject* region = gdi::LookupRegion(hRgn);
    if (!w || !region || !w->shape)
        return ERROR;
    region->region = *w->shape;
    return gdi::RegionType(region->region);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    Window* w = Lookup(hwnd);
    if (!w || w->parent || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    w->layeredAlpha = (dwFlags & LWA_ALPHA) ? bAlpha : 255;
    // A COLORREF made from red, green and blue has a zero top byte, so this value matches no such
    // colour and means no key.
    w->layeredKey = (dwFlags & LWA_COLORKEY) ? crKey : 0xFFFFFFFF;
    w->layeredFlags = dwFlags;
    // One alpha for the whole window replaces the per-pixel alpha an earlier UpdateLayeredWindow
    // may have set.
    w->perPixelAlpha = false;
    TopLevelChanged(w);
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND hWnd, HDC, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc, COLORREF crKey,
                         const BLENDFUNCTION* pblend, DWORD dwFlags)
{
    Window* w = Lookup(hWnd);
    if (!w || w->parent || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (pptDst || psize) {
        const int x = pptDst ? pptDst->x : w->rect.left, y = pptDst ? pptDst->y : w->rect.top;
        const int cx = psize ? psize->cx : w->Width(), cy = psize ? psize->cy : w->Height();
        // Done before the copy, so that the bitmap already has the new size. SWP_NOREDRAW, because
        // the picture comes from the source DC and not from WM_PAINT.
        SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    w->perPixelAlpha = (dwFlags & ULW_ALPHA) && pblend && (pblend->AlphaFormat & AC_SRC_ALPHA);
    w->layeredAlpha = pblend ? pblend->SourceConstantAlpha : 255;
    w->layeredKey = (dwFlags & ULW_COLORKEY) ? crKey : 0xFFFFFFFF;
    if (hdcSrc && w->backing) {
        // The source pixels become the window's picture as they are, alpha included.
        gdi::Canvas src;
        if (!gdi::OpenCanvas(hdcSrc, src))
            return FALSE;
        const QPoint at = src.ToSurface(pptSrc ? pptSrc->x : 0, pptSrc ? pptSrc->y : 0);
        const gdi::Surface target(*w->backing);
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                const int sx = at.x() + x, sy = at.y() + y;
                // Where the source is smaller than the window, the missing pixels read as 0.
                const uint32_t p = src.surface.Contains(sx, sy) ? src.surface.Read(sx, sy) : 0;
                // Sources of other depths carry no alpha, so each pixel is made opaque: 0x00336699
                // is written as 0xFF336699.
                target.Write(x, y, src.surface.bpp == 32 ? p : (p | 0xFF000000u));
            }
        Present(w, QRegion(0, 0, target.width, target.height));
    }
    TopLevelChanged(w);
    return TRUE;
}

namespace {

bool Contains(const Window* w, POINT screen)
{
    const POINT o = ScreenOrigin(w);
    const QPoint local(screen.x - o.x, screen.y - o.y);
    if (!QRect(0, 0, w->Width(), w->Height()).contains(local))
        return false;
    return !w->shape || w->shape->contains(local);
}

// The first visible child under the point wins, as children are listed top first. A disabled child
// gives the point to its parent, and siblings below it are not tried.
Window* DeepestAt(Window* w, POINT screen)
{
    for (Window* child : w->children)
        if ((child->style & WS_VISIBLE) && Contains(child, screen))
            return (child->style & WS_DISABLED) ? w : DeepestAt(child, screen);
    return w;
}

}  // namespace

HWND WindowFromPoint(POINT Point)
{
    std::lock_guard lock(TreeLock());
    for (Window* top : TopLevels()) {
        if (!(top->style & WS_VISIBLE) || top->minimized)
            continue;
        // Click-through windows let the point fall to what lies below.
        if ((top->exStyle & WS_EX_TRANSPARENT) && (top->exStyle & WS_EX_LAYERED))
            continue;
        if (Contains(top, Point))
            return DeepestAt(top, Point)->Handle();
    }
    return Desktop()->Handle();
}

// Looks only at direct children, by rectangle, and takes hidden and disabled ones too. The point
// is in the parent's client coordinates; outside the parent the result is null.
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    Window* parent = Lookup(hWndParent);
    if (!parent)
        return nullptr;
    if (!QRect(0, 0, parent->Width(), parent->Height()).contains(Point.x, Point.y))
        return nullptr;
    for (Window* child : parent->children)
        if (QRect(child->rect.left, child->rect.top, child->Width(), child->Height()).contains(Point.x, Point.y))
            return child->Handle();
    return hWndParent;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    Window* w = Lookup(hWndChild);
    Window* parent = Lookup(hWndNewParent);
    // A null parent asks for a top-level window, while a handle that finds nothing is an error.
    // The window itself or one of its descendants as parent would close the tree into a loop.
    if (!w || (hWndNewParent && !parent) || parent == w || IsChild(hWndChild, hWndNewParent))
        return nullptr;
    if (parent == Desktop())
        parent = nullptr;
    Window* previous = w->parent;
    // A top-level window reports the desktop as its previous parent, so null is left to mean
    // failure.
    const HWND previousHandle = previous ? previous->Handle() : Desktop()->Handle();
    if (previous == parent)
        return previousHandle;
    const bool visible = IsVisible(w);
    if (previous && visible)
        InvalidateWindow(previous, ParentArea(w), true, ChildInvalidation::Unclipped);
    {
        std::lock_guard lock(TreeLock());
        auto& from = previous ? previous->children : TopLevels();
        from.erase(std::remove(from.begin(), from.end(), w), from.end());
        // The window keeps its position relative to its (new) parent's client area.
        w->parent = parent;
        if (parent) {
            // The front of the list is the top of the siblings.
            parent->children.insert(parent->children.begin(), w);
            w->owner = nullptr;
        } else {
            InsertTopLevel(w, HWND_TOP);
        }
    }
    PaintMayBeDue();
    if (parent) {
        // Only top-level windows have a bitmap; a child draws into that of its new top-level
        // window. The display is told to drop the window if it was a top-level one until now.
        w->backing.reset();
        if (!previous)
            if (WindowDisplay* display = InstalledDisplay())
                display->WindowDestroyed(hWndChild);
    } else {
        // The bitmap is made before the display hears of the new top-level window.
        ResizeBacking(w);
        TopLevelChanged(w);
    }
    InvalidateWindow(w, QRegion(0, 0, w->Width(), w->Height()), true, ChildInvalidation::All);
    return previousHandle;
}
