#pragma once
// One page of a scrolling panel: a tall child window that holds skinned
// controls, draws one-pixel frames round chosen children, takes its height
// from the bottom of a chosen child and passes every control notification, key,
// wheel, command and mouse message on to its owner.

#include "platform/mfc/collections/PtrList.h"
#include "platform/mfc/windows/Wnd.h"

#include <utility>
#include <vector>

class CSkinScrollInterior : public CWnd {
public:
    using PaintCallback = void (*)(CDC* dc, DWORD user);

    CSkinScrollInterior() = default;
    ~CSkinScrollInterior() override;

    // The parent is also the owner that hears what the page relays.
    BOOL Create(int left, int top, int right, int bottom, CWnd* parent, int pageIndex);
    int GetPageIndex() const { return m_pageIndex; }
    void AddTailPtr(void* pointer) { m_controls.AddTail(pointer); }
    void AddChild(CWnd* child, COLORREF color);
    bool HasChild(const CWnd* child) const;
    void SetChildValue(const CWnd* child, COLORREF color);
    void SetBottomChild(CWnd* child, BOOL plusOne);
    void SetPaintCallback(PaintCallback callback, DWORD user);
    void UpdateHeight();
    int ComputeHeight() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_created = 0;
    RECT m_rect{};
    CWnd* m_owner = nullptr;
    int m_pageIndex = 0;
    CPtrList m_controls{10};
    std::vector<std::pair<CWnd*, COLORREF>> m_framed;
    CWnd* m_bottomChild = nullptr;
    BYTE m_plusOne = 0;
    PaintCallback m_callback = nullptr;
    DWORD m_callbackUser = 0;
};
