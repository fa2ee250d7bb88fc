/*
 * Maps each combo box operation to a CB_ message and narrows the result to the type callers
 * expect. The items, selection and edit text live in the control, so a window must exist before
 * the other methods are used. Indexes are zero-based, and a negative int result such as CB_ERR
 * (-1) reports failure.
 */
#pragma once
// CComboBox: a "COMBOBOX" control.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Controls.h"

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CreateEx(0, "COMBOBOX", "", dwStyle, rect, pParentWnd, nID);
    }
    // Returns the index the item received, which in a CBS_SORT box depends on its sorted place.
    int AddString(LPCSTR lpszString) { return Int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
    // An index of -1 appends. Unlike AddString, this does not sort, even with CBS_SORT.
    int InsertString(int nIndex, LPCSTR lpszString)
    {
        return Int(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
    }
    int DeleteString(UINT nIndex) { return Int(SendMessage(CB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return Int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return Int(SendMessage(CB_GETCURSEL)); }
    // -1 clears the selection, and the message then returns CB_ERR although nothing failed.
    int SetCurSel(int nSelect) { return Int(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
    // The buffer must hold GetLBTextLen(nIndex) + 1 characters, as the message is given no size to
    // check.
    int GetLBText(int nIndex, LPSTR lpszText) const
    {
        return Int(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
    }
    void GetLBText(int nIndex, CString& rString) const
    {
        const int length = GetLBTextLen(nIndex);
        // A bad index yields CB_ERR, which must not reach GetBuffer as a size; the caller gets an
        // empty string.
        if (length < 0) {
            rString.Empty();
            return;
        }
        // The length leaves out the terminator, so a five-character item needs a buffer of six and
        // is released with five.
        GetLBText(nIndex, rString.GetBuffer(length + 1));
        rString.ReleaseBuffer(length);
    }
    int GetLBTextLen(int nIndex) const { return Int(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex))); }
    // An item whose data is -1 looks the same as CB_ERR.
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return Int(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    // Matches a prefix without regard to case. The search begins after nStartAfter and wraps round
    // to the top; -1 searches from the first item.
    int FindString(int nStartAfter, LPCSTR lpszString) const
    {
        return Int(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
    }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const
    {
        return Int(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
    }
    int SelectString(int nStartAfter, LPCSTR lpszString)
    {
        return Int(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
    }
    // The low word is the start and the high word the position just after the selection.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    // -1 as the start removes the selection; -1 as the end reaches the end of the text.
    BOOL SetEditSel(int nStartChar, int nEndChar)
    {
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
    }
    // Limits what the user can type, not text set by the program.
    BOOL LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars))); }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }

private:
    static int Int(LRESULT r) { return static_cast<int>(r); }
};
