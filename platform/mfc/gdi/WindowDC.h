#pragma once
// CWindowDC: a DC of a whole window, released on destruction.

#include "platform/mfc/gdi/DC.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/WindowPaint.h"

class CWindowDC : public CDC {
public:
    explicit CWindowDC(HWND hWnd) : m_hWnd(hWnd) { Attach(::GetWindowDC(hWnd)); }
    explicit CWindowDC(CWnd* pWnd) : CWindowDC(pWnd->m_hWnd) {}
    ~CWindowDC() override { ::ReleaseDC(m_hWnd, Detach()); }

protected:
    HWND m_hWnd;
};
