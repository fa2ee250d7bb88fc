/*
 * Provides a plain child window that fills itself with one skin colour and hands scroll-related
 * messages to its owner. WindowProc offers each message to the relay first, and only what the
 * relay declines reaches the message map.
 */
#include "skin/controls/windows/SkinScrollContainer.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/windows/SkinScrollRelay.h"

namespace {

const char kContainerClass[] = "Quorix_SkinScrollContainer_WndClass";

}  // namespace

BEGIN_MESSAGE_MAP(CSkinScrollContainer, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinScrollContainer::~CSkinScrollContainer()
{
    // The window is destroyed here because its messages can still reach this class's WindowProc
    // while this body runs.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinScrollContainer::Create(int left, int top, int right, int bottom, CWnd* owner)
{
    if (m_created)
        return 0;
    // Set before the window is created, since WindowProc reads m_owner as soon as messages arrive.
    m_rect = RECT{left, top, right, bottom};
    m_owner = owner;
    RegisterWndClass(kContainerClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    m_created = CreateEx(0, kContainerClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, left, top, right - left,
                         bottom - top, owner ? owner->m_hWnd : nullptr, nullptr);
    return m_created;
}

LRESULT CSkinScrollContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (RelayScrollMessage(m_hWnd, m_owner, message, wParam, lParam))
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CSkinScrollContainer::OnPaint()
{
    CPaintDC paint(this);
    // The size given to Create(), moved to the origin: left 10 and right 210 become 0 and 200.
    const RECT area{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    AFMemoryDC dc(&paint, &area);
    FillSolidRect(dc.m_hDC, area, GetSkinControlsServices().GetColor(50));
}
