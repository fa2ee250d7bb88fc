#pragma once
// CWindowDC: a DC of a whole window, released on destruction.

#include "platform/mfc/DC.h"
#include "platform/win32/WindowPaint.h"

class CWindowDC : public CDC {
public:
    explicit CWindowDC(HWND hWnd) : m_hWnd(hWnd) { Attach(::GetWindowDC(hWnd)); }
    ~CWindowDC() override { ::ReleaseDC(m_hWnd, Detach()); }

protected:
    HWND m_hWnd;
};
