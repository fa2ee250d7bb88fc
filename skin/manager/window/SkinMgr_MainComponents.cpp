/*
 * Brings the playlist and the visual-effects area of the main window back to their saved state.
 * One method adjusts the layout from the settings, changing row counts, enabled flags and panel
 * positions; the other refreshes the volume and seek bars, then loads each component's
 * configuration before showing its frame and updating its button.
 */
#include "skin/manager/SkinMgr.h"

#include "config/ConfigStores.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"

namespace {

constexpr int kDefaultPlaylistRows = 40;

}  // namespace

void CSkinMgr::RestoreMainLayout()
{
    // A setting nobody registered leaves the skin's own layout.
    SkinComponentPlacement& playlist = m_PlaylistPlacement;
    const CConfigValue* enabled = g_ConfigSettings.FindValue(kPlaylistEnabledSetting);
    CConfigValue* items = g_ConfigSettings.FindValue(kPlaylistItemsSetting);
    if (playlist.bPlaced && playlist.nEmbeddingMode != Embedding_Windowed && enabled && items) {
        // The resize takes a difference, not a total. With 12 saved rows and 20 current ones, an
        // enabled playlist changes by -8; a disabled one changes by -20, down to none, and keeps
        // the 12 in nSavedRows.
        const int rows = items->GetVariant(0).GetInt();
        playlist.bEnabled = enabled->GetVariant(0).GetBool();
        if (playlist.bEnabled) {
            ResizePlaylistRows(rows - playlist.nCurRows, false);
        } else {
            ResizePlaylistRows(-playlist.nCurRows, false);
            playlist.nSavedRows = rows;
        }
        // Shown again, a playlist without rows would not show at all.
        if (rows <= 0) {
            playlist.nSavedRows = kDefaultPlaylistRows;
            items->SetFirstInt(kDefaultPlaylistRows);
        }
    }

    SkinComponentPlacement& xvf = m_XVFPlacement;
    if (const CConfigValue* shown = g_ConfigSettings.FindValue(kXVFEnabledSetting))
        xvf.bEnabled = shown->GetVariant(0).GetBool();
    // A static area overrides the saved setting, so only a dynamic one can be collapsed below.
    if (xvf.nEmbeddingMode == Embedding_Static)
        xvf.bEnabled = true;
    if (xvf.bPlaced && xvf.nEmbeddingMode == Embedding_Dynamic && !xvf.bEnabled && xvf.pPanel) {
        // Hiding the panel leaves a gap, so what lies below moves up by its height: a box from 100
        // to 180 gives an offset of -80.
        const RECT& box = xvf.pPanel->region.GetBox();
        SetPanelVisible(*xvf.pPanel, false);
        Panel_OffsetAllBelow(*xvf.pPanel, -(box.bottom - box.top));
    }
}

void CSkinMgr::RestoreMainComponents()
{
    Progbar_UpdateValue(nullptr, Progbar_Volume);
    Progbar_UpdateValue(nullptr, Progbar_Seek);
    GetSkinManagerServices().ApplyPlaylistConfig(*this);
    ShowPlaylistFrame();
    UpdateButton(nullptr, kPlaylistButton);
    GetSkinManagerServices().LoadXVFConfig(*this);
    ShowXVFFrame();
    UpdateButton(nullptr, kXVFButton);
}
