/*
 * Sets up and tears down the record of one window and hides or shows that window for the manager.
 * Suspend notes whether the window was visible, so that Resume shows only one that was.
 */
#include "skin/manager/window/SkinnedWindowRecord.h"

#include "skin/manager/layers/LayerList.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/elements/SkinTextLabel.h"

SkinnedWindowRecord::SkinnedWindowRecord(CWnd* window, const CString& name, bool isDialog, bool movable)
    : m_pWnd(window), m_strName(name), m_bIsDialog(isDialog), m_nFlags(movable ? kMovable : 0)
{
    RECT client{};
    ::GetClientRect(window->GetSafeHwnd(), &client);
    m_nWidth = client.right - client.left;
    m_nHeight = client.bottom - client.top;
}

SkinnedWindowRecord::~SkinnedWindowRecord()
{
    if (m_hWindowRegion)
        DeleteObject(m_hWindowRegion);
}

void SkinnedWindowRecord::Suspend()
{
    m_nFlags &= static_cast<BYTE>(~kActive);
    m_nState |= kSuspended;
    // Has to be read before the window is hidden below, or the answer would always be no.
    if (m_pWnd->IsWindowVisible())
        m_nState |= kVisibleWhenSuspended;
    else
        m_nState &= static_cast<BYTE>(~kVisibleWhenSuspended);
    m_pWnd->ShowWindow(SW_HIDE);
}

void SkinnedWindowRecord::Resume()
{
    m_nFlags |= kActive;
    m_nState &= static_cast<BYTE>(~kSuspended);
    // Without an earlier Suspend the bit is clear, so the Resume at the end of a first load leaves
    // the window's visibility alone.
    if (m_nState & kVisibleWhenSuspended)
        m_pWnd->ShowWindow(SW_SHOW);
}

void SkinnedWindowRecord::ReleaseElements()
{
    // Buttons point to their panel, so the panels go after them.
    m_TextLabels.clear();
    m_Infoboxes.clear();
    m_Progbars.clear();
    m_Buttons.clear();
    m_Panels.clear();
    // The size grip is a plain member, not a heap object, so it is reset field by field; its panel
    // pointer would otherwise dangle.
    m_Sizebox.bPresent = false;
    m_Sizebox.bVisible = false;
    m_Sizebox.region.Release();
    m_Sizebox.pPanel = nullptr;
    m_pLayers.reset();
}
