/*
 * Keeps the objects behind GDI handles and answers the calls that make, describe and delete them.
 * A handle is the address of an Object: Register enters it in a mutex-guarded set, Lookup accepts
 * only addresses found there, and Free takes it out again. Retain and Release count selections,
 * and DeleteObject uses that count to refuse, postpone or carry out a deletion. Stock objects live
 * in the same set but are exempt from deletion. The region helpers build a QRegion from a
 * rectangle list, with a quick path for lists already in order.
 */
#include "platform/win32/gdi/GdiObject.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiDc.h"
#include "platform/win32/gdi/GdiFont.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace quorix::gdi {
namespace {

// Handles are checked against the live objects, so that a stale or foreign handle
// fails instead of touching freed memory.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Object*> objects;
};

Registry& Objects()
{
    static Registry* registry = new Registry;  // outlives every static destructor
    return *registry;
}

// Takes the address out of the set before the delete, so Lookup cannot hand out an object whose
// destructor is running. The mutex must not be held by the caller.
void Free(Object* object)
{
    {
        std::lock_guard lock(Objects().mutex);
        Objects().objects.erase(object);
    }
    delete object;
}

template <typename T>
T* MakeStock(std::unique_ptr<T> object)
{
    object->stock = true;
    return static_cast<T*>(Register(std::move(object)));
}

PenObject* StockPen(int style, COLORREF color)
{
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    pen->color = color;
    return MakeStock(std::move(pen));
}

BrushObject* StockBrush(UINT style, COLORREF color)
{
    auto brush = std::make_unique<BrushObject>();
    brush->style = style;
    brush->color = color;
    return MakeStock(std::move(brush));
}

}  // namespace

// Ownership passes out of the unique_ptr here; from now on Free is what deletes the object.
void* Register(std::unique_ptr<Object> object)
{
    Object* raw = object.release();
    std::lock_guard lock(Objects().mutex);
    Objects().objects.insert(raw);
    return raw;
}

// The pointer serves only as a search key, so a freed or foreign address gives null without being
// read.
Object* Lookup(const void* handle)
{
    if (!handle)
        return nullptr;
    auto* object = static_cast<Object*>(const_cast<void*>(handle));
    std::lock_guard lock(Objects().mutex);
    return Objects().objects.count(object) ? object : nullptr;
}

void Retain(Object* object)
{
    if (object)
        ++object->selectCount;
}

// Undoes one Retain. When the last selection ends, an object that DeleteObject has marked
// meanwhile is freed here, so the caller must not use the pointer afterwards.
void Release(Object* object)
{
    if (!object)
        return;
    --object->selectCount;
    if (object->selectCount == 0 && object->deletePending)
        Free(object);
}

// The result is not registered yet and so has no valid handle. Null means a refused size or depth,
// or too little memory.
std::unique_ptr<BitmapObject> NewBitmap(int width, int height, int bpp, bool topDown)
{
    // Larger than any skin or window needs; refusing it keeps a hostile header from
    // asking for gigabytes.
    constexpr int64_t kMaxDimension = 1 << 16;
    constexpr int64_t kMaxBytes = int64_t{1} << 30;
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    // Rows are padded to 32 bits: 3 pixels at 24 bits give (72 + 31) / 32 = 3 words, or 12 bytes.
    // The 64-bit type matters for the check below: 65536 x 65536 at 32 bits passes the dimension
    // test but needs 2^34 bytes, too many for an int.
    const int64_t stride = ((int64_t{width} * bpp + 31) / 32) * 4;
    if (stride * height > kMaxBytes)
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->storage.reset(new (std::nothrow) BYTE[static_cast<size_t>(stride * height)]());
    if (!bitmap->storage)
        return nullptr;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bpp = bpp;
    bitmap->stride = static_cast<int>(stride);
    bitmap->topDown = topDown;
    bitmap->bits = bitmap->storage.get();
    if (bpp == 1)
        bitmap->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return bitmap;
}

int RegionType(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

// Sorted by top then left, bands of one height, no overlaps and no horizontal contact:
// the form a region keeps internally, which it can take over as it is.
bool IsBanded(const std::vector<QRect>& rects)
{
    // QRect's right() and bottom() are the last pixels inside. After a right edge of 9, a left
    // edge of 10 touches and fails, while 11 passes. A rectangle with a new top must start below
    // the previous band.
    for (size_t i = 1; i < rects.size(); ++i) {
        const QRect& a = rects[i - 1];
        const QRect& b = rects[i];
        if (b.top() == a.top()) {
            if (b.bottom() != a.bottom() || b.left() <= a.right() + 1)
                return false;
        } else if (b.top() <= a.bottom()) {
            return false;
        }
    }
    return true;
}

// Halving the range unites regions of similar size instead of growing one large region rectangle
// by rectangle. The range must not be empty, as it would split into itself without end.
QRegion UniteRange(const std::vector<QRect>& rects, size_t begin, size_t end)
{
    if (end - begin == 1)
        return QRegion(rects[begin]);
    const size_t middle = begin + (end - begin) / 2;
    return UniteRange(rects, begin, middle) | UniteRange(rects, middle, end);
}

}  // namespace

QRegion RegionFromRects(const std::vector<QRect>& rects)
{
    QRegion region;
    if (rects.empty())
        return region;
    if (IsBanded(rects) && rects.size() <= static_cast<size_t>(INT_MAX)) {
        // setRects takes the list as given, which is why IsBanded has to hold first.
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }
    return UniteRange(rects, 0, rects.size());
}

