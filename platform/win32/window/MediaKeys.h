#pragma once
// Media keys that the desktop keeps for itself. Where another program (the
// desktop's own key daemon) holds a media key, its grab (RegisterHotKey) is
// refused, and the desktop hands the key's command to the media players that
// offer it on a channel of its own instead (on Linux the media-player
// interface on the session bus). A window offers the media keys it could not
// grab; their commands reach it as the hot keys would have: WM_HOTKEY with the
// id it gave and the virtual key in the high word of lParam. The display
// driver installs the channel; without one every offer fails.

#include "platform/win32/Types.h"
#include "platform/win32/window/WindowTypes.h"

// FALSE without a channel, for a key other than the four media keys (play or
// pause, stop, previous, next), or for an id or key already offered.
BOOL RegisterMediaKey(HWND hWnd, int id, UINT vk);
// FALSE for an id the window does not offer.
BOOL UnregisterMediaKey(HWND hWnd, int id);

namespace quorix::win {

// What the player does now: the desktop shows it, and hands the keys to a
// playing player first.
enum class MediaPlayback { Stopped, Playing, Paused };

class MediaKeyChannel {
public:
    virtual ~MediaKeyChannel() = default;
    // Offers the player to the desktop; called when the first key is offered.
    // False when the desktop has no such channel (no session bus).
    virtual bool Open() = 0;
    // Called when the last key is taken back.
    virtual void Close() = 0;
    // The playback changed; called on any thread.
    virtual void PlaybackChanged(MediaPlayback playback) = 0;
};

// Null removes the channel; keys offered through it are forgotten with it.
void InstallMediaKeyChannel(MediaKeyChannel* channel);
// The desktop asked for the key's command: posts WM_HOTKEY to the window that
// offers the key. False when no window does.
bool DeliverMediaKey(UINT vk);
bool MediaKeyOffered(UINT vk);
// Any thread tells what the player does; the channel answers with it.
void SetMediaPlayback(MediaPlayback playback);
MediaPlayback GetMediaPlayback();

}  // namespace quorix::win
