// The media keys: registered under the application's atoms while the window
// is up (or offered to the desktop that holds them), and what each does when pressed.

#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"

#include "app/window/PlayPause.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/audiolib/Bass.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "platform/win32/window/HotKey.h"
#include "platform/win32/window/MediaKeys.h"
#include "runtime/log/DumpContext.h"

namespace {

constexpr UINT VK_BROWSER_FAVORITES_KEY = 0xAB;
// In the order of the application's atoms.
constexpr UINT kHotKeys[CQuorixApp::kHotKeyCount] = {VK_MEDIA_PLAY_PAUSE, VK_MEDIA_STOP, VK_MEDIA_PREV_TRACK,
                                                      VK_MEDIA_NEXT_TRACK, VK_BROWSER_FAVORITES_KEY};

}  // namespace

// May be called again: keys already held are passed over, so a repeat tries only those that are
// still missing.
void CQuorixWnd::RegisterHotKeys()
{
    const CQuorixApp* app = CQuorixApp::Get();
    if (!app)
        return;
    for (int i = 0; i < CQuorixApp::kHotKeyCount; ++i) {
        // A key without an atom has no id to register under and is left out.
        if (m_bHotKeyRegistered[i] || !app->GetHotKeyAtom(i))
            continue;
        // The atom serves as the hot key's id, and the 0 asks for the key without modifiers.
        m_bHotKeyRegistered[i] = ::RegisterHotKey(m_hWnd, app->GetHotKeyAtom(i), 0, kHotKeys[i]) != FALSE;
        // The desktop is asked only after the system has refused the key, and not again once it
        // has accepted the offer.
        if (m_bHotKeyRegistered[i] || m_bMediaKeyOffered[i])
            continue;
        // Desktops hold the media keys in their own daemons and hand them to
        // the players that offer them.
        m_bMediaKeyOffered[i] = ::RegisterMediaKey(m_hWnd, app->GetHotKeyAtom(i), kHotKeys[i]) != FALSE;
        DumpContext::Log(GDumpContext,
                         m_bMediaKeyOffered[i] ? "QuorixWnd: the media key 0x%02X is taken from the desktop"
                                               : "QuorixWnd: the media key 0x%02X is not available",
                         kHotKeys[i]);
    }
    // Reports the current playback state at once, so that the desktop need not wait for the next
    // change to learn it.
    MediaPlaybackChanged();
}

void CQuorixWnd::UnregisterHotKeys()
{
    const CQuorixApp* app = CQuorixApp::Get();
    if (!app)
        return;
    for (int i = 0; i < CQuorixApp::kHotKeyCount; ++i) {
        // A flag is cleared only when the release succeeds. After a failure it stays set, so a
        // later call tries again and RegisterHotKeys does not register the key twice.
        if (m_bHotKeyRegistered[i] && ::UnregisterHotKey(m_hWnd, app->GetHotKeyAtom(i)))
            m_bHotKeyRegistered[i] = false;
        if (m_bMediaKeyOffered[i] && ::UnregisterMediaKey(m_hWnd, app->GetHotKeyAtom(i)))
            m_bMediaKeyOffered[i] = false;
    }
}

// Only playing and paused are told apart; any other state of the audio core is reported as
// stopped.
void CQuorixWnd::MediaPlaybackChanged()
{
    if (!g_pAudioCore)
        return;
    using quorix::win::MediaPlayback;
    switch (g_pAudioCore->GetState()) {
    case BASS_ACTIVE_PLAYING: quorix::win::SetMediaPlayback(MediaPlayback::Playing); break;
    case BASS_ACTIVE_PAUSED: quorix::win::SetMediaPlayback(MediaPlayback::Paused); break;
    default: quorix::win::SetMediaPlayback(MediaPlayback::Stopped); break;
    }
}

LRESULT CQuorixWnd::OnHotKey(WPARAM, LPARAM keys)
{
    if (!GPlayer || !g_pAudioCore)
        return 0;
    // The high word of the message's lParam is the virtual key and the low word its modifiers, so
    // the key is known without looking up the atom.
    switch (HIWORD(keys)) {
    case VK_BROWSER_FAVORITES_KEY: {
        CSong* song = GPlayer->GetCurrentSong();
        // The key only adds a favorite: a song that already is one stays so. Unlike the other keys
        // it changes the playlist, hence the tests for the input lock and for access; a stopped
        // player has no song to mark.
        if (!IsLocked() && GPlaylist && GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY) && !g_pAudioCore->IsStopped() && song &&
            !(song->m_nFlags & SONGFLAG_FAVORITE))
            GPlaylist->Favorite_Switch(song, true, ACCESS_ID_NONE);
        break;
    }
    case VK_MEDIA_NEXT_TRACK: GPlayer->Next(); break;
    case VK_MEDIA_PREV_TRACK: GPlayer->Prev(); break;
    case VK_MEDIA_STOP: GPlayer->Stop(); break;
    // Same call as command 259, so the media key and the menu behave alike.
    case VK_MEDIA_PLAY_PAUSE: PlayPauseOrResume(); break;
    default: break;
    }
    return 0;
}