HRGN NewRegion(const QRegion& region)
{
    auto object = std::make_unique<RegionObject>();
    object->region = region;
    return static_cast<HRGN>(Register(std::move(object)));
}

}  // namespace quorix::gdi

using namespace quorix::gdi;

HGDIOBJ GetStockObject(int i)
{
    // Made together on the first call and kept, so a pen or brush index gives the same handle
    // every time. DC_PEN and DC_BRUSH get colour 0 here; DcState has colour fields of its own for
    // them.
    static PenObject* const whitePen = StockPen(PS_SOLID, RGB(255, 255, 255));
    static PenObject* const blackPen = StockPen(PS_SOLID, RGB(0, 0, 0));
    static PenObject* const nullPen = StockPen(PS_NULL, 0);
    static PenObject* const dcPen = StockPen(PS_SOLID, 0);
    static BrushObject* const white = StockBrush(BS_SOLID, RGB(255, 255, 255));
    static BrushObject* const ltGray = StockBrush(BS_SOLID, RGB(192, 192, 192));
    static BrushObject* const gray = StockBrush(BS_SOLID, RGB(128, 128, 128));
    static BrushObject* const dkGray = StockBrush(BS_SOLID, RGB(64, 64, 64));
    static BrushObject* const black = StockBrush(BS_SOLID, RGB(0, 0, 0));
    static BrushObject* const nullBrush = StockBrush(BS_NULL, 0);
    static BrushObject* const dcBrush = StockBrush(BS_SOLID, 0);
    switch (i) {
    case WHITE_BRUSH: return white;
    case LTGRAY_BRUSH: return ltGray;
    case GRAY_BRUSH: return gray;
    case DKGRAY_BRUSH: return dkGray;
    case BLACK_BRUSH: return black;
    case NULL_BRUSH: return nullBrush;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case DC_BRUSH: return dcBrush;
    case DC_PEN: return dcPen;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: return StockFont(i);
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ ho)
{
    Object* object = Lookup(ho);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->stock)
        return TRUE;
    // A bitmap still selected into a DC cannot go; other objects go once deselected.
    if (object->selectCount > 0) {
        if (object->kind == ObjectKind::Bitmap)
            return FALSE;
        // The object stays registered and usable while selected; the last Release frees it.
        object->deletePending = true;
        return TRUE;
    }
    Free(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    // DCs are found through LookupDc, so they are tried before the object set.
    if (LookupDc(static_cast<HDC>(h)))
        return LookupDc(static_cast<HDC>(h))->memory ? OBJ_MEMDC : OBJ_DC;
    Object* object = Lookup(h);
    if (!object)
        return 0;
    switch (object->kind) {
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Region: return OBJ_REGION;
    case ObjectKind::Palette: return OBJ_PAL;
    }
    return 0;
}

namespace {

// A null buffer asks for the size needed, a short one gets the first c bytes, and the return value
// is the byte count.
template <typename T>
int CopyOut(const T& value, int c, LPVOID pv)
{
    if (!pv)
        return sizeof(T);
    const int n = std::min<int>(c, sizeof(T));
    if (n <= 0)
        return 0;
    std::memcpy(pv, &value, static_cast<size_t>(n));
    return n;
}

}  // namespace

int GetObjectA(HGDIOBJ h, int c, LPVOID pv)
{
    Object* object = Lookup(h);
    if (!object)
        return 0;
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        const auto* b = static_cast<BitmapObject*>(object);
        DIBSECTION ds{};
        ds.dsBm.bmWidth = b->width;
        ds.dsBm.bmHeight = b->height;
        ds.dsBm.bmWidthBytes = b->stride;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bpp);
        ds.dsBm.bmBits = b->dibSection ? b->bits : nullptr;
        // The full DIBSECTION goes only to a buffer with room for it. Passing sizeof(BITMAP), as
        // CreateIconIndirect does, yields just the BITMAP part.
        if (!b->dibSection || (pv && c < static_cast<int>(sizeof(DIBSECTION))))
            return CopyOut(ds.dsBm, c, pv);
        ds.dsBmih = b->header;
        return CopyOut(ds, c, pv);
    }
    case ObjectKind::Pen: {
        const auto* p = static_cast<PenObject*>(object);
        return CopyOut(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color}, c, pv);
    }
    case ObjectKind::Brush: {
        const auto* b = static_cast<BrushObject*>(object);
        return CopyOut(LOGBRUSH{b->style, b->color, 0}, c, pv);
    }
    case ObjectKind::Font: return CopyOut(static_cast<FontObject*>(object)->logFont, c, pv);
    default: return 0;
    }
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    const int style = iStyle & PS_STYLE_MASK;
    if (style > PS_INSIDEFRAME)
        return nullptr;
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    // A width of 0 or less becomes 1.
    pen->width = std::max(cWidth, 1);
    pen->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(Register(std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    return plpen ? CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_unique<BrushObject>();
    brush->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(Register(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    if (!plbrush || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL))
        return nullptr;
    // Gives out the shared stock brush, on which a later DeleteObject succeeds without effect.
    if (plbrush->lbStyle == BS_NULL)
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    return CreateSolidBrush(plbrush->lbColor);
}
