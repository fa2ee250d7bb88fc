#pragma once
// The component windows of the running program. Each group of calls goes to
// its window in components/ or dialogs/ once that window exists; a call no
// window takes yet keeps the null answer and its log line.

#include "app/NullComponentWindows.h"
#include "components/toolpool/SkinMgr_Toolpool.h"

#include <memory>

class AppComponentWindows : public NullComponentWindows {
public:
    // The playlist window: AppComponentWindows_Playlist.cpp.

    // The visual-effects window and its plug-ins: AppComponentWindows_XVF.cpp.

    // The toolpool: AppComponentWindows_Toolpool.cpp.
    void Toolpool_UpdateRecorderState() override;
    float Toolpool_GetEqualizerBand(int32_t band) override;
    bool Toolpool_IsVisible() override;
    void Toolpool_Create(CSkinMgr& manager, CWnd* mainWindow) override;
    void Toolpool_Destroy(CSkinMgr& manager) override;
    CWnd* Toolpool_GetWindow() override;
    CSkinMgr_Toolpool* GetToolpool() const { return m_pToolpool.get(); }

private:
    std::unique_ptr<CSkinMgr_Toolpool> m_pToolpool;

public:
    // The on-screen display: AppComponentWindows_Splash.cpp.

    // The dialogs: AppComponentWindows_Dialogs.cpp.
};
