#include "runtime/windows/AutoCompleteComboBox.h"

BOOL CAutoCompleteComboBox::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
        m_bComplete = pMsg->wParam != VK_DELETE && pMsg->wParam != VK_BACK;
    return CComboBox::PreTranslateMessage(pMsg);
}

BOOL CAutoCompleteComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The edit field's own update notice: the control handles it first (and
    // tells the owner), then the typed text is completed.
    const HWND from = reinterpret_cast<HWND>(lParam);
    if (from && ::GetParent(from) == m_hWnd && HIWORD(wParam) == EN_UPDATE) {
        Default();
        OnEditUpdate();
        return TRUE;
    }
    return CComboBox::OnCommand(wParam, lParam);
}

void CAutoCompleteComboBox::OnEditUpdate()
{
    // Completing changes the edit text, which must not complete again.
    if (!m_bComplete || m_bCompleting)
        return;
    m_bCompleting = true;
    CString text;
    GetWindowText(text);
    const int length = text.GetLength();
    const DWORD selection = GetEditSel();
    const bool hadSelection = selection != static_cast<DWORD>(CB_ERR);
    const int start = hadSelection ? static_cast<int>(LOWORD(selection)) : 0;
    const int end = hadSelection ? static_cast<int>(HIWORD(selection)) : 0;

    if (SelectString(-1, text) == CB_ERR) {
        SetWindowText(text);
        if (hadSelection)
            SetEditSel(start, end);
    }
    if (hadSelection && end < length)
        SetEditSel(start, end);
    else
        SetEditSel(length, -1);
    m_bCompleting = false;
}
