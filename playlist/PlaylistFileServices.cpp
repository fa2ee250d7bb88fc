/*
 * Holds the pointer through which playlist file code reaches the player, the audio core and the
 * loading manager. While none is installed, a static fallback answers as a stopped, unpaused
 * player at position 0 with pitch 1.0, and ignores commands.
 */
#include "playlist/PlaylistFileServices.h"

#include "runtime/RuntimeServices.h"

#include <atomic>

namespace {

class FallbackPlaylistFileServices final : public PlaylistFileServices {
public:
    void LoadingMgr_SetLoadingPlaylist(bool) override {}
    bool LoadingMgr_IsStopping() override { return false; }
    bool AudioCore_IsStopped() override { return true; }
    bool AudioCore_IsPaused() override { return false; }
    int64_t AudioCore_GetPositionBytes() override { return 0; }
    float AudioCore_GetPitch() override { return 1.0f; }
    DWORD Player_GetCurrentSongID() override { return 0; }
    void Player_SetStartPaused(bool) override {}
    void Player_PlayID(DWORD) override {}
    void Player_Pause() override {}
    void Player_Seek(int32_t, int64_t) override {}
    void Player_SetRepeatSongID(int32_t) override {}
    void Player_SetChannelAttribute(int32_t, float) override {}
    void MessageBox_Info(const CString& text) override { GetRuntimeServices().MessageBoxInfo(text); }
};

FallbackPlaylistFileServices g_fallback;
// The release store pairs with the acquire load, so a thread that sees a new pointer also sees the
// object behind it fully built. The pointer is not owned here.
std::atomic<PlaylistFileServices*> g_services{nullptr};

}  // namespace

PlaylistFileServices& GetPlaylistFileServices()
{
    PlaylistFileServices* services = g_services.load(std::memory_order_acquire);
    // Null means nothing is installed, so callers get a usable reference either way.
    return services ? *services : g_fallback;
}

void SetPlaylistFileServices(PlaylistFileServices* services)
{
    g_services.store(services, std::memory_order_release);
}
