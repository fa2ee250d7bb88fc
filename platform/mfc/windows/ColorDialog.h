/*
 * Keeps one CHOOSECOLORA that carries the settings into DoModal and the chosen colour out of it.
 */
#pragma once
// CColorDialog: the colour chooser. DoModal returns IDOK or IDCANCEL.

#include "platform/mfc/Object.h"
#include "platform/win32/window/CommonDialog.h"

class CWnd;

class CColorDialog : public CObject {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    CHOOSECOLORA m_cc;

    INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr)
    {
        m_cc.rgbResult = clr;
        m_cc.Flags |= CC_RGBINIT;
    }

private:
    // m_cc.lpCustColors points here; the dialog reads and updates all 16 entries, so they persist
    // between DoModal calls on the same object.
    COLORREF m_custom[16] = {};
};
