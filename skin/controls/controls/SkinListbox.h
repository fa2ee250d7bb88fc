#pragma once
// The owner-drawn list of the playlist window, the combo box's drop-down and the
// dialogs: fixed-height rows of two texts (the second right-aligned), its own
// scroll bar, a cursor moved by keys, mouse and wheel, search by typing, hover
// tips for cut-off playlist rows, and repaints coalesced by a frame-rate timer.
// The owner hears of activation, double and middle clicks and context menus.

#include "runtime/tasks/Stopwatch.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/controls/windows/PPTooltip.h"
#include "skin/controls/controls/SkinCtrl.h"
#include "skin/controls/controls/SkinScrollbar.h"

#include <memory>
#include <vector>

struct SkinListboxItem {
    DWORD id = 0;
    CString text;
    CString second;
    DWORD data = 0;  // the playlist window keeps a song identifier here (-1 none)
    BYTE selectable = 1;
    int indent = 0;
    BYTE highlight = 0;
};

class CSkinListbox : public CSkinCtrl {
public:
    static constexpr int kRowHeight = 13;

    CSkinListbox() = default;
    ~CSkinListbox() override;

    BOOL Create(const CString& name, int left, int top, int right, int bottom, CWnd* owner, BOOL followMouse, int id,
                BOOL child);

    int AddItem(const CString& text, const CString& second, BOOL selectable = TRUE, int indent = 0, BOOL highlight = FALSE);
    int InsertItem(int index, const CString& text, const CString& second, BOOL selectable = TRUE, int indent = 0,
                   BOOL highlight = FALSE);
    // The item's data word; 0 for a bad index.
    DWORD DeleteItem(int index, BOOL redraw = TRUE, BOOL updateScrollbar = TRUE);
    CString GetItemText(int index) const;
    void SetItemText(int index, const CString& text);
    DWORD GetItemData(int index) const;
    DWORD SetItemData(int index, DWORD data);
    int GetCount() const { return m_count; }
    bool IsSelectable(int index) const;

    void SetCursor(int index);
    int GetCursor() const { return m_cursor; }
    void SetSel(int index);
    int GetSel() const { return m_selection; }
    void SetTopIndex(int index, BOOL redraw = TRUE, BOOL updateScrollbar = TRUE);
    int GetTopIndex() const { return m_top; }
    int GetVisibleRows() const { return m_visibleRows; }
    void EnsureVisible(int index);
    void ScrollToSelection();
    void CursorUp();
    void CursorDown();
    void CursorFollowSelection();
    void CursorFromMouse();
    void EnableHoverTips(BOOL on) { m_hoverTips = on ? 1 : 0; }
    void RequestRedraw(BOOL updateScrollbar = FALSE);
    void Redraw(BOOL updateScrollbar = FALSE);
    bool IsRedrawPending() const { return m_redrawPending != 0; }
    int GetTextAreaWidth() const { return m_textAreaWidth; }
    CSkinScrollbar& GetScrollbar() { return m_scrollbar; }
    CPPTooltip* GetTooltip() const { return m_tooltip.get(); }
    const CString& GetTooltipText() const { return m_tooltipText; }

    void SetEnabled(bool) override {}
    void SetWindowRect(int x, int y, int width, int height) override;
    void Relayout() override;

    BOOL PreTranslateMessage(MSG* message) override;
    // Key down as the list takes it (Up, Down, Enter, Escape, else type-ahead).
    void HandleKeyDown(UINT key);

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMButtonDown(UINT flags, CPoint point);
    afx_msg void OnMButtonUp(UINT flags, CPoint point);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg LRESULT OnScrollPosChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnScrollMouseMove(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    int RowAt(int y) const { return y / kRowHeight + m_top; }
    void PressAt(CPoint point);
    void TypeAhead(char c);
    void UpdateScrollbar();
    void StopHoverTip();
    void HandleHoverTip(CPoint point);
    void Notify(UINT message, LPARAM lParam = 0) const { CSkinCtrl::Notify(message, static_cast<WPARAM>(m_id), lParam); }

    int m_id = -1;
    CFontHandle m_font;
    int m_cursor = -1;
    int m_top = 0;
    int m_selection = -1;
    int m_visibleRows = 0;
    // The rows by value; those from m_count on are rows removed earlier, kept
    // with their texts' storage so that a list growing back allocates nothing.
    std::vector<SkinListboxItem> m_items;
    int m_count = 0;
    CSkinScrollbar m_scrollbar;
    BYTE m_redrawPending = 0;
    // The frame timer runs only while a redraw waits: an idle list never wakes the program.
    BYTE m_redrawTimerArmed = 0;
    UINT m_frameInterval = 25;
    BYTE m_updateScrollbar = 0;
    BYTE m_followMouse = 0;
    int m_textAreaWidth = 0;
    BYTE m_widthsDirty = 1;
    int m_widestSecond = 0;
    DWORD m_nextId = 0;
    CString m_name;
    std::unique_ptr<CPPTooltip> m_tooltip;
    CString m_tooltipText;
    POINT m_tooltipPoint{};
    POINT m_lastMouse{-1, -1};
    long m_tippedId = -1;
    BYTE m_hoverTips = 0;
    UINT m_hoverDelay = 200;
    CStopwatch m_typeWatch;
    CString m_typeBuffer;
};
