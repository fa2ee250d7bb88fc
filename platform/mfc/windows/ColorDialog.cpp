/*
 * Fills the CHOOSECOLORA structure and runs the system colour dialog on it.
 */
#include "platform/mfc/windows/ColorDialog.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/MessageKeys.h"

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_cc{}
{
    m_cc.lStructSize = sizeof m_cc;
    m_cc.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_cc.rgbResult = clrInit;
    // CC_RGBINIT makes the dialog start from rgbResult. A zero clrInit does not set it;
    // SetCurrentColor does so even for black.
    m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
    m_cc.lpCustColors = m_custom;
}

// ChooseColorA returns zero for a cancel and for an error alike, so both give IDCANCEL.
INT_PTR CColorDialog::DoModal() { return ChooseColorA(&m_cc) ? IDOK : IDCANCEL; }
