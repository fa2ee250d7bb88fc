// The notification-area icons and the system volume window of the main
// window: made at its start-up, gone with the window, and what the icons ask
// of it.

#include "app/window/QuorixWnd.h"

#include "app/ComponentWindows.h"
#include "audio/AudioVolumeCtrl.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

namespace {

constexpr int32_t kVolumeBar = 1;

// The system volume changed: the volume bar reads it again.
void OnSystemVolumeChanged(float)
{
    GetComponentWindows().Skin_Progbar_UpdateValue(kVolumeBar);
}

}  // namespace

void CQuorixWnd::CreateTrayAndVolume()
{
    SetTrayWindow(this);
    m_TrayIcons.Create();
    m_VolumeWindow.Create(VOLUMECTRL_MODE_SPEAKERS, OnSystemVolumeChanged);
}

void CQuorixWnd::DestroyTrayAndVolume()
{
    m_TrayIcons.Destroy();
    m_VolumeWindow.DestroyWindow();
    if (&GetTrayWindow() == this)
        SetTrayWindow(nullptr);
}

bool CQuorixWnd::IsSkinButtonEnabled(int32_t button)
{
    const SkinnedWindowRecord* record = GSkinMgr ? CSkinMgr::FindRecord(this) : nullptr;
    if (!record)
        return false;
    for (const auto& entry : record->m_Buttons)
        if (entry->nId == button)
            return entry->GetRestingState() != ButtonState_Disabled;
    return false;
}

bool CQuorixWnd::IsQuickAccess()
{
    return GetComponentWindows().Playlist_IsQuickAccess();
}

// Without a playlist window that can show the popup, the window comes back from the tray.
void CQuorixWnd::ShowQuickAccess()
{
    ComponentWindows& windows = GetComponentWindows();
    windows.Playlist_ShowQuickAccess();
    if (!windows.Playlist_IsQuickAccess() && m_bInTray)
        OnRestore();
}

void CQuorixWnd::HideQuickAccess()
{
    GetComponentWindows().Playlist_HideQuickAccess();
}
