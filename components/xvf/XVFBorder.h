#pragma once
// The skinned frame the visual effects live in when the skin has no place
// for them. Closing it hides the effects; the wheel over it reaches the
// effect; its menu is the program's general one.

#include "skin/controls/windows/SkinWnd.h"

class CSkinMgr_XVF;

class CXVFBorder : public CSkinWnd {
public:
    explicit CXVFBorder(CSkinMgr_XVF& effects) : m_Effects(effects) {}

    // Centred on the main window, hidden; 0 on failure.
    BOOL Create(int clientWidth, int clientHeight, CWnd* mainWindow);

    afx_msg void OnContextMenu(CWnd* window, CPoint point);

protected:
    afx_msg void OnSysCommand(UINT command, LPARAM lParam);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CSkinMgr_XVF& m_Effects;
};
