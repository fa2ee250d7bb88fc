// The media keys: registered under the application's atoms while the window
// is up, and what each does when pressed.

#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"

#include "app/window/PlayPause.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "platform/win32/window/HotKey.h"
#include "runtime/log/DumpContext.h"

namespace {

constexpr UINT VK_BROWSER_FAVORITES_KEY = 0xAB;
// In the order of the application's atoms.
constexpr UINT kHotKeys[CQuorixApp::kHotKeyCount] = {VK_MEDIA_PLAY_PAUSE, VK_MEDIA_STOP, VK_MEDIA_PREV_TRACK,
                                                      VK_MEDIA_NEXT_TRACK, VK_BROWSER_FAVORITES_KEY};

}  // namespace

void CQuorixWnd::RegisterHotKeys()
{
    const CQuorixApp* app = CQuorixApp::Get();
    if (!app)
        return;
    for (int i = 0; i < CQuorixApp::kHotKeyCount; ++i) {
        if (m_bHotKeyRegistered[i] || !app->GetHotKeyAtom(i))
            continue;
        m_bHotKeyRegistered[i] = ::RegisterHotKey(m_hWnd, app->GetHotKeyAtom(i), 0, kHotKeys[i]) != FALSE;
        if (!m_bHotKeyRegistered[i])
            DumpContext::Log(GDumpContext, "QuorixWnd: the media key 0x%02X is not available", kHotKeys[i]);
    }
}

void CQuorixWnd::UnregisterHotKeys()
{
    const CQuorixApp* app = CQuorixApp::Get();
    if (!app)
        return;
    for (int i = 0; i < CQuorixApp::kHotKeyCount; ++i)
        if (m_bHotKeyRegistered[i] && ::UnregisterHotKey(m_hWnd, app->GetHotKeyAtom(i)))
            m_bHotKeyRegistered[i] = false;
}

LRESULT CQuorixWnd::OnHotKey(WPARAM, LPARAM keys)
{
    if (!GPlayer || !g_pAudioCore)
        return 0;
    switch (HIWORD(keys)) {
    case VK_BROWSER_FAVORITES_KEY: {
        CSong* song = GPlayer->GetCurrentSong();
        if (!IsLocked() && GPlaylist && GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY) && !g_pAudioCore->IsStopped() && song &&
            !(song->m_nFlags & SONGFLAG_FAVORITE))
            GPlaylist->Favorite_Switch(song, true, ACCESS_ID_NONE);
        break;
    }
    case VK_MEDIA_NEXT_TRACK: GPlayer->Next(); break;
    case VK_MEDIA_PREV_TRACK: GPlayer->Prev(); break;
    case VK_MEDIA_STOP: GPlayer->Stop(); break;
    case VK_MEDIA_PLAY_PAUSE: PlayPauseOrResume(); break;
    default: break;
    }
    return 0;
}
