#pragma once
// The root of the bitmap family: which kind of bitmap an object is, and whether its
// pixels exist.

#include "platform/win32/gdi/GdiTypes.h"

class CBitmap_Base {
public:
    enum : BYTE { kGrey = 1, k24bit = 2, kSkin = 3, kAlpha = 4 };

    virtual ~CBitmap_Base() = default;
    CBitmap_Base(const CBitmap_Base&) = delete;
    CBitmap_Base& operator=(const CBitmap_Base&) = delete;

    BYTE GetKind() const { return m_kind; }

protected:
    explicit CBitmap_Base(BYTE kind) : m_kind(kind) {}

    BYTE m_kind;
    BYTE m_created = 0;
};
