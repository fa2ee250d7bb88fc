/*
 * Implements device contexts: a handle is the DeviceContext pointer itself, checked against a
 * locked registry before use. Each context carries a DcState with its selected objects, colours,
 * modes, mapping and clip, and SaveDC and RestoreDC stack copies of that state. References to
 * selected objects are counted per state copy, so each copy that is made or dropped must be
 * matched by a retain or release. Coordinates pass through three spaces: logical, device (after
 * the mapping) and surface (device plus surfaceOrigin). The clip is kept in device units, while
 * DrawableRegion answers in surface units. Drawing code enters through OpenCanvas, which bundles
 * the surface, region and origin.
 */
#include "platform/win32/gdi/GdiDc.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/gdi/GdiFont.h"
#include "platform/win32/gdi/GdiRect.h"

#include <mutex>
#include <unordered_set>

namespace quorix::gdi {
namespace {

struct DcRegistry {
    std::mutex mutex;
    std::unordered_set<DeviceContext*> dcs;
};

// The registry is allocated once and never deleted, so handles can still be looked up or removed
// while other static objects are being destroyed at exit.
DcRegistry& Dcs()
{
    static DcRegistry* registry = new DcRegistry;
    return *registry;
}

void RetainState(const DcState& s)
{
    Retain(s.bitmap);
    Retain(s.pen);
    Retain(s.brush);
    Retain(s.font);
}

// Accepts null. Ownership ends only when selectCount reaches zero, because a saved state may still
// refer to the bitmap; once ownerDc is null, SelectObject accepts the bitmap in another context.
void ReleaseBitmap(BitmapObject* b)
{
    if (!b)
        return;
    Release(b);
    if (b->selectCount == 0)
        b->ownerDc = nullptr;
}

void ReleaseState(const DcState& s)
{
    ReleaseBitmap(s.bitmap);
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
}

// MulDiv multiplies in 64 bits and rounds to the nearest integer, so large coordinates survive the
// intermediate product. A zero divisor returns the value unscaled.
LONG Scale(LONG v, LONG num, LONG den) { return den ? MulDiv(v, num, den) : v; }

}  // namespace

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin. With window extent 254 and viewport extent 96, -96 and zero origins, logical (254, 254)
// becomes (96, -96). The result does not include surfaceOrigin; callers that need surface
// positions add it themselves.
POINT DeviceContext::ToDevice(int x, int y) const
{
    const DcState& s = state;
    if (s.mapMode == MM_TEXT)
        return POINT{x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
    return POINT{Scale(x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
                 Scale(y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

// Inverse of ToDevice with the two extents and origins swapped. Both directions round when
// scaling, so a round trip need not give back the exact starting point.
POINT DeviceContext::ToLogical(int x, int y) const
{
    const DcState& s = state;
    if (s.mapMode == MM_TEXT)
        return POINT{x - s.viewportOrg.x + s.windowOrg.x, y - s.viewportOrg.y + s.windowOrg.y};
    return POINT{Scale(x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
                 Scale(y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

// A negative extent swaps the edges, so the corners are sorted again. With the y scale of 96 to
// -96 described by a fixed mode, top 0 and bottom 254 at 254 units per inch map to 0 and -96,
// giving top -96 and bottom 0.
RECT DeviceContext::ToDevice(const RECT& r) const
{
    const POINT a = ToDevice(r.left, r.top);
    const POINT b = ToDevice(r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Intersects the target bitmap's bounds, the visible region if there is one, and the clip. The
// result is in surface units, so the clip, held in device units, has to be shifted by
// surfaceOrigin first. An unset clip restricts nothing, whereas a set but empty clip leaves
// nothing drawable.
QRegion DeviceContext::DrawableRegion() const
{
    const BitmapObject* target = Target();
    if (!target)
        return {};
    QRegion region(0, 0, target->width, target->height);
    if (visible)
        region &= *visible;
    if (state.clip)
        region &= state.clip->translated(surfaceOrigin.x, surfaceOrigin.y);
    return region;
}

BitmapObject* StockBitmap()
{
    static BitmapObject* const bitmap = [] {
        auto b = NewBitmap(1, 1, 1, true);
        // The stock flag exempts this shared bitmap from the single-owner check in SelectObject,
        // so several contexts can hold it at once.
        b->stock = true;
        return static_cast<BitmapObject*>(Register(std::move(b)));
    }();
    return bitmap;
}

// On failure the canvas is left untouched. On success the context is marked as drawn, even if the
// caller then paints nothing, and the drawable region is a snapshot: later clip changes do not
// reach an open canvas.
bool OpenCanvas(HDC hdc, Canvas& canvas)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return false;
    const BitmapObject* target = dc->Target();
    if (!target || !target->bits)
        return false;
    dc->drawn = true;
    canvas.dc = dc;
    canvas.surface = Surface(*target);
    canvas.drawable = dc->DrawableRegion();
    canvas.origin = dc->surfaceOrigin;
    return true;
}

// Compares the pointer with the registry before anything dereferences it, so null or unregistered
// handles yield null. The lock covers the set only, not the contents of the returned context.
DeviceContext* LookupDc(HDC hdc)
{
    if (!hdc)
        return nullptr;
    auto* dc = reinterpret_cast<DeviceContext*>(hdc);
    std::lock_guard lock(Dcs().mutex);
    return Dcs().dcs.count(dc) ? dc : nullptr;
}

// Takes ownership of the context, which from here on lives until DeleteDC. The initial objects are
// retained here, so callers fill in the state without retaining anything themselves.
HDC NewDc(std::unique_ptr<DeviceContext> dc)
{
    RetainState(dc->state);
    DeviceContext* raw = dc.release();
    std::lock_guard lock(Dcs().mutex);
    Dcs().dcs.insert(raw);
    return reinterpret_cast<HDC>(raw);
}

}  // namespace quorix::gdi

using namespace quorix::gdi;

HDC CreateCompatibleDC(HDC)
{
    auto dc = std::make_unique<DeviceContext>();
    // The state pointers are set before NewDc because NewDc retains whatever it finds there.
    dc->state.bitmap = StockBitmap();
    dc->state.pen = static_cast<PenObject*>(GetStockObject(BLACK_PEN));
    dc->state.brush = static_cast<BrushObject*>(GetStockObject(WHITE_BRUSH));
    return NewDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    {
        // The handle is unregistered first, so further lookups fail while the state is being torn
        // down. The lock is dropped before the objects are released.
        std::lock_guard lock(Dcs().mutex);
        Dcs().dcs.erase(dc);
    }
    // Each saved level holds its own references, so all of them are released along with the
    // current state.
    for (const DcState& s : dc->saved)
        ReleaseState(s);
    ReleaseState(dc->state);
    delete dc;
    return TRUE;
}

// The copy gets its own set of references. The returned level is the stack depth after the push,
// so the first save returns 1.
int SaveDC(HDC hdc)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return 0;
    RetainState(dc->state);
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Positive values name a level counted from 1, negative ones count back from the top. With
    // three saved levels, 2 and -2 both give index 1, and -1 gives index 2. Zero gives -1 and is
    // rejected below.
    const int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= count)
        return FALSE;
    ReleaseState(dc->state);
    // The saved entry's references pass to the current state, so they are not retained again, and
    // the loop below starts one entry higher. Restoring index 1 of three moves entry 1, releases
    // entry 2 and leaves one level on the stack.
    dc->state = dc->saved[static_cast<size_t>(index)];
    for (int i = index + 1; i < count; ++i)
        ReleaseState(dc->saved[static_cast<size_t>(i)]);
    dc->saved.resize(static_cast<size_t>(index));
    if (dc->state.bitmap)
        dc->state.bitmap->ownerDc = dc;
    return TRUE;
}

int GetDeviceCaps(HDC, int index)
{
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return ScreenSize().cx;
    case VERTRES: return ScreenSize().cy;
    // Converts pixels to millimetres at 96 per inch: 25.4 / 96 is written as 254 / 960 to stay in
    // integers. A width of 1920 pixels gives 508 mm.
    case HORZSIZE: return MulDiv(ScreenSize().cx, 254, 960);
    case VERTSIZE: return MulDiv(ScreenSize().cy, 254, 960);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // The conventional answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_GRAD_RECT;
    default: return 0;
    }
}

// Returns the previously selected object, or null on failure. In the pen, brush, font and bitmap
// cases the new object is retained before the old one is released, so reselecting the current
// object never drops its last reference in between.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DeviceContext* dc = LookupDc(hdc);
    Object* object = Lookup(h);
    if (!dc || !object)
        return nullptr;
    DcState& s = dc->state;
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        // Bitmaps go only into memory contexts, and a non-stock bitmap may belong to one context
        // at a time. Selecting it again into its present owner is allowed.
        if (!dc->memory || (bitmap->ownerDc && bitmap->ownerDc != dc && !bitmap->stock))
            return nullptr;
        BitmapObject* previous = s.bitmap;
        Retain(bitmap);
        if (!bitmap->stock)
            bitmap->ownerDc = dc;
        s.bitmap = bitmap;
        ReleaseBitmap(previous);
        return previous;
    }
    case ObjectKind::Pen: {
        PenObject* previous = s.pen;
        Retain(object);
        s.pen = static_cast<PenObject*>(object);
        Release(previous);
        return previous;
    }
    case ObjectKind::Brush: {
        BrushObject* previous = s.brush;
        Retain(object);
        s.brush = static_cast<BrushObject*>(object);
        Release(previous);
        return previous;
    }
    case ObjectKind::Font: {
        // A state without a font reports the system stock font, since a null result would look
        // like a failure to the caller.
        FontObject* previous = s.font ? s.font : StockFont(SYSTEM_FONT);
        Retain(object);
        Release(s.font);
        s.font = static_cast<FontObject*>(object);
        return previous;
    }
    case ObjectKind::Region:
        // Regions have no previous object to return: the result is the region type code cast to a
        // handle, and callers must not treat it as an object.
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return DcFont(*dc);
    case OBJ_BITMAP: return dc->Target();
    default: return nullptr;
    }
}

namespace {

// Stores a value in the state member named by the pointer and returns the old one. It does no
// validation, so setters with a limited range check the value before calling.
template <typename T, typename Field>
T Swap(HDC hdc, Field field, T value, T failure)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return failure;
    T previous = dc->state.*field;
    dc->state.*field = value;
    return previous;
}

template <typename T, typename Field>
T Get(HDC hdc, Field field, T failure)
{
    DeviceContext* dc = LookupDc(hdc);
    return dc ? dc->state.*field : failure;
}

}  // namespace

// Masking to 24 bits drops the top byte, so a colour stored by these setters can never be mistaken
// for CLR_INVALID.
COLORREF SetTextColor(HDC hdc, COLORREF c) { return Swap(hdc, &DcState::textColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Get(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return Swap(hdc, &DcState::bkColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Get(hdc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) { return Swap(hdc, &DcState::dcBrushColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF SetDCPenColor(HDC hdc, COLORREF c) { return Swap(hdc, &DcState::dcPenColor, c & 0xFFFFFF, CLR_INVALID); }
int GetBkMode(HDC hdc) { return Get(hdc, &DcState::bkMode, 0); }
UINT SetTextAlign(HDC hdc, UINT align) { return Swap(hdc, &DcState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC hdc) { return Get(hdc, &DcState::textAlign, 0xFFFFFFFFu); }
int GetROP2(HDC hdc) { return Get(hdc, &DcState::rop2, 0); }
int GetStretchBltMode(HDC hdc) { return Get(hdc, &DcState::stretchMode, 0); }
int GetPolyFillMode(HDC hdc) { return Get(hdc, &DcState::polyFillMode, 0); }
int GetMapMode(HDC hdc) { return Get(hdc, &DcState::mapMode, 0); }

// Zero signals failure here and in the other mode setters below, which works because the accepted
// modes all start at 1. A rejected mode leaves the state unchanged.
int SetBkMode(HDC hdc, int mode)
{
    return (mode == TRANSPARENT || mode == OPAQUE) ? Swap(hdc, &DcState::bkMode, mode, 0) : 0;
}

int SetROP2(HDC hdc, int rop2) { return (rop2 >= R2_BLACK && rop2 <= R2_WHITE) ? Swap(hdc, &DcState::rop2, rop2, 0) : 0; }

int SetStretchBltMode(HDC hdc, int mode)
{
    return (mode >= BLACKONWHITE && mode <= HALFTONE) ? Swap(hdc, &DcState::stretchMode, mode, 0) : 0;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    return (mode == ALTERNATE || mode == WINDING) ? Swap(hdc, &DcState::polyFillMode, mode, 0) : 0;
}

// Changes the extents but not the origins. The isotropic and anisotropic modes keep whatever
// extents were in force, as a starting point for SetWindowExtEx and SetViewportExtEx. In MM_TWIPS
// the window extent is 1440, so y = 720 maps to -48, half an inch above the origin.
int SetMapMode(HDC hdc, int iMode)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || iMode < MM_TEXT || iMode > MM_ANISOTROPIC)
        return 0;
    DcState& s = dc->state;
    const int previous = s.mapMode;
    s.mapMode = iMode;
    // Fixed modes: logical units per inch against 96 device pixels, y growing upwards.
    const LONG units[] = {0, 1, 254, 2540, 100, 1000, 1440};
    if (iMode == MM_TEXT) {
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
    } else if (iMode < MM_ISOTROPIC) {
        // The table is indexed by the mode's own value, so its order must follow the MM_
        // constants. The first two entries are placeholders that are not read.
        s.windowExt = SIZE{units[iMode], units[iMode]};
        s.viewportExt = SIZE{96, -96};
    }
    return previous;
}

namespace {

// Shared by the window and viewport origin functions. The old point is copied out before the new
// one is stored, and with offset set, x and y are added to it rather than replacing it.
BOOL SetPoint(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT previous, bool offset)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    POINT& p = dc->state.*field;
    if (previous)
        *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetPoint(HDC hdc, POINT DcState::*field, LPPOINT out)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

// Zero extents are refused because they serve as divisors in the mapping. In MM_TEXT and the fixed
// modes the call still succeeds and reports the old extent, but stores nothing, so those modes
// keep their scale.
BOOL SetExtent(HDC hdc, SIZE DcState::*field, int x, int y, LPSIZE previous)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || x == 0 || y == 0)
        return FALSE;
    SIZE& s = dc->state.*field;
    if (previous)
        *previous = s;
    if (dc->state.mapMode == MM_ISOTROPIC || dc->state.mapMode == MM_ANISOTROPIC)
        s = SIZE{x, y};
    return TRUE;
}

BOOL GetExtent(HDC hdc, SIZE DcState::*field, LPSIZE out)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT p) { return SetPoint(hdc, &DcState::windowOrg, x, y, p, false); }
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT p) { return SetPoint(hdc, &DcState::windowOrg, x, y, p, true); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT p) { return GetPoint(hdc, &DcState::windowOrg, p); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT p) { return SetPoint(hdc, &DcState::viewportOrg, x, y, p, false); }
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT p) { return SetPoint(hdc, &DcState::viewportOrg, x, y, p, true); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT p) { return GetPoint(hdc, &DcState::viewportOrg, p); }
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE s) { return SetExtent(hdc, &DcState::windowExt, x, y, s); }
BOOL GetWindowExtEx(HDC hdc, LPSIZE s) { return GetExtent(hdc, &DcState::windowExt, s); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE s) { return SetExtent(hdc, &DcState::viewportExt, x, y, s); }
BOOL GetViewportExtEx(HDC hdc, LPSIZE s) { return GetExtent(hdc, &DcState::viewportExt, s); }

// Converts the points in place. A count of zero or less succeeds without touching the array, which
// may then be null.
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || (!lppt && c > 0))
        return FALSE;
    for (int i = 0; i < c; ++i)
        lppt[i] = dc->ToDevice(lppt[i].x, lppt[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || (!lppt && c > 0))
        return FALSE;
    for (int i = 0; i < c; ++i)
        lppt[i] = dc->ToLogical(lppt[i].x, lppt[i].y);
    return TRUE;
}

namespace {

// The device area a DC covers, in device units.
QRegion DeviceExtent(const DeviceContext& dc)
{
    const BitmapObject* target = dc.Target();
    if (!target)
        return {};
    QRegion region(0, 0, target->width, target->height);
    if (dc.visible)
        region &= *dc.visible;
    // Shifts from surface to device units, the reverse of what DrawableRegion does to the clip, so
    // the result can be stored as a clip. A 100 by 50 target with surfaceOrigin (10, 20) covers
    // (-10, -20) to (90, 30).
    return region.translated(-dc.surfaceOrigin.x, -dc.surfaceOrigin.y);
}

// Classifies what can actually be drawn, not the clip alone: a simple clip lying wholly outside
// the surface reports as empty.
int ClipType(const DeviceContext& dc)
{
    return RegionType(dc.DrawableRegion());
}

QRect LogicalToDeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const RECT r = dc.ToDevice(RECT{left, top, right, bottom});
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

// The region is taken in device units, without the logical mapping, and copied, so the caller
// keeps its handle. A null region with RGN_COPY removes the clip; with other modes it is an error.
// Errors leave the clip as it was.
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return ERROR;
    std::optional<QRegion>& clip = dc->state.clip;
    if (!hrgn) {
        if (mode != RGN_COPY)
            return ERROR;
        clip.reset();
        return ClipType(*dc);
    }
    const RegionObject* region = LookupRegion(hrgn);
    if (!region)
        return ERROR;
    // With no clip set, the combining modes start from the whole device area, so RGN_DIFF cuts a
    // hole out of the full surface instead of out of nothing.
    const QRegion current = clip ? *clip : DeviceExtent(*dc);
    switch (mode) {
    case RGN_COPY: clip = region->region; break;
    case RGN_AND: clip = current & region->region; break;
    case RGN_OR: clip = current | region->region; break;
    case RGN_XOR: clip = current ^ region->region; break;
    case RGN_DIFF: clip = current - region->region; break;
    default: return ERROR;
    }
    return ClipType(*dc);
}

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return ERROR;
    const QRegion current = dc->state.clip ? *dc->state.clip : DeviceExtent(*dc);
    // The rectangle is mapped now and kept in device units, so later changes to the mapping mode,
    // extents or origins do not move the clip.
    dc->state.clip = current & QRegion(LogicalToDeviceRect(*dc, left, top, right, bottom));
    return ClipType(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return ERROR;
    const QRegion current = dc->state.clip ? *dc->state.clip : DeviceExtent(*dc);
    dc->state.clip = current - QRegion(LogicalToDeviceRect(*dc, left, top, right, bottom));
    return ClipType(*dc);
}

int OffsetClipRgn(HDC hdc, int x, int y)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return ERROR;
    if (dc->state.clip)
        dc->state.clip->translate(x, y);
    return ClipType(*dc);
}

int GetClipBox(HDC hdc, LPRECT lprect)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !lprect)
        return ERROR;
    const QRegion region = dc->DrawableRegion();
    // DrawableRegion works in surface units, so the box is moved back to device units before being
    // mapped to logical ones.
    const QRect box = region.boundingRect().translated(-dc->surfaceOrigin.x, -dc->surfaceOrigin.y);
    if (region.isEmpty()) {
        *lprect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const POINT a = dc->ToLogical(box.left(), box.top());
    // Uses left plus width because QRect::right() is one less: for a box 100 wide at 0 it gives
    // 99, while a RECT needs the exclusive edge 100. The corners are then sorted, as an inverted
    // axis swaps them.
    const POINT b = dc->ToLogical(box.left() + box.width(), box.top() + box.height());
    *lprect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return RegionType(region);
}

// Returns 1 with a copy of the clip in device units, 0 if no clip is set, leaving the given region
// unchanged, and -1 for a bad handle. The visible region plays no part in the result.
int GetClipRgn(HDC hdc, HRGN hrgn)
{
    DeviceContext* dc = LookupDc(hdc);
    RegionObject* region = LookupRegion(hrgn);
    if (!dc || !region)
        return -1;
    if (!dc->state.clip)
        return 0;
    region->region = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    const POINT d = dc->ToDevice(x, y);
    // The mapped point needs surfaceOrigin added to be comparable with the drawable region.
    return dc->DrawableRegion().contains(QPoint(d.x + dc->surfaceOrigin.x, d.y + dc->surfaceOrigin.y));
}

// True as soon as part of the rectangle overlaps the drawable region; it need not lie wholly
// inside.
BOOL RectVisible(HDC hdc, const RECT* lprect)
{
    DeviceContext* dc = LookupDc(hdc);
    if (!dc || !lprect)
        return FALSE;
    const QRect r = LogicalToDeviceRect(*dc, lprect->left, lprect->top, lprect->right, lprect->bottom)
                        .translated(dc->surfaceOrigin.x, dc->surfaceOrigin.y);
    return dc->DrawableRegion().intersects(r);
}
