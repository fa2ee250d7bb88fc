#pragma once
// Inside our GDI: the state behind an HDC.

#include "platform/win32/gdi/GdiSurface.h"

#include <QPainterPath>

#include <functional>
#include <optional>

namespace quorix::gdi {

struct DcState {
    BitmapObject* bitmap = nullptr;
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    FontObject* font = nullptr;
    std::optional<QRegion> clip;  // device units; none = the whole surface
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT position{0, 0};
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
};

struct DeviceContext {
    DcState state;
    std::vector<DcState> saved;
    bool memory = true;
    // Window DCs: where the DC's device origin lies in the surface and which part of
    // the surface it may touch (both in surface pixels). Memory DCs use the whole bitmap.
    POINT surfaceOrigin{0, 0};
    std::optional<QRegion> visible;
    // A canvas was opened on it: what the window shows may have changed, and
    // releasing a window DC puts its visible area on the screen again.
    bool drawn = false;
    // Window DCs find their surface through this (the window's backing bitmap).
    std::function<BitmapObject*()> surfaceProvider;
    // Paths.
    bool pathOpen = false;
    bool pathClosed = false;
    QPainterPath path;

    BitmapObject* Target() const { return surfaceProvider ? surfaceProvider() : state.bitmap; }
    // Logical to device (and back), with the DC's mapping.
    POINT ToDevice(int x, int y) const;
    POINT ToLogical(int x, int y) const;
    RECT ToDevice(const RECT& r) const;  // normalised
    // The pixels drawing may touch, in surface coordinates.
    QRegion DrawableRegion() const;
};

// What a drawing call works on: the target's pixels, the part of them it may touch,
// and the offset from device to surface coordinates.
struct Canvas {
    DeviceContext* dc = nullptr;
    Surface surface;
    QRegion drawable;
    POINT origin{0, 0};

    QPoint ToSurface(int x, int y) const
    {
        const POINT d = dc->ToDevice(x, y);
        return QPoint(d.x + origin.x, d.y + origin.y);
    }
    // A logical rectangle in surface coordinates, normalised.
    QRect ToSurface(const RECT& r) const
    {
        const RECT d = dc->ToDevice(r);
        return QRect(d.left + origin.x, d.top + origin.y, d.right - d.left, d.bottom - d.top);
    }
};

// False when the handle is not a DC or the DC has nothing to draw on.
bool OpenCanvas(HDC hdc, Canvas& canvas);

DeviceContext* LookupDc(HDC hdc);
// The 1 x 1 monochrome bitmap of a fresh memory DC.
BitmapObject* StockBitmap();
// Window DCs are made by the window layer through this.
HDC NewDc(std::unique_ptr<DeviceContext> dc);

}  // namespace quorix::gdi
