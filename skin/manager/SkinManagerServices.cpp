#include "skin/manager/SkinManagerServices.h"

#include <atomic>

namespace {

class NoComponents final : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
};

NoComponents g_none;
std::atomic<SkinManagerServices*> g_installed{nullptr};

}  // namespace

// The playlist's rows in its default font.
int SkinManagerServices::GetPlaylistRowHeight(CSkinMgr&) { return 15; }
int SkinManagerServices::GetXVFHeightMetric(CSkinMgr&) { return 7; }
CSkinWnd* SkinManagerServices::CreatePlaylistFrame(CSkinMgr&, int, int) { return nullptr; }
CSkinWnd* SkinManagerServices::CreateXVFFrame(CSkinMgr&, int, int) { return nullptr; }
void SkinManagerServices::PlacePlaylist(CSkinMgr&, CWnd*) {}
void SkinManagerServices::PlaceXVF(CSkinMgr&, CWnd*) {}
void SkinManagerServices::SavePlayerStateAndStop() {}
void SkinManagerServices::RestorePlayerState() {}
bool SkinManagerServices::TearDownComponentFrames(CSkinMgr&) { return false; }
void SkinManagerServices::ReopenToolpool(CSkinMgr&) {}
void SkinManagerServices::ApplySkinToComponents(CSkinMgr&) {}
void SkinManagerServices::RunOnMainThread(std::function<void()> call) { call(); }

SkinManagerServices& GetSkinManagerServices()
{
    SkinManagerServices* installed = g_installed.load();
    return installed ? *installed : g_none;
}

void SetSkinManagerServices(SkinManagerServices* services)
{
    g_installed.store(services);
}
