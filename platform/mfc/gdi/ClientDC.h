#pragma once
// CClientDC: a DC of a window's client area, released on destruction.

#include "platform/mfc/gdi/DC.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/WindowPaint.h"

class CClientDC : public CDC {
public:
    explicit CClientDC(HWND hWnd) : m_hWnd(hWnd) { Attach(::GetDC(hWnd)); }
    explicit CClientDC(CWnd* pWnd) : CClientDC(pWnd->m_hWnd) {}
    ~CClientDC() override { ::ReleaseDC(m_hWnd, Detach()); }

protected:
    HWND m_hWnd;
};
