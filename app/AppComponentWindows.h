#pragma once
// The component windows of the running program. Each group of calls goes to
// its window in components/ or dialogs/ once that window exists; a call no
// window takes yet keeps the null answer and its log line.

#include "app/NullComponentWindows.h"
#include "components/osd/AlphaSplashMgr.h"

#include <memory>

class AppComponentWindows : public NullComponentWindows {
public:
    // The playlist window: AppComponentWindows_Playlist.cpp.

    // The visual-effects window and its plug-ins: AppComponentWindows_XVF.cpp.

    // The toolpool: AppComponentWindows_Toolpool.cpp.

    // The on-screen display: AppComponentWindows_Splash.cpp.
    bool Splash_InitSystem() override;
    void Splash_ExitSystem() override;
    void Splash_ShowSong(DWORD songID, const CString& prefix) override;
    void Splash_UpdateSong(DWORD songID, const CString& prefix) override;
    void Splash_RequestZOrderUpdate() override;

private:
    std::unique_ptr<AlphaSplashMgr> m_pSplashMgr;

public:
    // The dialogs: AppComponentWindows_Dialogs.cpp.
};
