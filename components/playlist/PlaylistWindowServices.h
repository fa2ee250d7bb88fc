#pragma once
// What the playlist window and its frames need of the shell above them: the
// program's context menus, the main window (which owns the menus, receives
// their commands and handles the keys of the frames) and its bringing to the
// front. The shell installs its implementation while the window lives; until
// then (and in tests that install nothing) there is no menu and no main
// window. The input lock, the Space key and the main-thread dispatcher come
// through the skin manager's services.

#include "platform/mfc/Afx.h"
#include "platform/win32/window/WindowTypes.h"

class CWnd;

class PlaylistWindowServices {
public:
    virtual ~PlaylistWindowServices() = default;

    // The program's menu of that kind (0 general, 6 playlist, 9 song); false
    // with menu null when there is none. The caller destroys it.
    virtual bool BuildContextMenu(int kind, HMENU& menu);
    // The main window, null while there is none.
    virtual CWnd* MainWnd_Get();
    // A press in the playlist brings the main window to the front.
    virtual void MainWnd_ScheduleForeground();
    // A key message that reached a playlist frame, handled as the main
    // window's own; true when it was taken.
    virtual bool MainWnd_PreTranslateKey(MSG* msg);
};

PlaylistWindowServices& GetPlaylistWindowServices();
// Null restores the fallback. The services must outlive their installation.
void SetPlaylistWindowServices(PlaylistWindowServices* services);
