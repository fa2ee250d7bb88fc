/*
 * Keeps the installed services in one atomic pointer and answers with a static fallback while it
 * is null. The getter looks the pointer up anew on each call, so a change takes effect at the next
 * call, while a reference fetched earlier still points to the former object.
 */
#include "playlist/PlaylistServices.h"

#include <atomic>

#include "audio/Song.h"
#include "runtime/files/PathUtils.h"
#include "runtime/RuntimeServices.h"

namespace {

// Overrides just the pure virtual methods; the others keep the defaults of the base class.
// MainWnd_LockForRead, for instance, forwards to the empty MainWnd_Lock here.
class FallbackPlaylistServices final : public PlaylistServices {
public:
    bool Player_IsPlayingSong(DWORD) override { return false; }
    void Player_Stop() override {}
    void Player_StopSong(DWORD) override {}
    void Player_RemoveFromHistory(DWORD) override {}
    void Player_ResetHistories() override {}
    // -1 stands for no choice; XPL_PlaylistState accepts only identifiers above 0 and saves index
    // -1 for it.
    int32_t Player_GetPlayAsNextSongID() override { return -1; }
    void Player_SetPlayAsNextSongID(int32_t) override {}
    void Player_ClearPlayAsNext(DWORD) override {}
    void Player_UpdateFavoritesOnly() override {}
    void Player_SaveStateAndStop() override {}
    void Player_RestoreState() override {}
    // With no player to open the source, a song counts as playable when its path exists as a file.
    bool Player_ProbeSong(CSong& song) override { return FileExists(song.m_strPath); }
    bool Player_IsFavoritesOnlyEffective() override { return false; }
    bool Player_IsPreferFavoritesEnabled() override { return false; }
    int32_t Player_GetPreferRatio() override { return 1; }
    DWORD Player_GetLastStartedSongID() override { return 0; }
    int32_t LoadingMgr_GetQueueCount() override { return 0; }
    void SkinMgr_Infobox_UpdateGeneral(int32_t, int32_t, int32_t) override {}
    void SkinMgr_Infobox_ShowMessage(int32_t, bool) override {}
    void PlaylistWnd_SetDirty() override {}
    void PlaylistWnd_Redraw() override {}
    void PlaylistWnd_Refresh(bool) override {}
    void PlaylistWnd_RequestScrollbarRange() override {}
    void PlaylistWnd_RequestScrollbarPos() override {}
    void PlaylistWnd_UpdateScrollbarRange() override {}
    void PlaylistWnd_UpdateScrollbarPos() override {}
    void PlaylistWnd_FollowAppend() override {}
    void PlaylistWnd_SetCurSel(int32_t) override {}
    int32_t PlaylistWnd_GetTopIndex() override { return 0; }
    void PlaylistWnd_SetTopIndex(int32_t) override {}
    void PlaylistWnd_RemoveAt(int32_t, ULONGLONG) override {}
    void MainWnd_Lock(bool) override {}
    void MainWnd_PostPlaylistNotice() override {}
    // Boxes are the one output that is not swallowed: both kinds go on to the runtime's services,
    // so failures such as an unsuccessful save are still reported.
    void MessageBox_Warning(const CString& text) override { GetRuntimeServices().MessageBoxWarning(text); }
    void MessageBox_Error(const CString& text) override { GetRuntimeServices().MessageBoxError(text); }
};

FallbackPlaylistServices g_fallback;
std::atomic<PlaylistServices*> g_services{nullptr};

}  // namespace

PlaylistServices& GetPlaylistServices()
{
    // The acquire load pairs with the release store in the setter, so another thread does not see
    // the pointer before the object's contents.
    PlaylistServices* services = g_services.load(std::memory_order_acquire);
    return services ? *services : g_fallback;
}

void SetPlaylistServices(PlaylistServices* services)
{
    g_services.store(services, std::memory_order_release);
}
