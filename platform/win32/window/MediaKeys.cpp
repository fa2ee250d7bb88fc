/*
 * Routes four media keys to the windows that registered them, posting WM_HOTKEY with no modifiers.
 * The channel is opened by the first registration and closed when the last one goes, and it hears
 * of playback changes only while open. One lock guards the channel, the table and the playback
 * state.
 */
#include "platform/win32/window/MediaKeys.h"

#include "platform/win32/window/Message.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct MediaKey {
    HWND window;
    int id;
    UINT vk;
};

// Held while the channel's Open, Close and PlaybackChanged run, so a channel must not call these
// functions from inside them.
std::mutex g_lock;
quorix::win::MediaKeyChannel* g_channel = nullptr;
bool g_open = false;
std::vector<MediaKey> g_keys;
quorix::win::MediaPlayback g_playback = quorix::win::MediaPlayback::Stopped;

bool IsMediaKey(UINT vk)
{
    return vk == VK_MEDIA_PLAY_PAUSE || vk == VK_MEDIA_STOP || vk == VK_MEDIA_PREV_TRACK || vk == VK_MEDIA_NEXT_TRACK;
}

}  // namespace

BOOL RegisterMediaKey(HWND hWnd, int id, UINT vk)
{
    std::lock_guard guard(g_lock);
    if (!g_channel || !IsMediaKey(vk))
        return FALSE;
    for (const MediaKey& key : g_keys)
        if ((key.window == hWnd && key.id == id) || key.vk == vk)
            return FALSE;
    // When opening fails, g_open stays false and nothing is recorded, so the next registration
    // tries again.
    if (!g_open && !(g_open = g_channel->Open()))
        return FALSE;
    g_keys.push_back({hWnd, id, vk});
    return TRUE;
}

BOOL UnregisterMediaKey(HWND hWnd, int id)
{
    std::lock_guard guard(g_lock);
    const auto key = std::find_if(g_keys.begin(), g_keys.end(),
                                  [&](const MediaKey& k) { return k.window == hWnd && k.id == id; });
    if (key == g_keys.end())
        return FALSE;
    g_keys.erase(key);
    if (g_keys.empty() && g_open) {
        g_channel->Close();
        g_open = false;
    }
    return TRUE;
}

namespace quorix::win {

void InstallMediaKeyChannel(MediaKeyChannel* channel)
{
    std::lock_guard guard(g_lock);
    // The old channel is closed while g_channel still points to it. The playback state survives
    // the exchange, the registrations do not.
    if (g_channel && g_open)
        g_channel->Close();
    g_channel = channel;
    g_open = false;
    g_keys.clear();
}

bool DeliverMediaKey(UINT vk)
{
    std::lock_guard guard(g_lock);
    // Registration allows one entry per key, so the first match is the only one. False means that
    // no window holds the key or that the post failed.
    for (const MediaKey& key : g_keys)
        if (key.vk == vk)
            return PostMessageA(key.window, WM_HOTKEY, static_cast<WPARAM>(key.id), MAKELPARAM(0, vk)) != FALSE;
    return false;
}

bool MediaKeyOffered(UINT vk)
{
    std::lock_guard guard(g_lock);
    return std::any_of(g_keys.begin(), g_keys.end(), [vk](const MediaKey& key) { return key.vk == vk; });
}

void SetMediaPlayback(MediaPlayback playback)
{
    std::lock_guard guard(g_lock);
    // Repeating the current state does not notify the channel again.
    if (playback == g_playback)
        return;
    // Stored even while no channel is open, so GetMediaPlayback gives the latest state.
    g_playback = playback;
    if (g_channel && g_open)
        g_channel->PlaybackChanged(playback);
}

MediaPlayback GetMediaPlayback()
{
    std::lock_guard guard(g_lock);
    return g_playback;
}

}  // namespace quorix::win
