/*
 * Makes the DC-compatible bitmap out of line because reading m_hDC needs CDC's full definition.
 */
#include "platform/mfc/gdi/Bitmap.h"

#include "platform/mfc/gdi/DC.h"

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
