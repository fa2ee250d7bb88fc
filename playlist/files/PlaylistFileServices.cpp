/*
 * Answers a playlist load or save from the global loading manager, player and audio core, with
 * neutral answers where one of them does not exist. State queries read the globals directly on the
 * calling thread, while player commands are handed to the main thread and report nothing back. A
 * single atomic pointer decides whether callers get this implementation or an installed
 * replacement.
 */
#include "playlist/files/PlaylistFileServices.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"

#include <atomic>
#include <functional>

namespace {

// The player and the boxes belong to the main thread.
void WithPlayer(std::function<void(CPlayer&)> call)
{
    // GPlayer is tested when the call runs, not when it is handed over, so a command that finds no
    // player is dropped. The lambdas below capture their arguments by value because they may run
    // after the method has returned.
    MainThreadCalls::Run([call = std::move(call)] {
        if (GPlayer)
            call(*GPlayer);
    });
}

class ProgramFileServices final : public PlaylistFileServices {
public:
    void LoadingMgr_SetLoadingPlaylist(bool loading) override
    {
        if (!GLoadingMgr)
            return;
        if (loading)
            GLoadingMgr->SetLoadingPlaylist();
        else
            GLoadingMgr->ClearLoadingPlaylist();
    }
    bool LoadingMgr_IsStopping() override
    {
        // Without a manager there is no thread to stop, so the answer is false and a load carries
        // on.
        return GLoadingMgr && GLoadingMgr->GetThreadState() == LOADING_STATE_STOPPING;
    }
    // A missing core counts as stopped, which agrees with the answers below: not paused, position
    // 0 and speed factor 1.
    bool AudioCore_IsStopped() override { return !g_pAudioCore || g_pAudioCore->IsStopped(); }
    bool AudioCore_IsPaused() override { return g_pAudioCore && g_pAudioCore->IsPaused(); }
    int64_t AudioCore_GetPositionBytes() override
    {
        return g_pAudioCore ? static_cast<int64_t>(g_pAudioCore->GetPositionBytes()) : 0;
    }
    float AudioCore_GetPitch() override { return g_pAudioCore ? g_pAudioCore->GetSpeed() : 1.0f; }
    DWORD Player_GetCurrentSongID() override
    {
        const CSong* song = GPlayer ? GPlayer->GetCurrentSong() : nullptr;
        return song ? song->m_nSongID : 0;
    }
    void Player_SetStartPaused(bool paused) override
    {
        WithPlayer([paused](CPlayer& player) { player.SetStartPaused(paused); });
    }
    void Player_PlayID(DWORD songID) override
    {
        WithPlayer([songID](CPlayer& player) { player.PlayID(static_cast<int32_t>(songID), true); });
    }
    void Player_Pause() override
    {
        WithPlayer([](CPlayer& player) { player.Pause(); });
    }
    void Player_Seek(int32_t mode, int64_t value) override
    {
        WithPlayer([mode, value](CPlayer& player) { player.Seek(mode, value); });
    }
    void Player_SetRepeatSongID(int32_t songID) override
    {
        WithPlayer([songID](CPlayer& player) { player.SetRepeatSongID(songID); });
    }
    void Player_SetChannelAttribute(int32_t kind, float value) override
    {
        WithPlayer([kind, value](CPlayer& player) { player.SetChannelAttribute(kind, value); });
    }
    void MessageBox_Info(const CString& text) override { Tell(LoadingMgr::Box::Info, text); }
    void MessageBox_Error(const CString& text) override { Tell(LoadingMgr::Box::Error, text); }

private:
    // Without a loading manager (a tool's own load) the box shows as it comes.
    static void Tell(LoadingMgr::Box kind, const CString& text)
    {
        if (GLoadingMgr) {
            GLoadingMgr->Tell(kind, text);
            return;
        }
        MainThreadCalls::Run([kind, text] { LoadingMgr::Show(kind, text); });
    }
};

ProgramFileServices g_program;
// Null stands for g_program, so nothing has to be installed before the first use.
std::atomic<PlaylistFileServices*> g_services{nullptr};

}  // namespace

PlaylistFileServices& GetPlaylistFileServices()
{
    PlaylistFileServices* services = g_services.load(std::memory_order_acquire);
    return services ? *services : g_program;
}

void SetPlaylistFileServices(PlaylistFileServices* services)
{
    // Pairs with the acquire load above: a thread that sees the new pointer also sees what was
    // written to the object before this store. Ownership stays with the caller.
    g_services.store(services, std::memory_order_release);
}
