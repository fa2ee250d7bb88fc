/*
 * Gives CWnd a Create for STATIC controls, which only fills in the class name for CreateEx.
 */
#pragma once
// CStatic: a "STATIC" text control.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Controls.h"

class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF)
    {
        return CreateEx(0, "STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
    }
};
