/*
 * Owns one GDI region with its bounding box and deletes it when it is replaced, released or
 * destroyed.
 */
#include "skin/manager/SkinPartRegion.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"

SkinPartRegion::~SkinPartRegion()
{
    Release();
}

void SkinPartRegion::Set(HRGN region, const RECT& box)
{
    Release();
    m_region = region;
    m_box = box;
}

void SkinPartRegion::Release()
{
    if (m_region)
        DeleteObject(m_region);
    m_region = nullptr;
    m_box = RECT{};
}

// The plain handle stays owned by this object; a copy, made by OR-ing into an empty region, is the
// caller's to delete.
HRGN SkinPartRegion::Get(bool copy, RECT* box) const
{
    if (box)
        *box = m_box;
    if (!copy || !m_region)
        return m_region;
    const HRGN duplicate = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(duplicate, duplicate, m_region, RGN_OR);
    return duplicate;
}
