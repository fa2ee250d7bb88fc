#pragma once
// Inside our GDI: the objects behind the handles. Not for callers above the platform.

#include "platform/win32/gdi/FontGlyphCache.h"
#include "platform/win32/gdi/FontTypes.h"
#include "platform/win32/gdi/GdiTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QRegion>

#include <memory>
#include <vector>

namespace quorix::gdi {

enum class ObjectKind { Bitmap, Pen, Brush, Font, Region, Palette };

struct Object {
    explicit Object(ObjectKind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const ObjectKind kind;
    bool stock = false;
    int selectCount = 0;           // DCs that hold it selected
    bool deletePending = false;    // DeleteObject while selected: freed when deselected
};

// Pixel memory of any bitmap, addressed top-down whatever the storage order.
struct BitmapObject : Object {
    BitmapObject() : Object(ObjectKind::Bitmap) {}

    int width = 0;
    int height = 0;
    int bpp = 0;
    int stride = 0;
    bool topDown = true;
    bool dibSection = false;
    BYTE* bits = nullptr;
    std::unique_ptr<BYTE[]> storage;
    std::vector<RGBQUAD> palette;  // 1, 4 and 8 bits
    BITMAPINFOHEADER header{};     // as given to CreateDIBSection
    void* ownerDc = nullptr;       // the DC it is selected into

    BYTE* Row(int y) const { return bits + static_cast<ptrdiff_t>(topDown ? y : height - 1 - y) * stride; }
};

struct PenObject : Object {
    PenObject() : Object(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject : Object {
    BrushObject() : Object(ObjectKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct FontObject : Object {
    FontObject() : Object(ObjectKind::Font) {}
    LOGFONTA logFont{};
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;  // made with the font
    TEXTMETRICA textMetrics{};
    bool overstrike = false;  // bold drawn by striking twice (see FontOverstrike.h)
    std::unique_ptr<FontGlyphCache> glyphs;
};

struct RegionObject : Object {
    RegionObject() : Object(ObjectKind::Region) {}
    QRegion region;
};

// Registers a new object and returns its handle value.
void* Register(std::unique_ptr<Object> object);
// The live object behind a handle, or null (wrong kind, deleted, foreign pointer).
Object* Lookup(const void* handle);
template <typename T>
T* LookupAs(const void* handle, ObjectKind kind)
{
    Object* object = Lookup(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline BitmapObject* LookupBitmap(const void* h) { return LookupAs<BitmapObject>(h, ObjectKind::Bitmap); }
inline PenObject* LookupPen(const void* h) { return LookupAs<PenObject>(h, ObjectKind::Pen); }
inline BrushObject* LookupBrush(const void* h) { return LookupAs<BrushObject>(h, ObjectKind::Brush); }
inline FontObject* LookupFont(const void* h) { return LookupAs<FontObject>(h, ObjectKind::Font); }
inline RegionObject* LookupRegion(const void* h) { return LookupAs<RegionObject>(h, ObjectKind::Region); }

// A DC took or dropped an object; dropping the last reference of a pending delete frees it.
void Retain(Object* object);
void Release(Object* object);

// Creates a bitmap with zeroed pixels; null when the size is absurd or memory runs out.
std::unique_ptr<BitmapObject> NewBitmap(int width, int height, int bpp, bool topDown);

// Region type of a region: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionType(const QRegion& region);
HRGN NewRegion(const QRegion& region);
// The union of rectangles; fast for the banded lists that regions and pixel maps give.
QRegion RegionFromRects(const std::vector<QRect>& rects);

}  // namespace quorix::gdi
