// Painting: invalid regions become WM_PAINT; window DCs draw into the backing bitmap
// of the top-level window, clipped to what of the window can be seen.
#include "platform/win32/window/WindowPaint.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/gdi/GdiDc.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <vector>

namespace quorix::win {
namespace {

// Windows of one tree painted by PaintDueNow before it gives up.
constexpr int kMostPaintsAtOnce = 64;

HDC MakeWindowDc(Window* w, const QRegion* limit)
{
    auto dc = std::make_unique<gdi::DeviceContext>();
    dc->memory = false;
    dc->state.pen = static_cast<gdi::PenObject*>(GetStockObject(BLACK_PEN));
    dc->state.brush = static_cast<gdi::BrushObject*>(GetStockObject(WHITE_BRUSH));
    if (w) {
        const HWND hwnd = w->Handle();
        dc->surfaceProvider = [hwnd]() -> gdi::BitmapObject* {
            Window* window = Lookup(hwnd);
            return window ? TopLevelOf(window)->backing.get() : nullptr;
        };
        dc->surfaceOrigin = OriginInTop(w);
        // Hidden and minimised windows show nothing: their DCs clip everything away,
        // which is how callers tell that drawing would not be seen.
        QRegion visible = (!IsVisible(w) || TopLevelOf(w)->minimized) ? QRegion()
                                                                       : VisibleInTop(w, w->style & WS_CLIPCHILDREN);
        if (limit)
            visible &= *limit;
        dc->visible = visible;
    } else {
        // The screen: good for measuring and for making compatible objects; it draws nowhere.
        dc->visible = QRegion();
    }
    return gdi::NewDc(std::move(dc));
}

// A rectangle, not a region: a region cut by it that lies inside it (the
// window invalidated whole, each frame of an effect) is kept as it is, where
// a region made for the area would be one more to allocate and cut.
QRect ClientArea(const Window* w) { return QRect(0, 0, w->Width(), w->Height()); }

}  // namespace

Window* FindPaint(Window* w, std::thread::id thread)
{
    if (!(w->style & WS_VISIBLE) || w->minimized)
        return nullptr;
    if (w->thread == thread && !w->invalid.isEmpty())
        return w;
    for (Window* child : w->children)
        if (Window* found = FindPaint(child, thread))
            return found;
    return nullptr;
}

namespace {

std::atomic<uint64_t> g_paintEpoch{0};

// Every window invalidated since it was last found valid; guarded by the tree
// lock. The loop looks at these, not at every window of every tree.
std::vector<Window*>& Invalidated()
{
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

// Whether FindPaint, from the top-level windows down, reaches the window.
bool Reached(const Window* w)
{
    for (; w->parent; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->minimized)
            return false;
    if (!(w->style & WS_VISIBLE) || w->minimized)
        return false;
    return std::find(TopLevels().begin(), TopLevels().end(), w) != TopLevels().end();
}

}  // namespace

PaintsDue DuePaints(std::thread::id thread, Window*& only)
{
    std::vector<Window*>& windows = Invalidated();
    int due = 0;
    for (auto it = windows.begin(); it != windows.end();) {
        Window* w = *it;
        if (w->thread != thread) {
            ++it;
            continue;
        }
        if (w->invalid.isEmpty()) {
            it = windows.erase(it);
            continue;
        }
        if (Reached(w)) {
            only = w;
            ++due;
        }
        ++it;
    }
    return due == 0 ? PaintsDue::None : due == 1 ? PaintsDue::One : PaintsDue::Several;
}

void ForgetInvalidated(Window* w) { std::erase(Invalidated(), w); }

void PaintMayBeDue() { g_paintEpoch.fetch_add(1); }

uint64_t PaintEpoch() { return g_paintEpoch.load(); }

namespace {

HWND NextDuePaint(HWND top)
{
    std::lock_guard lock(TreeLock());
    Window* w = Lookup(top);
    Window* due = w ? FindPaint(w, std::this_thread::get_id()) : nullptr;
    return due ? due->Handle() : nullptr;
}

}  // namespace

bool PaintDue(HWND top) { return NextDuePaint(top) != nullptr; }

bool PictureShown(HWND top)
{
    WindowDisplay* display = InstalledDisplay();
    return !display || display->PictureShown(top);
}

void PaintDueNow(HWND top)
{
    // Bounded: a window whose paint leaves itself invalid would come back forever.
    for (int i = 0; i < kMostPaintsAtOnce; ++i) {
        const HWND due = NextDuePaint(top);
        if (!due)
            return;
        SendMessageA(due, WM_PAINT, 0, 0);
    }
}

void InvalidateWindow(Window* w, const QRegion& clientRegion, bool erase, ChildInvalidation children)
{
    const QRegion region = clientRegion & ClientArea(w);
    if (region.isEmpty())
        return;
    {
        // Listed and grown together: the loop drops from the list, under the
        // same lock, a window it finds valid.
        std::lock_guard lock(TreeLock());
        std::vector<Window*>& windows = Invalidated();
        if (w->invalid.isEmpty() && std::find(windows.begin(), windows.end(), w) == windows.end())
            windows.push_back(w);
        w->invalid |= region;
    }
    if (erase)
        w->eraseNeeded = true;
    const bool reach = children == ChildInvalidation::All ||
                       (children == ChildInvalidation::Unclipped && !(w->style & WS_CLIPCHILDREN));
    if (reach)
        for (Window* child : w->children) {
            if (!(child->style & WS_VISIBLE))
                continue;
            InvalidateWindow(child, region.translated(-child->rect.left, -child->rect.top), erase, children);
        }
    PaintMayBeDue();
    WakeThread(w->thread);
}

}  // namespace quorix::win

using namespace quorix::win;
namespace gdi = quorix::gdi;

namespace {

QRegion RequestedRegion(const Window* w, const RECT* rect, HRGN rgn)
{
    if (const gdi::RegionObject* r = gdi::LookupRegion(rgn))
        return r->region;
    if (rect)
        return QRegion(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
    return QRegion(0, 0, w->Width(), w->Height());
}

}  // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return hWnd == nullptr;
    InvalidateWindow(w, RequestedRegion(w, lpRect, nullptr), bErase, ChildInvalidation::Unclipped);
    return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    InvalidateWindow(w, RequestedRegion(w, nullptr, hRgn), bErase, ChildInvalidation::Unclipped);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    w->invalid -= RequestedRegion(w, lpRect, nullptr);
    if (w->invalid.isEmpty())
        w->eraseNeeded = false;
    return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    w->invalid -= RequestedRegion(w, nullptr, hRgn);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    if (IsVisible(w) && !w->invalid.isEmpty())
        SendMessageA(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

namespace {

void UpdateTree(HWND hwnd)
{
    UpdateWindow(hwnd);
    const Window* w = Lookup(hwnd);
    if (!w)
        return;
    const std::vector<Window*> children = w->children;
    for (Window* child : children)
        if (Lookup(child->Handle()))
            UpdateTree(child->Handle());
}

}  // namespace

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    const QRegion region = RequestedRegion(w, lprcUpdate, hrgnUpdate);
    const ChildInvalidation reach = (flags & RDW_ALLCHILDREN)   ? ChildInvalidation::All
                                    : (flags & RDW_NOCHILDREN) ? ChildInvalidation::None
                                                               : ChildInvalidation::Unclipped;
    const bool children = reach == ChildInvalidation::All ||
                          (reach == ChildInvalidation::Unclipped && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE)
        InvalidateWindow(w, region, flags & RDW_ERASE, reach);
    if (flags & RDW_VALIDATE)
        w->invalid -= region;
    if (flags & RDW_UPDATENOW) {
        if (children)
            UpdateTree(hWnd);
        else
            UpdateWindow(hWnd);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    const Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    const QRect box = w->invalid.boundingRect();
    if (lpRect)
        *lpRect = w->invalid.isEmpty() ? RECT{0, 0, 0, 0}
                                       : RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return !w->invalid.isEmpty();
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    Window* w = Lookup(hWnd);
    if (!w || !lpPaint)
        return nullptr;
    const QRegion update = w->invalid & ClientArea(w);
    const bool erase = w->eraseNeeded;
    w->invalid = QRegion();
    w->eraseNeeded = false;
    const POINT origin = OriginInTop(w);
    const QRegion limit = update.translated(origin.x, origin.y);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = MakeWindowDc(w, &limit);
    const QRect box = update.boundingRect();
    if (!update.isEmpty())
        lpPaint->rcPaint = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    if (erase)
        lpPaint->fErase = !SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpPaint->hdc), 0);
    return lpPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint)
        return FALSE;
    return ReleaseDC(hWnd, lpPaint->hdc) != 0;
}

