/*
 * Runs the pop-up window of a combo box: it is created hidden, placed on the screen by Show, and
 * its list is registered with the skin services as the open dropdown until Hide. Messages from the
 * list go on to the combo box, and losing activation hides the window. The cursor's place at that
 * closing is remembered, so that a click that closed the list can be told from a fresh one. Create
 * has to succeed before Show does anything, and the list has to be set before Show for it to be
 * registered.
 */
#include "skin/controls/controls/SkinDropborder.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/window/WindowInput.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/controls/SkinCombobox.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

const char kDropborderClass[] = "Quorix_SkinDropborder_WndClass";

}  // namespace

BEGIN_MESSAGE_MAP(CSkinDropborder, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CSkinDropborder::~CSkinDropborder()
{
    SkinControlsServices& services = GetSkinControlsServices();
    if (m_list && services.GetOpenDropdown() == m_list)
        services.SetOpenDropdown(nullptr);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinDropborder::Create(const RECT& rect, CSkinCombobox* combobox, COLORREF background)
{
    if (m_created)
        return 0;
    m_rect = rect;
    m_combobox = combobox;
    m_background = background;
    RegisterWndClass(kDropborderClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    m_created = CreateEx(0, kDropborderClass, nullptr, WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, combobox ? combobox->m_hWnd : nullptr, nullptr);
    return m_created;
}

void CSkinDropborder::Show(int x, int y)
{
    if (m_shown || !m_created)
        return;
    m_shown = 1;
    POINT at{x, y};
    // Without a combo box, x and y are taken as screen coordinates.
    if (m_combobox)
        ::ClientToScreen(m_combobox->m_hWnd, &at);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    GetSkinControlsServices().SetOpenDropdown(m_list);
}

void CSkinDropborder::Hide()
{
    if (!m_shown)
        return;
    ShowWindow(SW_HIDE);
    m_shown = 0;
    const HWND capture = ::GetCapture();
    // Only a capture held by this window or its list is released; another window's stays.
    if (capture && (capture == m_hWnd || (m_list && capture == m_list->m_hWnd)))
        ::ReleaseCapture();
    SkinControlsServices& services = GetSkinControlsServices();
    if (services.GetOpenDropdown() == m_list)
        services.SetOpenDropdown(nullptr);
    if (m_combobox)
        m_combobox->OnDropdownHidden();
}

void CSkinDropborder::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    FillSolidRect(paint.m_hDC, client, m_background);
}

void CSkinDropborder::OnActivate(UINT state, CWnd*, BOOL)
{
    Default();
    if (state != WA_INACTIVE || !m_shown)
        return;
    m_closedByActivation = true;
    ::GetCursorPos(&m_closedAt);
    Hide();
}

bool CSkinDropborder::TakeClosedByThisClick()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // A list closed at (200, 300) answers true for a cursor still at (200, 300) and false at (201,
    // 300); the reset below makes a second call false either way.
    const bool same = m_closedByActivation && cursor.x == m_closedAt.x && cursor.y == m_closedAt.y;
    m_closedByActivation = false;
    return same;
}

LRESULT CSkinDropborder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool relayed = message == WM_SKIN_LIST_ACTIVATE || message == WM_SKIN_LIST_DBLCLK ||
                         message == WM_SKIN_LIST_CONTEXTMENU || (message == WM_MOUSEWHEEL && m_list);
    // If the combo box's window is gone, the message falls through to the default handling.
    if (relayed && m_combobox && ::IsWindow(m_combobox->m_hWnd))
        return ::SendMessageA(m_combobox->m_hWnd, message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}
