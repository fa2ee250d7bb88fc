/*
 * Forwards the playlist window's requests to the main window, which counts as absent until its
 * handle exists.
 */
#include "app/PlaylistWindowServicesImpl.h"

#include "app/commands/ContextMenu.h"
#include "app/window/QuorixWnd.h"

bool PlaylistWindowServicesImpl::BuildContextMenu(int kind, HMENU& menu)
{
    // The leading :: selects the free function; without it this method would call itself forever.
    return ::BuildContextMenu(kind, menu);
}

CWnd* PlaylistWindowServicesImpl::MainWnd_Get()
{
    return GQuorixWnd && GQuorixWnd->GetSafeHwnd() ? GQuorixWnd : nullptr;
}

void PlaylistWindowServicesImpl::MainWnd_ScheduleForeground()
{
    if (GQuorixWnd && GQuorixWnd->GetSafeHwnd())
        GQuorixWnd->ScheduleForeground();
}

bool PlaylistWindowServicesImpl::MainWnd_PreTranslateKey(MSG* msg)
{
    return GQuorixWnd && GQuorixWnd->GetSafeHwnd() && GQuorixWnd->PreTranslateMessage(msg);
}