HDC GetDC(HWND hWnd)
{
    Window* w = Lookup(hWnd);
    if (hWnd && !w)
        return nullptr;
    return MakeWindowDc(w == Desktop() ? nullptr : w, nullptr);
}

HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int ReleaseDC(HWND hWnd, HDC hDC)
{
    const gdi::DeviceContext* dc = gdi::LookupDc(hDC);
    if (!dc || dc->memory)
        return 0;
    // A DC only asked about (its clip box, a text's extent) changed nothing on the screen.
    if (Window* w = Lookup(hWnd); w && dc->visible && dc->drawn)
        Present(TopLevelOf(w), *dc->visible);
    DeleteDC(hDC);
    return 1;
}

namespace {

// Calls each of our shown top-level windows below the window (all of them
// for null) that has a picture, bottom first, with where it lies on the screen.
template <typename Each>
void ForWindowsBelow(const Window* above, Each each)
{
    std::lock_guard lock(TreeLock());
    const std::vector<Window*>& tops = TopLevels();
    // Top first: the ones below the window come after it.
    size_t first = 0;
    if (above) {
        const auto at = std::find(tops.begin(), tops.end(), above);
        if (at == tops.end())
            return;
        first = static_cast<size_t>(at - tops.begin()) + 1;
    }
    for (size_t i = tops.size(); i-- > first;) {
        const Window* top = tops[i];
        if (!IsVisible(top) || top->minimized || !top->backing)
            continue;
        each(*top, top->shape ? top->shape->translated(top->rect.left, top->rect.top)
                              : QRegion(top->rect.left, top->rect.top, top->backing->width, top->backing->height));
    }
}

// The header of a top-down 32-bit DIB.
BITMAPINFO TopDownInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return info;
}

