/*
 * Turns a height in tenths of a point into a LOGFONT height for one DC, then creates the font from
 * it.
 */
#include "platform/mfc/gdi/Font.h"

#include "platform/mfc/gdi/DC.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/WindowPaint.h"

#include <cstdlib>
#include <cstring>

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    HDC dc = pDC ? pDC->m_hAttribDC : ::GetDC(nullptr);
    LOGFONTA lf = *lpLogFont;
    // Tenths of a point to device pixels, then to the DC's logical units.
    POINT pt{0, ::MulDiv(::GetDeviceCaps(dc, LOGPIXELSY), lf.lfHeight, 720)};
    POINT origin{0, 0};
    ::DPtoLP(dc, &pt, 1);
    ::DPtoLP(dc, &origin, 1);
    // Subtracting the mapped origin cancels any origin shift and leaves a length. Negative asks
    // for character height, not cell height: 120 at 96 dpi in MM_TEXT gives 96 * 120 / 720 = 16,
    // so -16.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    if (!pDC)
        ::ReleaseDC(nullptr, dc);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName)
        std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}
