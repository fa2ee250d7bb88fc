/*
 * Creates or loads a bitmap through Win32 and hands the handle to the inherited Attach, which
 * records this object as owner and turns a null handle into FALSE. FromHandle goes the other way,
 * from a raw handle back to an object.
 */
#pragma once
// CBitmap: a bitmap object.

#include "platform/mfc/gdi/GdiObject.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/GdiResource.h"

// Declared only, since DC.h itself includes this header.
class CDC;

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL LoadBitmap(UINT nIDResource) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCE(nIDResource))); }
    BOOL LoadBitmap(LPCSTR lpszResourceName) { return Attach(::LoadBitmapA(nullptr, lpszResourceName)); }
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
    static CBitmap* FromHandle(HBITMAP hBitmap)
    {
        return static_cast<CBitmap*>(Wrap(hBitmap, OBJ_BITMAP, [] { return static_cast<CGdiObject*>(new CBitmap); }));
    }
};
