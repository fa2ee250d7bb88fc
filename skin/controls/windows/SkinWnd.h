#pragma once
// The base of every skinned top-level window other than the main window: an
// ordinary window that behaves like a dialog. It is created at a client size the
// skin may snap, hands painting, mouse, activation and enabling to the skin
// manager, runs a modal loop of its own with the owner disabled, and gives Tab,
// Enter and Esc their dialog meanings (Enter: OK, Esc: Cancel).

#include "platform/mfc/Afx.h"
#include "platform/mfc/windows/DataExchange.h"
#include "platform/mfc/gdi/Font.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/MessageKeys.h"

#include <optional>

// Asks a skinned window to recomposite its skin buffer (wParam: full).
#define WM_SKIN_UPDATEBUFFER (WM_USER + 0x1A)
// The tooltip the skin manager showed for the window has closed.
#define WM_SKIN_TOOLTIPCLOSED (WM_USER + 0x1B)

class CSkinWnd : public CWnd {
public:
    CSkinWnd() = default;
    ~CSkinWnd() override;

    // No position: the window is centred on its owner.
    BOOL Create(std::optional<POINT> position, int clientWidth, int clientHeight, BYTE show, BYTE attachFlags,
                CString skinName, CWnd* parent);
    bool IsCreated() const { return m_created != 0; }
    // The client area inside the skin's frame, in window coordinates.
    void GetClientArea(RECT& area) const;
    void PaintSkin(CDC* dc);
    // 1 OK, 2 Cancel, -1 when the loop failed, or what was passed to EndDialog.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual void Dialog_OnOkay();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange*) {}

    int GetWindowWidth() const { return m_windowWidth; }
    int GetWindowHeight() const { return m_windowHeight; }
    int GetClientWidth() const { return m_clientWidth; }
    int GetClientHeight() const { return m_clientHeight; }
    CFont& GetFont() { return m_font; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT flags, CPoint point);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimised);
    afx_msg void OnEnable(BOOL enabled);
    afx_msg void OnNcDestroy();
    afx_msg void OnOkayCommand() { Dialog_OnOkay(); }
    afx_msg void OnCancelCommand() { OnCancel(); }
    afx_msg LRESULT OnUpdateBuffer(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnTooltipClosed(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    BOOL m_created = 0;
    BYTE m_activationState = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    CFont m_font;
    CWnd* m_parent = nullptr;
    HWND m_disabledTop = nullptr;
    // The modal loop leaves the owner enabled: the owner takes what the
    // window lets through to it itself (the script runner's owner, the user's
    // close and stop).
    bool m_bOwnerStaysEnabled = false;
};
