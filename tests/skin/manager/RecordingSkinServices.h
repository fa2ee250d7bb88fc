/*
 * Installs itself as the skin manager's services on construction and puts null back on
 * destruction, so keep only one instance alive at a time: the first to go would uninstall the
 * other. The overrides append to one shared list, which lets a test compare which calls came and
 * in what order.
 */
#pragma once
// Skin manager services that record each call by a short name.

#include "skin/manager/SkinManagerServices.h"

#include <string>
#include <vector>

namespace quorix::test {

class RecordingSkinServices : public SkinManagerServices {
public:
    RecordingSkinServices() { SetSkinManagerServices(this); }
    ~RecordingSkinServices() override { SetSkinManagerServices(nullptr); }

    void CreateComponentWindows(CSkinMgr&, CWnd*) override { calls.push_back("create"); }
    void DestroyComponentWindows(CSkinMgr&) override { calls.push_back("destroy"); }
    void StorePlaylistRows(CSkinMgr&) override { calls.push_back("rows"); }
    void SavePlayerStateAndStop() override { calls.push_back("save-player"); }
    void RestorePlayerState() override { calls.push_back("restore-player"); }
    bool TearDownComponentFrames(CSkinMgr&) override
    {
        calls.push_back("tear-down");
        return toolpoolOpen;
    }
    void CreateToolpool(CSkinMgr&) override { calls.push_back("reopen-toolpool"); }
    void ApplySkinToComponents(CSkinMgr&) override { calls.push_back("apply"); }

    std::vector<std::string> calls;
    // What TearDownComponentFrames returns; set it before the manager makes that call.
    bool toolpoolOpen = false;
};

}  // namespace quorix::test
