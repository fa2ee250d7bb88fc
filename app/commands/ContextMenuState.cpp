// The snapshot the menus are built from, read from the running program
// before the menu shows: a menu may be stale by the time an entry is chosen,
// and every command tests its conditions again. The playlist's part is read
// under its lock, as the loading thread appends meanwhile; the menu runs
// without it.

#include "app/commands/ContextMenu.h"

#include "app/ComponentWindows.h"
#include "app/window/QuorixWnd.h"
#include "audio/AudioCore.h"
#include "config/ConfigStores.h"
#include "platform/audiolib/Bass.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/elements/SkinPanel.h"

#include <cstdio>

namespace {

// Takes the first value stored under the path and reads it as a yes or no.
bool Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path).GetVariant(0).GetBool();
}

// Needs both conditions: a component the skin has not placed and one embedded statically each
// count as not toggleable, whatever their visibility.
bool IsToggleable(const SkinComponentPlacement& placement)
{
    return placement.bPlaced && placement.nEmbeddingMode != Embedding_Static;
}

// The panel pointer is tested before its flag is read, so a placement marked as placed but without
// a panel counts as hidden.
bool IsShown(const SkinComponentPlacement& placement)
{
    return placement.bPlaced && placement.pPanel && placement.pPanel->bVisible;
}

// Needs a skin manager, which the caller tests; the main window, in contrast, may still be
// missing.
void ReadSkins(ContextMenuState& state)
{
    // Without a main window or a record for it the state stays unskinned, and the four button
    // flags keep their default of false.
    const SkinnedWindowRecord* main = GQuorixWnd ? CSkinMgr::FindRecord(GQuorixWnd) : nullptr;
    state.skinned = main != nullptr;
    if (main)
        for (int i = 0; i < 4; ++i)
            state.buttonEnabled[i] = GSkinMgr->IsButtonEnabled(GQuorixWnd, i);
    state.titleArrow = GSkinMgr->GetMenuGlyph(CSkinMgr::Glyph_TitleArrow);
    state.failedSkinMark = GSkinMgr->GetMenuGlyph(CSkinMgr::Glyph_FailedSkin);
    // A missing entry still takes a slot, so a position in the list equals the skin's index. With
    // entry 1 of three missing, slot 1 is empty and a current index of 2 still finds the third
    // skin.
    for (int i = 0; i < GSkinMgr->GetSkinCount(); ++i) {
        const SkinInfo* skin = GSkinMgr->GetSkinInfo(i);
        if (skin)
            state.skins.push_back(ContextMenuState::Skin{skin->strName, skin->strAuthor, skin->bFaulty});
        else
            state.skins.emplace_back();
    }
    state.currentSkin = GSkinMgr->GetCurrentSkinIndex();
    state.playlistToggleable = IsToggleable(GSkinMgr->GetPlaylistPlacement());
    state.playlistShown = IsShown(GSkinMgr->GetPlaylistPlacement());
    state.xvfToggleable = IsToggleable(GSkinMgr->GetXVFPlacement());
    state.xvfShown = IsShown(GSkinMgr->GetXVFPlacement());
    state.xvf.pluginMark = GSkinMgr->GetMenuGlyph(CSkinMgr::Glyph_Check);
}

// The visual effects' level meter and the plug-ins with their information.
void ReadPlugins(XVFMenuState& xvf)
{
    ComponentWindows& windows = GetComponentWindows();
    xvf.levelmeterShown = windows.XVF_IsLevelMeterShown();
    xvf.currentPlugin = windows.Plugins_GetCurrent();
    for (int32_t i = 0; i < windows.Plugins_GetCount(); ++i) {
        // Made anew on each pass, so nothing from one plug-in, or from a call that failed halfway,
        // reaches the next slot.
        XVFMenuState::Plugin plugin;
        if (windows.Plugins_GetInfo(i, plugin.name, plugin.author, plugin.version))
            xvf.plugins.emplace_back(plugin);
        else
            xvf.plugins.emplace_back();
    }
}

