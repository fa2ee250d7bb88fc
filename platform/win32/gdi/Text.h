#pragma once
// Text measuring and drawing (UTF-8) in the font selected into a DC.

#include "platform/win32/gdi/FontTypes.h"

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}
// lpnDx (optional, one entry per byte) gets the width of the text through the character
// each byte belongs to; lpnFit the number of bytes whose entry is within nMaxExtent.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                           LPSIZE lpSize);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c) { return TextOutA(hdc, x, y, lpString, c); }
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                 const INT* lpDx);
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                       const INT* lpDx)
{
    return ExtTextOutA(hdc, x, y, options, lprect, lpString, c, lpDx);
}
// Returns the height of the text; with DT_CALCRECT it sets the rectangle's right and bottom.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
inline int DrawText(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    return DrawTextA(hdc, lpchText, cchText, lprc, format);
}
// Shortens a path in place so that it fits dx pixels in the DC's font, replacing the
// middle folders by "...".
BOOL PathCompactPathA(HDC hDC, LPSTR pszPath, UINT dx);
inline BOOL PathCompactPath(HDC hDC, LPSTR pszPath, UINT dx) { return PathCompactPathA(hDC, pszPath, dx); }
