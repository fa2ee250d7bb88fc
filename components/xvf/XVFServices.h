#pragma once
// What the visual-effects window needs of the shell above it: the main
// window's state, its icon, the program's context menus and the options
// dialog. The shell installs its implementation at start-up; until then (and
// in tests that install nothing) the main window is taken as shown, not on
// top, and menus and options do nothing. The input lock, the Space key, the
// topmost switch and the on-screen display's Z order come through the skin
// manager's services.

#include "platform/mfc/Afx.h"

class XVFServices {
public:
    virtual ~XVFServices() = default;

    virtual bool MainWnd_IsMinimized();
    virtual bool MainWnd_IsInTray();
    virtual bool MainWnd_IsAlwaysOnTop();
    virtual HICON MainWnd_GetIcon();
    // The program's menu of that kind (11 the visual effects' own); false
    // with menu null when there is none. The caller destroys it.
    virtual bool BuildContextMenu(int kind, HMENU& menu);
    // The options dialog, modally, opened at that category.
    virtual void RunOptions(int category);
};

XVFServices& GetXVFServices();
// Null restores the fallback. The services must outlive their installation.
void SetXVFServices(XVFServices* services);