// Needs a playlist, which the caller tests. The access object lives until the return, so the
// counts, indices and flags describe one state of the list.
void ReadPlaylist(ContextMenuState& state)
{
    CPlaylist::Access access(*GPlaylist, "ReadContextMenuState()", ACCESS_ID_NONE);
    state.songs = GPlaylist->GetSongIDCount();
    // Group heads count here but not in the line before: ten songs under two heads give 10 songs
    // and 12 entries.
    state.entries = GPlaylist->GetSongCount();
    state.selected = GPlaylist->GetSelectionCount();
    state.activeIndex = GPlaylist->GetActiveSongIndex();
    state.lastSelected = GPlaylist->GetLastSelected();
    // Without a selection, or when no song comes back for the entry, the optional stays empty. The
    // id and the favourite flag are copied out, so no song pointer is used after the lock ends.
    if (const CSong* song = state.lastSelected >= 0 ? GPlaylist->GetSongAt(state.lastSelected) : nullptr)
        state.lastSelectedSong = ContextMenuState::SelectedSong{static_cast<int32_t>(song->m_nSongID),
                                                                (song->m_nFlags & SONGFLAG_FAVORITE) != 0};
    state.favorites = GPlaylist->GetFavoriteCount();
    state.playlistAccess = GPlaylist->HasAccess(PLAYLIST_ACCESS_ALL);
    state.actionState = GPlaylist->GetArrangeState();
    state.updateKind = GPlaylist->GetUpdateMode();
}

// Runs after the playlist's access has ended, so these values can be slightly newer than the
// playlist's part.
void ReadPlayer(ContextMenuState& state)
{
    state.playAsNextId = GPlayer->GetPlayAsNextSongID();
    state.repeatId = GPlayer->GetRepeatSongID();
    state.shuffle = GPlayer->IsShuffle();
    state.favoritesOnly = GPlayer->IsFavoritesOnly();
    state.favoritesAvailable = GPlayer->PlaylistHasFavorites();
}

// The names of the grouping formatters; the count is read again on each
// pass, as the store is.
void ReadFormatters(ContextMenuState& state)
{
    for (int i = 0; i < g_ConfigFormater.GetValue("quorix_grouping:count").GetVariant(0).GetInt(); ++i) {
        char path[64];
        // Numbers are padded to two digits: index 3 reads "item_03", index 12 "item_12". The path
        // fits the buffer even with the longest int.
        std::snprintf(path, sizeof path, "quorix_grouping/formater/item_%02d:name", i);
        // A missing item leaves an empty slot, which keeps each later name at its own index.
        if (g_ConfigFormater.ValueExists(path))
            state.formatters.emplace_back(g_ConfigFormater.GetValue(path).GetVariant(0).GetCString());
        else
            state.formatters.emplace_back();
    }
}

}  // namespace

// Each part is read only when its object exists; otherwise the defaults of the structure stand.
// Without a playlist, for instance, the counts are 0, the active index is -1 and access counts as
// granted.
ContextMenuState ReadContextMenuState()
{
    ContextMenuState state;
    state.audioState = g_pAudioCore ? g_pAudioCore->GetState() : BASS_ACTIVE_STOPPED;
    if (GSkinMgr)
        ReadSkins(state);
    if (GPlaylist)
        ReadPlaylist(state);
    if (GPlayer)
        ReadPlayer(state);
    // Without a loading manager nothing counts as queued.
    state.loadingQueued = GLoadingMgr && !GLoadingMgr->IsQueueEmpty();
    state.alwaysOnTop = GQuorixWnd && GQuorixWnd->IsAlwaysOnTop();
    state.autoFollow = Setting("quorix_cfg/playlist:auto_follow");
    state.toolpoolVisible = GetComponentWindows().Toolpool_IsVisible();
    ReadFormatters(state);
    state.xvf.enabled = Setting("quorix_cfg/xvf:enabled");
    state.xvf.mode = GetComponentWindows().XVF_GetMode();
    state.xvf.fullScreen = GetComponentWindows().XVF_IsFullScreen();
    ReadPlugins(state.xvf);
    return state;
}
