#pragma once
// What the playlist window and its frames ask of the shell, answered by the
// main window and the program's menus.

#include "components/playlist/PlaylistWindowServices.h"

class PlaylistWindowServicesImpl : public PlaylistWindowServices {
public:
    bool BuildContextMenu(int kind, HMENU& menu) override;
    CWnd* MainWnd_Get() override;
    void MainWnd_ScheduleForeground() override;
    bool MainWnd_PreTranslateKey(MSG* msg) override;
};
