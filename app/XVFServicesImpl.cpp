/*
 * Answers from the main window in GQuorixWnd; without it the states are false, the icon is null
 * and the options command does nothing.
 */
#include "app/XVFServicesImpl.h"

#include "app/commands/ContextMenu.h"
#include "app/window/QuorixWnd.h"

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
    // The leading :: selects the free function; without it this method would call itself.
    return ::BuildContextMenu(kind, menu);
}

// The main window's options command, on the category asked for.
void XVFServicesImpl::RunOptions(int category)
{
    if (GQuorixWnd && GQuorixWnd->GetSafeHwnd())
        GQuorixWnd->RunOptions(category);
}
