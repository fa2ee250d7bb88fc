/*
 * Ties a device context to one paint cycle of a window, with m_ps filled in between.
 */
#pragma once
// CPaintDC: BeginPaint on construction, EndPaint on destruction.

#include "platform/mfc/DC.h"
#include "platform/win32/WindowPaint.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { Attach(::BeginPaint(hWnd, &m_ps)); }
    ~CPaintDC() override
    {
        ::EndPaint(m_hWnd, &m_ps);
        // Detached after EndPaint, so the CDC base does not keep a handle that is already
        // released.
        Detach();
    }

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};
