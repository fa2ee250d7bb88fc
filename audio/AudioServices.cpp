/*
 * Holds the process-wide pointer through which the audio code reaches its host services, and the
 * fallback object used while that pointer is null. The pointer is not owned here.
 */
#include "audio/AudioServices.h"

#include <atomic>

namespace {

class FallbackAudioServices final : public AudioServices {
public:
    int32_t Playlist_IsGrouped() override { return 0; }
    CString Playlist_GetGroupHeadFormat() override { return DEFAULT_GROUPHEAD_FORMAT; }
    CString Playlist_GetSongTitleFormat() override { return DEFAULT_SONGTITLE_FORMAT; }
    void Playlist_SetTitlesChanged() override {}
    void SkinMgr_Infobox_UpdateGeneral(HWND, bool, int32_t) override {}
    void SkinMgr_Playlist_SetDirty() override {}
};

FallbackAudioServices g_fallback;
std::atomic<AudioServices*> g_services{nullptr};

}  // namespace

DWORD AudioServices::LoadingMgr_GetNextSongID()
{
    // Relaxed order is enough because only the uniqueness of each number matters.
    static std::atomic<DWORD> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

AudioServices& GetAudioServices()
{
    // Acquire pairs with the release store in SetAudioServices, so a thread that sees the pointer
    // also sees the object's earlier set-up.
    AudioServices* services = g_services.load(std::memory_order_acquire);
    return services ? *services : g_fallback;
}

void SetAudioServices(AudioServices* services)
{
    g_services.store(services, std::memory_order_release);
}
