/*
 * Fills the song information dialog from the playlist and runs it, or shows an error when none of
 * the songs can be found.
 */
#include "app/ComponentServicesImpl.h"

#include "dialogs/SongInfoDialog.h"
#include "playlist/model/Playlist.h"
#include "skin/controls/windows/MessageBoxes.h"

void ComponentServicesImpl::RunSongInfoDialog(const std::vector<DWORD>& songIDs)
{
    if (songIDs.empty() || !GPlaylist)
        return;
    CSongInfoDialog dialog;
    bool any = false;
    {
        // The inner block ends this access before a box or the dialog opens, so it is not held
        // while the user reads.
        CPlaylist::Access access(*GPlaylist, "ComponentServicesImpl::RunSongInfoDialog()", ACCESS_ID_NONE);
        for (const DWORD id : songIDs)
            if (const CSong* song = GPlaylist->GetSongByID(id)) {
                // Identifiers no longer found are skipped: with one of three gone, the dialog gets
                // two songs.
                dialog.AddSong(*song);
                any = true;
            }
    }
    // All of them left the playlist since they were chosen.
    if (!any) {
        SkinMessageBox_Error(songIDs.size() == 1 ? "The selected song is not available."
                                                 : "The selected songs are not available.");
        return;
    }
    dialog.Create();
    if (dialog.IsCreated())
        dialog.DoModal();
}
