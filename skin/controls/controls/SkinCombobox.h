#pragma once
// A drop-down list: a box that shows the selected item with an arrow, and a
// pop-up list under it. Every item has a text, a data word (kept by the list)
// and a value (kept here), so dialogs can select entries by value. The owner
// hears of selection changes (WM_SKIN_COMBO_SELCHANGE with the id).

#include "skin/controls/images/FontHandle.h"
#include "skin/controls/controls/SkinCtrl.h"
#include "skin/controls/controls/SkinDropborder.h"
#include "skin/controls/controls/SkinListbox.h"

#include <vector>

class CSkinCombobox : public CSkinCtrl {
public:
    CSkinCombobox() = default;
    ~CSkinCombobox() override;

    BOOL Create(CWnd* owner, int left, int top, int right, int bottom, int visibleRows, int id);

    int AddString(const CString& text, DWORD value);
    // An index outside -1..count-1 selects nothing.
    void SetCurSel(int index, BOOL notify = FALSE);
    int GetCurSel() const { return m_list.GetSel(); }
    int GetCount() const { return m_list.GetCount(); }
    CString GetLBText(int index) const { return m_list.GetItemText(index); }
    DWORD GetItemValue(int index) const { return m_values[static_cast<size_t>(index)]; }
    DWORD GetItemData(int index) const { return m_list.GetItemData(index); }
    DWORD SetItemData(int index, DWORD data) { return m_list.SetItemData(index, data); }
    // Selects the first item with the value (and notifies); false when none has it.
    bool SelectByValue(DWORD value);
    void SetDisplayFlag(BOOL alternate);
    void UpdateHover();
    const CString& GetText() const { return m_text; }
    bool IsHighlighted() const { return m_highlighted != 0; }
    CSkinDropborder& GetDropdown() { return m_dropdown; }
    CSkinListbox& GetList() { return m_list; }
    // The drop-down closed: the box is no longer highlighted.
    void OnDropdownHidden();

    void SetEnabled(bool enabled) override;
    void SetWindowRect(int x, int y, int width, int height) override;
    void Relayout() override { Redraw(); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // Keys go to the list while it is open.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnListActivate(WPARAM, LPARAM);
    afx_msg LRESULT OnListDblClk(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnListContextMenu(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Commit();
    void NotifyOwner() const;

    BYTE m_comboEnabled = 1;
    BYTE m_highlighted = 0;
    int m_id = -1;
    CSkinListbox m_list;
    CSkinDropborder m_dropdown;
    std::vector<DWORD> m_values;
    BYTE m_pressed = 0;
    BYTE m_alternate = 0;
    CFontHandle m_font;
    CString m_text;
};
