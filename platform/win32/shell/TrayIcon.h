#pragma once
// The notification area (system tray): icons that a window adds, changes and
// removes with Shell_NotifyIconA, and whose mouse messages come back to that
// window as its callback message (wParam the icon id, lParam the mouse
// message: WM_LBUTTONUP, WM_MBUTTONUP or WM_RBUTTONUP). The display driver
// installs the desktop's tray; without one every call fails, as on a desktop
// without notification area.

#include "platform/win32/gdi/GdiTypes.h"
#include "platform/win32/window/WindowTypes.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[64];
};
typedef NOTIFYICONDATAA* PNOTIFYICONDATAA;
typedef NOTIFYICONDATAA NOTIFYICONDATA;

// NIM_ADD fails for an icon that exists; NIM_MODIFY for one the tray does not
// know (never added, or lost when the tray restarted).
BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData);
inline BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATAA lpData) { return Shell_NotifyIconA(dwMessage, lpData); }

namespace quorix::win {

class TrayHost {
public:
    virtual ~TrayHost() = default;
    // The data is checked: a window, the tip ended within its field.
    virtual bool Add(const NOTIFYICONDATAA& data) = 0;
    virtual bool Modify(const NOTIFYICONDATAA& data) = 0;
    virtual bool Delete(HWND window, UINT id) = 0;
};

// Installs the tray for the process; null removes it.
void InstallTrayHost(TrayHost* host);

}  // namespace quorix::win
