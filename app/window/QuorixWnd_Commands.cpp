// The main window's commands: the ids of its menus, its keys and its skin
// buttons. Nearly every one is a single call into the player, the playlist,
// the playlist window, the loading manager or the skin manager; each tests
// its conditions again when it runs, whatever its menu entry showed.

#include "app/ComponentWindows.h"
#include "app/window/PlayPause.h"
#include "app/window/QuorixWnd.h"

#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinMgr.h"

namespace {

using Command = void (*)(CQuorixWnd& window);

constexpr UINT kCommandExit = 242;
constexpr UINT kCommandClearLoadingQueue = 40156;

struct CommandEntry {
    UINT id;
    Command run;
};

ComponentWindows& Windows() { return GetComponentWindows(); }

// Runs the call on the manager when it exists (it does not during start-up and shut-down).
template <typename Manager, typename Call>
void With(Manager* manager, Call call)
{
    if (manager)
        call(*manager);
}

// Seek modes of the player: 0..3 forward, 4..7 back, 10 to the start; the
// step -1 takes the mode's own.
void Seek(int32_t mode)
{
    With(GPlayer, [mode](CPlayer& player) { player.Seek(mode, -1); });
}

}  // namespace

// The table is a member's so that it reaches the window's private handlers.
BOOL CQuorixWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    static const CommandEntry kCommands[] = {
        {kCommandExit, [](CQuorixWnd& w) { w.PostClose(); }},
        {246, [](CQuorixWnd& w) { w.OnAbout(); }},
        {253, [](CQuorixWnd&) { With(GSkinMgr, [](CSkinMgr& s) { s.TogglePlaylist(); }); }},
        {40124, [](CQuorixWnd&) { With(GSkinMgr, [](CSkinMgr& s) { s.ToggleXVF(); }); }},
        {40125, [](CQuorixWnd&) { With(GSkinMgr, [](CSkinMgr& s) { s.ToggleToolpool(); }); }},
        {255, [](CQuorixWnd& w) { w.RunOptions(); }},
        {277, [](CQuorixWnd& w) { w.OnRestore(); }},
        {283, [](CQuorixWnd& w) { w.Send2Tray(); }},
        {259, [](CQuorixWnd&) { PlayPauseOrResume(); }},
        {261, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.Stop(); }); }},
        {260, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.Prev(); }); }},
        {258, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.Next(); }); }},
        {271, [](CQuorixWnd& w) { w.JumpToSong(); }},
        {274, [](CQuorixWnd& w) { w.RemoveAllSongs(); }},
        {kCommandClearLoadingQueue, [](CQuorixWnd&) { With(GLoadingMgr, [](LoadingMgr& l) { l.ClearQueue(); }); }},
        {40159, [](CQuorixWnd&) { With(GPlaylist, [](CPlaylist& p) { p.Favorite_ResetAll(); }); }},
        {273, [](CQuorixWnd&) { With(GLoadingMgr, [](LoadingMgr& l) { l.ShowOFN_LoadPlaylist(true); }); }},
        {275, [](CQuorixWnd&) { With(GLoadingMgr, [](LoadingMgr& l) { l.ShowOFN_SavePlaylist(false); }); }},
        {276, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SwitchShuffle(); }); }},
        {270, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SwitchFavoritesOnly(); }); }},
        {40137, [](CQuorixWnd& w) { w.UpdateAllSongs(); }},
        {40158, [](CQuorixWnd& w) { w.UpdateSelectedSongs(); }},
        {40174, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_Export2Playlist(); }},
        {40175, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_Export2Dir(); }},
        {268, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_Play(); }},
        {269, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_Remove(-1, ACCESS_ID_NONE, false); }},
        {280, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_Remove(-1, ACCESS_ID_NONE, true); }},
        {267, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_ShowID3Tag(); }},
        {40129, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_PlayAsNext(); }},
        {40130, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_Repeat(); }},
        {266, [](CQuorixWnd&) { Windows().Playlist_Action2CurSel_SwitchFavorite(); }},
        {40131, [](CQuorixWnd&) { Windows().Playlist_ScrollToPlayingSong(); }},
        {40132, [](CQuorixWnd&) { Windows().Playlist_ScrollToNextSong(); }},
        {282, [](CQuorixWnd&) { Windows().Playlist_SelectPrev(false); }},
        {281, [](CQuorixWnd&) { Windows().Playlist_SelectNext(false); }},
        {40147, [](CQuorixWnd&) { Windows().Playlist_SelectPrev(true); }},
        {40146, [](CQuorixWnd&) { Windows().Playlist_SelectNext(true); }},
        {279, [](CQuorixWnd&) { Seek(0); }},
        {278, [](CQuorixWnd&) { Seek(4); }},
        {40127, [](CQuorixWnd&) { Seek(1); }},
        {40126, [](CQuorixWnd&) { Seek(5); }},
        {40145, [](CQuorixWnd&) { Seek(2); }},
        {40144, [](CQuorixWnd&) { Seek(6); }},
        {40100, [](CQuorixWnd&) { Seek(10); }},
        {285, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SetVolume(0, 0.0f); }); }},
        {284, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SetVolume(1, 0.0f); }); }},
        {245, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SetChannelAttribute(0, 1.0f); }); }},
        {243, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SetChannelAttribute(1, 1.0f); }); }},
        {244, [](CQuorixWnd&) { With(GPlayer, [](CPlayer& p) { p.SetChannelAttribute(2, 1.0f); }); }},
    };
    // Menus, accelerators and skin buttons; a control's notification is the control's.
    if (lParam == 0 || HIWORD(wParam) == 0) {
        const UINT id = LOWORD(wParam);
        // A line that waits leaves the user the close and the stop of the loading alone.
        if (TakesOnlyCloseAndStop() && id != kCommandExit && id != kCommandClearLoadingQueue)
            return TRUE;
        for (const CommandEntry& command : kCommands)
            if (command.id == id) {
                command.run(*this);
                return TRUE;
            }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CQuorixWnd::RunOptions(int category)
{
    // The dialog asks to come back when a skin or a language changed inside
    // it, so that it is built anew with them; one opened on a category comes
    // back on the page it was left on, which it does not remember itself.
    for (;;) {
        const ComponentWindows::OptionsResult result = Windows().Dialog_RunOptions(category);
        if (result.requestedSkin > -2 && GSkinMgr)
            GSkinMgr->LoadSkin(result.requestedSkin);
        if (!result.reopen)
            break;
        if (category != ComponentWindows::kLastOptionsCategory)
            category = result.category;
    }
}

void CQuorixWnd::JumpToSong()
{
    if (!GPlaylist || !GPlayer)
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY)) {
        SkinMessageBox_Warning("Jump2Song is not possible while playlist is locked by other processes! Try again later.");
        return;
    }
    const ComponentWindows::SongJumpResult jump = Windows().Dialog_RunSongJump();
    if (jump.result != 1 || jump.songID == 0)
        return;
    switch (jump.action) {
    case 0: GPlayer->PlayID(static_cast<int32_t>(jump.songID), true); break;
    case 1:
        Windows().Playlist_SetCurSel(jump.listIndex);
        Windows().Playlist_Action2CurSel_PlayAsNext();
        break;
    case 2: Windows().Playlist_SetCurSel(jump.listIndex); break;
    default: break;
    }
}

