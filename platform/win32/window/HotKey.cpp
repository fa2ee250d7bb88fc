/*
 * Keeps a table of registered hot keys, in step with what the grabber holds: registering grabs a
 * key and records it, unregistering releases and erases it, and delivery looks the pressed key up
 * to post to its window. One lock covers the table and the grabber pointer.
 */
#include "platform/win32/window/HotKey.h"

#include "platform/win32/Window.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/window/Message.h"

#include <mutex>
#include <vector>

namespace {

struct HotKey {
    HWND window;
    int id;
    UINT modifiers;
    UINT vk;
};

// Held during Grab and Release and not recursive, so a grabber must not call back into these
// functions from there.
std::mutex g_lock;
quorix::win::HotKeyGrabber* g_grabber = nullptr;
std::vector<HotKey> g_keys;

}  // namespace

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk)
{
    std::lock_guard guard(g_lock);
    for (const HotKey& key : g_keys) {
        // Ids are per window, but a key with its modifiers has one holder across all windows.
        if ((key.window == hWnd && key.id == id) || (key.vk == vk && key.modifiers == fsModifiers)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    }
    // Grabbed before it is recorded, so a refusal leaves no entry behind.
    if (!g_grabber || !g_grabber->Grab(vk, fsModifiers)) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    g_keys.push_back({hWnd, id, fsModifiers, vk});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id)
{
    std::lock_guard guard(g_lock);
    for (auto key = g_keys.begin(); key != g_keys.end(); ++key) {
        if (key->window != hWnd || key->id != id)
            continue;
        if (g_grabber)
            g_grabber->Release(key->vk, key->modifiers);
        g_keys.erase(key);
        return TRUE;
    }
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
}

namespace quorix::win {

void InstallHotKeyGrabber(HotKeyGrabber* grabber)
{
    std::lock_guard guard(g_lock);
    g_grabber = grabber;
    // Registrations do not carry over to a new grabber; windows must register again.
    g_keys.clear();
}

void DeliverHotKey(UINT vk, UINT modifiers)
{
    std::lock_guard guard(g_lock);
    for (const HotKey& key : g_keys)
        if (key.vk == vk && key.modifiers == modifiers)
            PostMessageA(key.window, WM_HOTKEY, static_cast<WPARAM>(key.id), MAKELPARAM(modifiers, vk));
}

}  // namespace quorix::win
