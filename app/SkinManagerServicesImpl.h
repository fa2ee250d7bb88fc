#pragma once
// The skin manager's services in the running program: the component windows
// it makes and ends with the main window's skin. They go through the
// component windows' interface, which only logs until those windows exist.

#include "skin/manager/SkinManagerServices.h"

class SkinManagerServicesImpl final : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow) override;
    void DestroyComponentWindows(CSkinMgr& manager) override;
    void StorePlaylistRows(CSkinMgr& manager) override;
};
