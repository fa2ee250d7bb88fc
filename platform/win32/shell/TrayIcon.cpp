/*
 * Checks notification-area requests and passes them to the one installed TrayHost, which is kept
 * in an atomic pointer.
 */
#include "platform/win32/shell/TrayIcon.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<quorix::win::TrayHost*> g_host{nullptr};

}  // namespace

void quorix::win::InstallTrayHost(TrayHost* host) { g_host.store(host); }

BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData)
{
    // Loaded once, so that the null test and the calls below use the same host.
    quorix::win::TrayHost* host = g_host.load();
    if (!host || !lpData || lpData->cbSize < sizeof(NOTIFYICONDATAA) || !lpData->hWnd ||
        !std::memchr(lpData->szTip, '\0', sizeof(lpData->szTip)))
        return FALSE;
    switch (dwMessage) {
    case NIM_ADD:
        return host->Add(*lpData);
    case NIM_MODIFY:
        return host->Modify(*lpData);
    case NIM_DELETE:
        return host->Delete(lpData->hWnd, lpData->uID);
    default:
        return FALSE;
    }
}
