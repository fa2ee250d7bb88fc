#pragma once
// Skin manager services that make the frames of windowed components: a
// skinned window each, with one panel over the whole window, as the
// component windows' frames have. Installed while they live.

#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/elements/SkinPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorix::test {

class FrameServices final : public SkinManagerServices {
public:
    FrameServices() { SetSkinManagerServices(this); }
    ~FrameServices() override { SetSkinManagerServices(nullptr); }

    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
    CSkinWnd* CreatePlaylistFrame(CSkinMgr& manager, int width, int height) override
    {
        return Make(manager, width, height);
    }
    CSkinWnd* CreateXVFFrame(CSkinMgr& manager, int width, int height) override { return Make(manager, width, height); }
    void PlacePlaylist(CSkinMgr&, CWnd* parent) override { placedIn = parent; }
    void PlaceXVF(CSkinMgr&, CWnd* parent) override { placedIn = parent; }

    // Every frame made stays until the services go, after the managers that use them.
    CSkinWnd* Make(CSkinMgr& manager, int width, int height)
    {
        requested = SIZE{width, height};
        auto& frame = frames.emplace_back(std::make_unique<CSkinWnd>());
        EXPECT_TRUE(frame->Create(std::nullopt, width, height, 0, 0, "Frame", nullptr));
        manager.AttachSkin(frame.get(), true, true, "Frame");
        auto panel = std::make_unique<SkinPanel>();
        panel->bPresent = true;
        panel->region.Set(CreateRectRgn(0, 0, width, height), RECT{0, 0, width, height});
        CSkinMgr::FindRecord(frame.get())->m_Panels.push_back(std::move(panel));
        return frame.get();
    }

    std::vector<std::unique_ptr<CSkinWnd>> frames;
    SIZE requested{};
    CWnd* placedIn = nullptr;
};

}  // namespace quorix::test
