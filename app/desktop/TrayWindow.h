#pragma once
// What the tray icons ask of the main window and of the windows it reaches:
// its input lock and tray state, its title, commands sent to it, the skin's
// history menus and buttons, and the playlist's quick-access popup. The main
// window installs itself at start-up; until then the tray acts as beside a
// window that is unlocked, not in the tray and has no skin.

#include "platform/mfc/Afx.h"

class TrayWindow {
public:
    virtual ~TrayWindow() = default;
    virtual bool IsLocked() { return false; }
    virtual bool IsInTray() { return false; }
    virtual CString GetTitleText() { return CString(); }
    // Target of the tray's WM_COMMAND messages; null drops them.
    virtual HWND GetHandle() { return nullptr; }
    // The main window's skin button with this number is enabled (its "on" look).
    virtual bool IsSkinButtonEnabled(int32_t /*button*/) { return false; }
    // The history menu (2 backward, 3 forward) at a screen point, owned by owner.
    virtual void DisplayHistoryMenu(int32_t /*type*/, HWND /*owner*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual bool IsQuickAccess() { return false; }
    virtual void ShowQuickAccess() {}
    virtual void HideQuickAccess() {}
};

TrayWindow& GetTrayWindow();
// Null restores the fallback. The window must outlive its installation.
void SetTrayWindow(TrayWindow* window);
