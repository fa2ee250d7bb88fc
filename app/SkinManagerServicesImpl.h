#pragma once
// The skin manager's services in the running program: the component windows
// it makes and ends with the main window's skin, which go through the
// component windows' interface (it only logs until those windows exist),
// and the main thread's dispatcher.

#include "skin/manager/SkinManagerServices.h"

class SkinManagerServicesImpl final : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow) override;
    void DestroyComponentWindows(CSkinMgr& manager) override;
    void StorePlaylistRows(CSkinMgr& manager) override;
    void RunOnMainThread(std::function<void()> call) override;
};
