#pragma once
// The component windows of the running program. Each group of calls goes to
// its window in components/ or dialogs/ once that window exists; a call no
// window takes yet keeps the null answer and its log line.

#include "app/NullComponentWindows.h"

class AppComponentWindows : public NullComponentWindows {
public:
    // The playlist window: AppComponentWindows_Playlist.cpp.

    // The visual-effects window and its plug-ins: AppComponentWindows_XVF.cpp.

    // The toolpool: AppComponentWindows_Toolpool.cpp.

    // The on-screen display: AppComponentWindows_Splash.cpp.

    // The dialogs: AppComponentWindows_Dialogs.cpp.
};
