// The commands the main window's procedure carries out before its message
// map: the grouping formatters and the cached skins by number, adding songs,
// arranging the playlist, and the mode switches.

#include "app/window/QuorixWnd.h"

#include "app/commands/CommandRanges.h"
#include "app/ComponentWindows.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "skin/manager/SkinMgr.h"

namespace {

// Ids 40180 to 40184 are the arrange commands, in the same order as the sort keys that start at
// ARRANGE_KEY_LISTTITLE.
constexpr UINT kFirstArrangeCommand = 40180;
constexpr UINT kArrangeCommandCount = 5;
// The skin button that shows the always-on-top state.
constexpr int32_t kAlwaysOnTopButton = 8;
const char* const kAutoFollowPath = "quorix_cfg/playlist:auto_follow";

}  // namespace

// Runs ahead of OnCommand: an id taken here returns 0 and never reaches the command table there,
// so an id present in both places would be carried out here alone.
LRESULT CQuorixWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && RunCommandRange(LOWORD(wParam)))
        return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

// True means that the id belongs here, even when its manager does not exist and nothing was done;
// false hands the message on to CDialog and so to OnCommand.
bool CQuorixWnd::RunCommandRange(UINT id)
{
    // The range is half open, and the distance from its first id is the formatter's number,
    // counted from 0.
    if (id >= kFirstFormatterCommand && id < kFirstFormatterCommand + kCommandRangeSize) {
        if (GPlaylist)
            GPlaylist->Arrange_Sort(static_cast<int32_t>(id - kFirstFormatterCommand));
        return true;
    }
    if (id >= kFirstSkinCommand && id < kFirstSkinCommand + kCommandRangeSize) {
        if (GSkinMgr)
            GSkinMgr->LoadSkin(static_cast<int>(id - kFirstSkinCommand));
        return true;
    }
    // The offset carries over to the sort key: 40182 gives 2 and so sorts by ARRANGE_KEY_LISTTITLE
    // + 2.
    if (id >= kFirstArrangeCommand && id < kFirstArrangeCommand + kArrangeCommandCount) {
        if (GPlaylist)
            GPlaylist->Arrange(static_cast<int32_t>(id - kFirstArrangeCommand + ARRANGE_KEY_LISTTITLE));
        return true;
    }
    switch (id) {
    case 263:
        if (GLoadingMgr)
            GLoadingMgr->LoadSongsFromDirectory();
        return true;
    case 264:
        if (GLoadingMgr)
            GLoadingMgr->ShowOFN_LoadSongs();
        return true;
    case 265:
        if (GLoadingMgr)
            GLoadingMgr->ShowOFN_LoadPlaylist(false);
        return true;
    // The numbered skins start at 0, so -1 cannot collide with one of them.
    case 40101:
        if (GSkinMgr)
            GSkinMgr->LoadSkin(-1);
        return true;
    case 40135:
        if (GLoadingMgr)
            GLoadingMgr->ShowAddAudioCDDialog();
        return true;
    case 40138:
        if (GLoadingMgr)
            GLoadingMgr->ShowAddURLDialog();
        return true;
    case 40209:
        if (GPlayer)
            GPlayer->SwitchShuffle();
        return true;
    case 40210: ToggleAlwaysOnTop(); return true;
    case 40211:
        if (GPlayer)
            GPlayer->SwitchFavoritesOnly();
        return true;
    case 40212: TogglePlaylistAutoFollow(); return true;
    case 40350:
        if (GSkinMgr)
            GSkinMgr->EnumerateSkins();
        return true;
    default: return false;
    }
}

void CQuorixWnd::ToggleAlwaysOnTop()
{
    if (!m_hWnd || !GSkinMgr)
        return;
    // Keeps the state the skin manager returns, not the one asked for, and updates the button only
    // once the member holds it.
    m_bAlwaysOnTop = GSkinMgr->SetAlwaysOnTop(this, !m_bAlwaysOnTop);
    GetComponentWindows().Skin_UpdateButton(kAlwaysOnTopButton);
}

void CQuorixWnd::TogglePlaylistAutoFollow()
{
    CConfigValue& setting = g_ConfigSettings.GetValue(kAutoFollowPath);
    // Only a setting that reads false turns following on; the new value is stored before the
    // playlist window is told.
    const bool follow = !setting.GetVariant(0).GetBool();
    setting.SetFirstBool(follow);
    GetComponentWindows().Playlist_SetAutoFollow(follow);
}
