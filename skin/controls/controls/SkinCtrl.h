#pragma once
// The window base of every skinned child control. Controls are made in two steps
// (construct, then Create with the owner), register with the skin manager so that
// skin changes reach Relayout, and tell their owner what happened only through
// the messages below, sent synchronously.

#include "platform/mfc/Afx.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/window/WindowInput.h"

// Notifications to the owner; wParam is the control's id (or value) unless noted.
#define WM_SKIN_LIST_ACTIVATE (WM_USER + 0x0A)
#define WM_SKIN_LIST_DBLCLK (WM_USER + 0x0B)
#define WM_SKIN_LIST_MCLICK (WM_USER + 0x0C)
#define WM_SKIN_LIST_CONTEXTMENU (WM_USER + 0x0D)  // lParam: the screen point
#define WM_SKIN_COMBO_SELCHANGE (WM_USER + 0x0E)
#define WM_SKIN_SCROLL_POSCHANGED (WM_USER + 0x11)
#define WM_SKIN_SCROLL_MOUSEMOVE (WM_USER + 0x12)  // wParam: key flags; lParam: owner point
#define WM_SKIN_SLIDE_VALUECHANGED (WM_USER + 0x13)
#define WM_SKIN_SLIDE_MOUSEMOVE (WM_USER + 0x14)  // as WM_SKIN_SCROLL_MOUSEMOVE
#define WM_SKIN_EDIT_SETFOCUS (WM_USER + 0x15)
#define WM_SKIN_EDIT_CARETMOVE (WM_USER + 0x16)
#define WM_SKIN_BUTTON_CLICKED (WM_USER + 0x17)
#define WM_SKIN_CHECKBOX_TOGGLED (WM_USER + 0x18)
#define WM_SKIN_DYNALINE_CHANGED (WM_USER + 0x19)

class CSkinCtrl : public CWnd {
public:
    CSkinCtrl() = default;
    ~CSkinCtrl() override;

    bool IsCreated() const { return m_created != 0; }
    BYTE IsEnabled() const { return m_enabled; }
    RECT GetRect() const { return m_rect; }
    // Gives the focus to the owner unless this control has it.
    void FocusOwner();

    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetWindowRect(int x, int y, int width, int height);
    void SetRect(int left, int top, int right, int bottom);
    // Re-reads the skin's geometry after a skin change and redraws.
    virtual void Relayout() = 0;

protected:
    // Registers the class, creates the WS_CHILD|WS_VISIBLE window at the stored
    // rectangle and stores the result in created; the caller has checked that
    // the control is not created yet and stored owner and rectangle.
    BOOL CreateControlWindow(const char* className, DWORD style = WS_CHILD | WS_VISIBLE);
    // Registers with the skin manager when the window exists.
    void RegisterWithSkin();
    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }
    HWND OwnerHwnd() const { return m_owner ? m_owner->m_hWnd : nullptr; }
    LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Tells the owner of a move over the control, in the owner's coordinates and
    // without the button flags.
    void NotifyMouseMove(UINT message, UINT flags, CPoint point) const;
    // Tells the owner of a click: WM_COMMAND with the value in command mode, else
    // message with the value unless that is -1. False when the owner's handler
    // destroyed this control, which must then touch nothing more.
    bool NotifyClick(UINT message, bool commandMode, int value) const;
    void Redraw();

    // The hover look ends with WM_MOUSELEAVE, asked for once per visit; the
    // control's WM_MOUSELEAVE handler calls MouseLeft, and a press that takes the
    // capture cancels the request.
    void TrackMouseLeave();
    void CancelMouseLeave();
    void MouseLeft() { m_tracking = 0; }

    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT, CPoint);
    afx_msg void OnLButtonDblClk(UINT, CPoint);
    afx_msg void OnMButtonDown(UINT, CPoint);
    afx_msg void OnRButtonDown(UINT, CPoint);
    afx_msg void OnContextMenu(CWnd*, CPoint);
    DECLARE_MESSAGE_MAP()

    BOOL m_created = 0;
    BYTE m_enabled = 1;
    CWnd* m_owner = nullptr;
    RECT m_rect{};
    BYTE m_tracking = 0;
};
