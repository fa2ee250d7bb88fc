/*
 * Copies text between a dialog control and a CString, in the direction m_bSaveAndValidate gives;
 * if the control does not exist, value stays unchanged.
 */
#include "platform/mfc/windows/DataExchange.h"

#include "platform/mfc/windows/Wnd.h"

#include <vector>

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (!item)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int n = ::GetWindowTextLengthA(item);
        // The extra byte holds the terminator, so an empty control still has a valid buffer.
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        ::GetWindowTextA(item, buffer.data(), n + 1);
        value = buffer.data();
    } else {
        ::SetWindowTextA(item, value);
    }
}
