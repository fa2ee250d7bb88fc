/*
 * Creates pens through Win32 and gives the handle to CGdiObject, which deletes it on destruction.
 */
#pragma once
// CPen: a pen object.

#include "platform/mfc/gdi/GdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped, so a failure shows only as a null m_hObject.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    BOOL CreatePenIndirect(LOGPEN* lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    static CPen* FromHandle(HPEN hPen)
    {
        return static_cast<CPen*>(Wrap(hPen, OBJ_PEN, [] { return static_cast<CGdiObject*>(new CPen); }));
    }
};