// Copies those windows' pixels in the area (screen coordinates) to the
// target at the given point, each only where it lies: straight from their
// backing bitmaps, as they are.
void CopyWindowsBelow(const Window* above, const QRect& area, HDC target, const QPoint& at)
{
    ForWindowsBelow(above, [&](const Window& top, const QRegion& shape) {
        const gdi::BitmapObject& b = *top.backing;
        const BITMAPINFO info = TopDownInfo(b.width, b.height);
        for (const QRect& r : shape & area)
            SetDIBitsToDevice(target, at.x() + r.left() - area.left(), at.y() + r.top() - area.top(),
                              static_cast<DWORD>(r.width()), static_cast<DWORD>(r.height()), r.left() - top.rect.left,
                              r.top() - top.rect.top, 0, static_cast<UINT>(b.height), b.bits, &info, DIB_RGB_COLORS);
    });
}

}  // namespace

bool quorix::win::CopyScreenArea(const RECT& area, HDC target)
{
    const QRect wanted(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (wanted.isEmpty())
        return false;
    const SIZE size = gdi::ScreenSize();
    const QRect shown = wanted & QRect(0, 0, size.cx, size.cy);
    const QPoint at = shown.topLeft() - wanted.topLeft();
    QImage picture;
    WindowDisplay* display = InstalledDisplay();
    const bool grabbed = !shown.isEmpty() && display && display->GrabScreen(shown, picture);
    // Off the screen it is black, and so is the screen beneath our own windows
    // where the display gives no picture of it.
    if (!grabbed || shown != wanted) {
        const RECT all{0, 0, wanted.width(), wanted.height()};
        FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (!grabbed) {
        CopyWindowsBelow(nullptr, shown, target, at);
        return true;
    }
    const QImage part = picture.convertToFormat(QImage::Format_RGB32);
    const BITMAPINFO info = TopDownInfo(part.width(), part.height());
    return SetDIBitsToDevice(target, at.x(), at.y(), static_cast<DWORD>(shown.width()),
                             static_cast<DWORD>(shown.height()), 0, 0, 0, static_cast<UINT>(part.height()),
                             part.constBits(), &info, DIB_RGB_COLORS) != 0;
}

void quorix::win::DrawWindowsBelow(HWND window, const RECT& area, HDC target)
{
    const Window* above = Lookup(window);
    const QRect band(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (above && !band.isEmpty())
        CopyWindowsBelow(above, band, target, QPoint(0, 0));
}

bool quorix::win::AnyWindowBelow(HWND window, const RECT& area)
{
    const Window* above = Lookup(window);
    bool found = false;
    if (above)
        ForWindowsBelow(above, [&](const Window&, const QRegion& shape) {
            found |= shape.intersects(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
        });
    return found;
}
