#pragma once
// The visual-effects window's services in the running program: the main
// window's state and icon, the program's menus and the options dialog.

#include "components/xvf/XVFServices.h"

class XVFServicesImpl final : public XVFServices {
public:
    bool MainWnd_IsMinimized() override;
    bool MainWnd_IsInTray() override;
    bool MainWnd_IsAlwaysOnTop() override;
    HICON MainWnd_GetIcon() override;
    bool BuildContextMenu(int kind, HMENU& menu) override;
    void RunOptions(int category) override;
};
