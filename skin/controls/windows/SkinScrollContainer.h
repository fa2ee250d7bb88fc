#pragma once
// The fixed viewport of a scrolling panel: it paints the skin's panel colour and
// passes every control notification, key, wheel, command and mouse message on to
// its owner. The owner moves the pages (CSkinScrollInterior) inside it.

#include "platform/mfc/windows/Wnd.h"

class CSkinScrollContainer : public CWnd {
public:
    CSkinScrollContainer() = default;
    ~CSkinScrollContainer() override;

    BOOL Create(int left, int top, int right, int bottom, CWnd* owner);
    int GetHeight() const { return m_rect.bottom - m_rect.top; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_created = 0;
    RECT m_rect{};
    CWnd* m_owner = nullptr;
};