void CQuorixWnd::RemoveAllSongs()
{
    if (!GPlaylist || GPlaylist->IsEmpty())
        return;
    if (!GPlaylist->HasAccess(PLAYLIST_ACCESS_WRITE)) {
        SkinMessageBox_Warning(
            "Removing songs is not possible while playlist is locked by other processes! Try again later.");
        return;
    }
    if (SkinMessageBox_YesNo("Are you sure you want to remove all songs from playlist?")) {
        GPlaylist->RemoveAllSongs();
        // The list the user builds from here is saved, whatever read was cut before.
        GPlaylist->StandOnNothing();
    }
}

// While an update of the selection runs, the command for all songs waits for
// it, and the other way round; the running update's own command ends it.
void CQuorixWnd::UpdateAllSongs()
{
    if (!GPlaylist)
        return;
    if (GPlaylist->GetArrangeState() == ARRANGE_STATE_UPDATE && GPlaylist->GetUpdateMode() == 2)
        return;
    GPlaylist->UpdateSongs(1);
}

void CQuorixWnd::UpdateSelectedSongs()
{
    if (!GPlaylist || GPlaylist->GetSelectionCount() == 0)
        return;
    if (GPlaylist->GetArrangeState() == ARRANGE_STATE_UPDATE && GPlaylist->GetUpdateMode() == 1)
        return;
    GPlaylist->UpdateSongs(2);
}
