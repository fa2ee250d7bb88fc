#pragma once
// CGdiObject: owns one GDI object handle and deletes it with itself. Handles met
// without an owner (the objects SelectObject displaces) get lasting wrappers from
// FromHandle, so that callers can keep them and select them back.

#include "platform/mfc/Object.h"
#include "platform/win32/Gdi.h"

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

    static CGdiObject* FromHandle(HGDIOBJ hObject);

protected:
    // The wrapper FromHandle gives for a handle of the given kind: the owning object
    // when there is one, else a lasting wrapper made by make.
    static CGdiObject* Wrap(HGDIOBJ hObject, int kind, CGdiObject* (*make)());
};
