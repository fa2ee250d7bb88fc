/*
 * Creates brushes through Win32 and leaves ownership and deletion of the handle to CGdiObject.
 */
#pragma once
// CBrush: a brush object.

#include "platform/mfc/gdi/GdiObject.h"

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A failed creation shows only as a null m_hObject; call CreateSolidBrush directly to get a
    // result.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    static CBrush* FromHandle(HBRUSH hBrush)
    {
        return static_cast<CBrush*>(Wrap(hBrush, OBJ_BRUSH, [] { return static_cast<CGdiObject*>(new CBrush); }));
    }
};
