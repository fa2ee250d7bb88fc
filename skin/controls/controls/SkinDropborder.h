#pragma once
// The pop-up under a combo box that holds its list. It passes the list's
// notifications and its own wheel to the combo box and closes when another
// window is activated.

#include "platform/mfc/windows/Wnd.h"

class CSkinCombobox;
class CSkinListbox;

class CSkinDropborder : public CWnd {
public:
    CSkinDropborder() = default;
    ~CSkinDropborder() override;

    BOOL Create(const RECT& rect, CSkinCombobox* combobox, COLORREF background);
    void SetList(CSkinListbox* list) { m_list = list; }
    // At a point of the combo box's client area.
    void Show(int x, int y);
    void Hide();
    bool IsShown() const { return m_shown != 0; }
    // True once when the list was closed by the activation that the click at the
    // cursor's place brought, so that the box that was clicked does not reopen it.
    bool TakeClosedByThisClick();

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimised);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_created = 0;
    RECT m_rect{};
    CSkinCombobox* m_combobox = nullptr;
    CSkinListbox* m_list = nullptr;
    COLORREF m_background = 0;
    BYTE m_shown = 0;
    bool m_closedByActivation = false;
    POINT m_closedAt{};
};
