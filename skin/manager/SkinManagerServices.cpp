#include "skin/manager/SkinManagerServices.h"

#include <atomic>

namespace {

class NoComponentWindows final : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
};

NoComponentWindows g_none;
std::atomic<SkinManagerServices*> g_installed{nullptr};

}  // namespace

SkinManagerServices& GetSkinManagerServices()
{
    SkinManagerServices* installed = g_installed.load();
    return installed ? *installed : g_none;
}

void SetSkinManagerServices(SkinManagerServices* services)
{
    g_installed.store(services);
}
