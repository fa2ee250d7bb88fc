/*
 * Hands out the services the shell installed, or a built-in object with neutral answers while none
 * are, so callers need no null check.
 */
#include "components/xvf/XVFServices.h"

#include <atomic>

namespace {

XVFServices g_fallback;
// Atomic for the pointer alone; the object behind it is neither owned nor guarded.
std::atomic<XVFServices*> g_installed{nullptr};

}  // namespace

bool XVFServices::MainWnd_IsMinimized() { return false; }
bool XVFServices::MainWnd_IsInTray() { return false; }
bool XVFServices::MainWnd_IsAlwaysOnTop() { return false; }
HICON XVFServices::MainWnd_GetIcon() { return nullptr; }

bool XVFServices::BuildContextMenu(int, HMENU& menu)
{
    menu = nullptr;
    return false;
}

void XVFServices::RunOptions(int) {}

XVFServices& GetXVFServices()
{
    XVFServices* installed = g_installed.load();
    return installed ? *installed : g_fallback;
}

void SetXVFServices(XVFServices* services)
{
    g_installed.store(services);
}
