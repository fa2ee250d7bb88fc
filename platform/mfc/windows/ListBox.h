/*
 * Maps list box operations to LB_ messages and narrows the results to int. Items, selection and
 * scroll position live in the control, so a window must exist before the other methods are used.
 * Indexes are zero-based, and a negative result such as LB_ERR (-1) reports failure. Some
 * selection calls suit only single-selection boxes and others only multiple-selection ones.
 */
#pragma once
// CListBox: a "LISTBOX" control.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Controls.h"

class CListBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CreateEx(0, "LISTBOX", "", dwStyle, rect, pParentWnd, nID);
    }
    // Returns the index the item received. An LBS_SORT box puts it in sorted place, others at the
    // end.
    int AddString(LPCSTR lpszItem) { return Int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
    // -1 appends, and the list is not sorted even with LBS_SORT.
    int InsertString(int nIndex, LPCSTR lpszItem)
    {
        return Int(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
    }
    // Returns the number of items left. Later items move down by one, so delete several from the
    // highest index to the lowest.
    int DeleteString(UINT nIndex) { return Int(SendMessage(LB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return Int(SendMessage(LB_GETCOUNT)); }
    // The buffer must hold GetTextLen(nIndex) + 1 characters, as the message carries no size.
    int GetText(int nIndex, LPSTR lpszBuffer) const
    {
        return Int(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    void GetText(int nIndex, CString& rString) const
    {
        const int length = GetTextLen(nIndex);
        // A bad index gives LB_ERR; returning here keeps a negative size away from GetBuffer.
        if (length < 0) {
            rString.Empty();
            return;
        }
        // One more than the length makes room for the terminator, which ReleaseBuffer then leaves
        // out of the count.
        GetText(nIndex, rString.GetBuffer(length + 1));
        rString.ReleaseBuffer(length);
    }
    int GetTextLen(int nIndex) const { return Int(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex))); }
    // Stored data of -1 cannot be told apart from LB_ERR.
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return Int(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    int GetCurSel() const { return Int(SendMessage(LB_GETCURSEL)); }
    // For single-selection boxes. -1 clears the selection and returns LB_ERR even though that
    // worked.
    int SetCurSel(int nSelect) { return Int(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
    int GetSel(int nIndex) const { return Int(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
    // For multiple-selection boxes. Here the flag is the WPARAM and the index the LPARAM, the
    // reverse of the usual order; an index of -1 applies the flag to all items.
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return Int(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex)); }
    // Gives LB_ERR in a single-selection box.
    int GetSelCount() const { return Int(SendMessage(LB_GETSELCOUNT)); }
    // rgIndex must have room for nMaxItems integers; the result is how many were written.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const
    {
        return Int(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
    }
    int GetTopIndex() const { return Int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex) { return Int(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
    int GetCaretIndex() const { return Int(SendMessage(LB_GETCARETINDEX)); }
    int SetCaretIndex(int nIndex, BOOL = TRUE) { return Int(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex))); }
    // The index matters only with LBS_OWNERDRAWVARIABLE; otherwise all items share one height and
    // it should be 0.
    int GetItemHeight(int nIndex) const { return Int(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex))); }
    int SetItemHeight(int nIndex, UINT cyItemHeight)
    {
        return Int(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
    }
    // The rectangle is in client coordinates, even for an item scrolled out of view.
    int GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return Int(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
    }
    // Matches a prefix, ignoring case, starting after nStartAfter and wrapping to the top; -1
    // covers the list from its first item.
    int FindString(int nStartAfter, LPCSTR lpszItem) const
    {
        return Int(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
    }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const
    {
        return Int(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
    }
    // Searches as FindString does and also selects the match; without one the selection stays as
    // it was.
    int SelectString(int nStartAfter, LPCSTR lpszItem)
    {
        return Int(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
    }
    // Turn drawing off around bulk changes, then on again and invalidate the box so that the new
    // content appears.
    void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(bRedraw)); }

private:
    static int Int(LRESULT r) { return static_cast<int>(r); }
};
