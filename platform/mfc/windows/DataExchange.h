#pragma once
// CDataExchange: moves values between a dialog's controls and its members (DoDataExchange).

#include "platform/mfc/values/String.h"
#include "platform/win32/Types.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// The text of control nIDC to or from value.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
