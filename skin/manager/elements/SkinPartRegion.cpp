/*
 * Owns one GDI region together with its box, which can outlive the region so that ResetToBox can
 * build a plain rectangle from it.
 */
#include "skin/manager/elements/SkinPartRegion.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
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

void SkinPartRegion::ReleaseKeepBox()
{
    // Copied first, because Set clears m_box through Release before it reads its box argument.
    const RECT box = m_box;
    Set(nullptr, box);
}

void SkinPartRegion::ResetToBox()
{
    const RECT box = m_box;
    Set(CreateRectRgnIndirect(&box), box);
}

void SkinPartRegion::Offset(int dx, int dy)
{
    if (m_region)
        OffsetRgn(m_region, dx, dy);
    OffsetRect(&m_box, dx, dy);
}

HRGN SkinPartRegion::Get(bool copy, RECT* box) const
{
    if (box)
        *box = m_box;
    if (!copy || !m_region)
        return m_region;
    // CombineRgn needs an existing region as its destination, so an empty one is made to receive
    // the copy.
    const HRGN duplicate = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(duplicate, duplicate, m_region, RGN_OR);
    return duplicate;
}
