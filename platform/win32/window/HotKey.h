#pragma once
// Global hot keys: keys that reach a window whichever program has the
// keyboard, as WM_HOTKEY (wParam the id, lParam the modifiers in the low and
// the virtual key in the high word). The display driver grabs them from the
// desktop through a HotKeyGrabber; without one (no display, or a desktop
// that offers no grabs) every registration fails.

#include "platform/win32/Types.h"
#include "platform/win32/window/WindowTypes.h"

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008

// FALSE with ERROR_HOTKEY_ALREADY_REGISTERED when the id or the key is taken,
// here or by another program.
BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
// FALSE with ERROR_HOTKEY_NOT_REGISTERED for an id the window does not hold.
BOOL UnregisterHotKey(HWND hWnd, int id);

namespace quorix::win {

class HotKeyGrabber {
public:
    virtual ~HotKeyGrabber() = default;
    // False when the desktop cannot give the key (unknown, or grabbed by another program).
    virtual bool Grab(UINT vk, UINT modifiers) = 0;
    virtual void Release(UINT vk, UINT modifiers) = 0;
};

// Null removes the grabber; keys it held are forgotten with it.
void InstallHotKeyGrabber(HotKeyGrabber* grabber);
// A grabbed key was pressed: posts WM_HOTKEY to the window that registered it.
void DeliverHotKey(UINT vk, UINT modifiers);

}  // namespace quorix::win
