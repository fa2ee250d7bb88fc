#include "app/XVFServicesImpl.h"

#include "app/commands/ContextMenu.h"
#include "app/window/QuorixWnd.h"

namespace {

constexpr WPARAM kOptionsCommand = 255;

}  // namespace

bool XVFServicesImpl::MainWnd_IsMinimized()
{
    return GQuorixWnd && GQuorixWnd->IsMinimized();
}

bool XVFServicesImpl::MainWnd_IsInTray()
{
    return GQuorixWnd && GQuorixWnd->IsInTray();
}

bool XVFServicesImpl::MainWnd_IsAlwaysOnTop()
{
    return GQuorixWnd && GQuorixWnd->IsAlwaysOnTop();
}

HICON XVFServicesImpl::MainWnd_GetIcon()
{
    if (!GQuorixWnd || !GQuorixWnd->GetSafeHwnd())
        return nullptr;
    return reinterpret_cast<HICON>(GQuorixWnd->SendMessage(WM_GETICON, ICON_BIG, 0));
}

bool XVFServicesImpl::BuildContextMenu(int kind, HMENU& menu)
{
    return ::BuildContextMenu(kind, menu);
}

// The main window's options command; the dialog opens at its last category,
// as it takes no other yet.
void XVFServicesImpl::RunOptions(int)
{
    if (GQuorixWnd && GQuorixWnd->GetSafeHwnd())
        GQuorixWnd->SendMessage(WM_COMMAND, kOptionsCommand, 0);
}
