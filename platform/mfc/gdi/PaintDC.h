/*
 * Holds a window's paint session for one scope, so create it only while handling WM_PAINT.
 */
#pragma once
// CPaintDC: BeginPaint on construction, EndPaint on destruction.

#include "platform/mfc/gdi/DC.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/WindowPaint.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { Attach(::BeginPaint(hWnd, &m_ps)); }
    explicit CPaintDC(CWnd* pWnd) : CPaintDC(pWnd->m_hWnd) {}
    ~CPaintDC() override
    {
        ::EndPaint(m_hWnd, &m_ps);
        // EndPaint has released the DC; detaching keeps the base destructor from deleting it.
        Detach();
    }

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};
