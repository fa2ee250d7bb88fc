#pragma once
// The rich tooltip: a top-level pop-up that shows a tip written in a small tag
// language next to a tool (a rectangle of its parent), as a balloon with an
// anchor or as a plain box. It follows the mouse through the messages its
// parent relays, shows a tip after the initial delay, hides it after the
// auto-hide delay, and hands mouse input on its own window back to the parent.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/gdi/FontTypes.h"

#include <vector>

// Display notification code (WM_NOTIFY to the notify window before a tip shows).
#define UDM_TOOLTIP_DISPLAY 1124

// Per-tool settings that override the defaults.
#define PPTOOLTIP_MASK_STYLES 0x0001
#define PPTOOLTIP_MASK_EFFECT 0x0002
#define PPTOOLTIP_MASK_COLORS 0x0004
#define PPTOOLTIP_MASK_DIRECTION 0x0008
#define PPTOOLTIP_MASK_BEHAVIOUR 0x0010

// Behaviour flags.
#define PPTOOLTIP_MULTIPLE_SHOW 0x0001
#define PPTOOLTIP_TRACKING_MOUSE 0x0004
#define PPTOOLTIP_NOCLOSE_OVER 0x0008
#define PPTOOLTIP_DISABLE_AUTOPOP 0x0010

struct PPTOOLINFO {
    HWND hWnd = nullptr;
    DWORD nIDTool = 0;
    RECT rectBounds{};
    HICON hIcon = nullptr;
    CString sTooltip;
    UINT nMask = 0;
    UINT nStyles = 0;
    UINT nDirection = 0;
    UINT nEffect = 0;
    UINT nBehaviour = 0;
    BYTE nGranularity = 0;
    COLORREF crBegin = 0;
    COLORREF crMid = 0;
    COLORREF crEnd = 0;
};

struct NM_PPTOOLTIP_DISPLAY {
    NMHDR hdr;
    POINT* pt;
    PPTOOLINFO* ti;
};

class CPPTooltip : public CWnd {
public:
    static constexpr int kColorSlots = 26;
    static constexpr int kSizeSlots = 12;

    CPPTooltip();
    ~CPPTooltip() override;

    BOOL Create(CWnd* parent, BOOL balloon = TRUE);
    // A tool: the rectangle of the window (its whole client area when none is given).
    void AddTool(CWnd* window, const CString& text, const RECT* rect = nullptr, HICON icon = nullptr);
    void RemoveAllTools();
    // Shows a tip without a tool at once; the point is in the parent's client coordinates.
    void ShowTipAt(POINT point, const CString& text, HICON icon = nullptr);
    UINT GetDirection() const { return m_lastDirection; }
    void HideTooltip();
    void RelayEvent(MSG* message);

    void SetColor(int slot, COLORREF color);
    COLORREF GetColor(int slot) const { return slot >= 0 && slot < kColorSlots ? m_colors[slot] : 0; }
    void SetSize(int slot, int value);
    int GetSize(int slot) const { return slot >= 0 && slot < kSizeSlots ? m_sizes[slot] : 0; }
    // 2 the auto-hide delay, 3 the initial delay.
    void SetDelayTime(DWORD which, UINT milliseconds);
    UINT GetDelayTime(DWORD which) const;
    // tool -1 (or a tool that does not exist) sets the default.
    void SetDirection(UINT direction, int tool = -1);
    void SetBehaviour(UINT flags, int tool = -1);
    void SetStyles(UINT add, UINT remove, int tool = -1);
    void SetEffect(UINT value, BYTE granularity, int tool = -1);
    void SetFont(const CString& face, int pointSize, BOOL underline, BOOL bold, BOOL italic, BOOL strikeOut);
    void SetFont(const LOGFONTA& font);
    const LOGFONTA& GetFont() const { return m_font; }
    void SetNotify(BOOL on);
    void SetDefaultSizes(BOOL balloon);

    int GetPendingTool() const { return m_pendingTool; }
    int GetShownTool() const { return m_shownTool; }
    // The tool being shown, after the display notification.
    const PPTOOLINFO& GetCurrentTool() const { return m_current; }

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // The tool under a screen point, -1 for none.
    int FindTool(POINT screen) const;
    void StartTool(int index, bool delayed);
    void ShowStep();
    // Shows the current tool at the last mouse point.
    void Show();
    void FillDefaults(PPTOOLINFO& tool) const;
    UINT Behaviour() const;
    void StopTimers();
    // The balloon's shape at its size for a direction; the body alone without an anchor.
    HRGN MakeRegion(int width, int height, UINT direction) const;
    PPTOOLINFO* Tool(int index);

    CWnd* m_parent = nullptr;
    std::vector<PPTOOLINFO> m_tools;
    HWND m_notify = nullptr;
    int m_pendingTool = -1;
    int m_shownTool = -1;
    LOGFONTA m_font{};
    COLORREF m_colors[kColorSlots]{};
    UINT m_styles = 0x27;
    UINT m_direction = 3;
    UINT m_behaviour = 0;
    UINT m_effect = 0;
    BYTE m_granularity = 2;
    int m_sizes[kSizeSlots]{};
    UINT m_autoHide = 5000;
    UINT m_initial = 500;
    POINT m_lastMouse{-1, -1};
    PPTOOLINFO m_current;
    UINT m_lastDirection = 3;
    SIZE m_textSize{};
};
