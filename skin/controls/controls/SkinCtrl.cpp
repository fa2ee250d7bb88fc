/*
 * Gives the skinned controls their common window work: creation, placement, skin registration,
 * messages to the owner and tracking of the mouse. A derived Create stores the owner and the
 * rectangle, then calls CreateControlWindow and, if it wants skin changes, RegisterWithSkin. The
 * mouse buttons hand the focus to the owner, so keys go on reaching it.
 */
#include "skin/controls/controls/SkinCtrl.h"

#include "runtime/windows/WindowUtils.h"
#include "skin/controls/SkinControlsServices.h"

BEGIN_MESSAGE_MAP(CSkinCtrl, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CSkinCtrl::~CSkinCtrl()
{
    // m_created is not cleared when the window goes, so a control whose derived destructor has
    // already destroyed the window is still taken off the skin's list.
    if (m_created)
        GetSkinControlsServices().UnregisterControl(this);
}

void CSkinCtrl::FocusOwner()
{
    if (::GetFocus() != m_hWnd && m_owner && ::IsWindow(m_owner->m_hWnd))
        m_owner->SetFocus();
}

void CSkinCtrl::SetWindowRect(int x, int y, int width, int height)
{
    // The rectangle is stored before the window moves, because painting takes its width and height
    // from m_rect and not from the window.
    m_rect = RECT{x, y, x + width, y + height};
    SafeSetWindowPos(this, nullptr, x, y, width, height, 0);
}

void CSkinCtrl::SetRect(int left, int top, int right, int bottom) { SetWindowRect(left, top, right - left, bottom - top); }

BOOL CSkinCtrl::CreateControlWindow(const char* className, DWORD style)
{
    // The class styles repaint the whole control when its size changes, since its drawing depends
    // on both width and height.
    RegisterWndClass(className, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    m_created = CreateEx(0, className, nullptr, style, m_rect.left, m_rect.top, Width(), Height(), OwnerHwnd(), nullptr);
    return m_created;
}

void CSkinCtrl::RegisterWithSkin()
{
    if (m_created)
        GetSkinControlsServices().RegisterControl(this);
}

LRESULT CSkinCtrl::Notify(UINT message, WPARAM wParam, LPARAM lParam) const
{
    const HWND owner = OwnerHwnd();
    return owner ? ::SendMessageA(owner, message, wParam, lParam) : 0;
}

void CSkinCtrl::NotifyMouseMove(UINT message, UINT flags, CPoint point) const
{
    // For a control at 30, 10 in its owner, a move at 5, 4 is reported as 35, 14.
    POINT at = point;
    if (OwnerHwnd())
        ::MapWindowPoints(m_hWnd, OwnerHwnd(), &at, 1);
    Notify(message, flags & ~static_cast<UINT>(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), MAKELPARAM(at.x, at.y));
}

bool CSkinCtrl::NotifyClick(UINT message, bool commandMode, int value) const
{
    // The handle is copied first: the owner's handler may delete this object, and m_hWnd could not
    // be read after that.
    const HWND self = m_hWnd;
    // Command mode sends the low word whatever the value is, so -1 goes out as 65535; only the
    // other mode takes -1 as silence.
    if (commandMode)
        Notify(WM_COMMAND, static_cast<WPARAM>(LOWORD(value)), 0);
    else if (value != -1)
        Notify(message, static_cast<WPARAM>(value), 0);
    return ::IsWindow(self);
}

void CSkinCtrl::TrackMouseLeave()
{
    if (m_tracking)
        return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    // One request lasts until the mouse leaves, so further moves skip it. If the request fails the
    // flag stays 0 and the next move tries again.
    m_tracking = ::TrackMouseEvent(&track) ? 1 : 0;
}

void CSkinCtrl::CancelMouseLeave()
{
    if (!m_tracking)
        return;
    TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, m_hWnd, 0};
    ::TrackMouseEvent(&cancel);
    m_tracking = 0;
}

void CSkinCtrl::Redraw()
{
    // No erasing is asked for, because the controls paint their whole area themselves and erasing
    // first would flicker.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinCtrl::OnLButtonDown(UINT, CPoint)
{
    // Default passes on the message being handled with its original parameters. A derived class
    // that maps the same message replaces this handler and has to move the focus itself.
    FocusOwner();
    Default();
}

void CSkinCtrl::OnLButtonDblClk(UINT, CPoint)
{
    FocusOwner();
    Default();
}

void CSkinCtrl::OnMButtonDown(UINT, CPoint)
{
    FocusOwner();
    Default();
}

void CSkinCtrl::OnRButtonDown(UINT, CPoint)
{
    FocusOwner();
    Default();
}

void CSkinCtrl::OnContextMenu(CWnd*, CPoint)
{
    FocusOwner();
    Default();
}
