// Saving entries of the playlist as an XPL file.

#include "playlist/XPLPlaylist.h"

#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "platform/win32/files/FileSave.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistFileServices.h"
#include "playlist/PlaylistServices.h"
#include "playlist/XPLFile.h"
#include "runtime/DumpContext.h"
#include "runtime/StringUtils.h"

namespace {

// Turns a song identifier into its list position. Identifier 0 and a song that is no longer in the
// playlist both give -1.
int32_t IndexOfSong(DWORD songID)
{
    const CSong* song = songID != 0 ? GPlaylist->GetSongByID(songID) : nullptr;
    return song ? song->m_nIndex : -1;
}

}  // namespace

// Takes a snapshot of the playback and view state for the file header. Songs are noted by playlist
// position, not by identifier, so the positions fit the saved records only when the whole list is
// written in its order.
XPLHeader XPL_PlaylistState()
{
    PlaylistFileServices& fileServices = GetPlaylistFileServices();
    XPLHeader state;
    state.nGrouped = GPlaylist->IsGrouped();
    state.nPlayedIndex = fileServices.AudioCore_IsStopped() ? -1 : IndexOfSong(fileServices.Player_GetCurrentSongID());
    state.nPosition = fileServices.AudioCore_GetPositionBytes();
    state.fPitch = fileServices.AudioCore_GetPitch();
    state.bPaused = fileServices.AudioCore_IsPaused();
    // Here 0 would count as a repeated song, since just negative values mean none; the
    // play-as-next test below asks for more than 0.
    state.bRepeat = GetAudioServices().Player_GetRepeatSongID() > -1;
    const int32_t playAsNext = GetPlaylistServices().Player_GetPlayAsNextSongID();
    state.nPlayAsNextIndex = playAsNext > 0 ? IndexOfSong(static_cast<DWORD>(playAsNext)) : -1;
    state.nSelectionIndex = GPlaylist->GetFirstSelected();
    state.nScrollPosition = GetPlaylistServices().PlaylistWnd_GetTopIndex();
    return state;
}

// State for saving a selection of entries: the header's defaults, with nothing taken from the
// player or the window.
XPLHeader XPL_PartState()
{
    return XPLHeader{};
}

bool XPL_SavePlaylist(const CString& path, const std::vector<CSong*>& entries, const XPLHeader& state, bool quiet)
{
    const std::string image =
        XPL_BuildImage(state, GPlaylist->GetGroupTitleFormat(), GPlaylist->GetGroupItemTitleFormat(), entries);
    // The image is complete before the file is touched. The quiet flag suppresses just the message
    // box; the caller still gets false.
    if (!SaveWholeFile(path.str(), image, 0644)) {
        if (!quiet)
            GetPlaylistServices().MessageBox_Error(
                FormatString("Unable to open XPL-Playlist '%s' for saving.", path.GetString()));
        return false;
    }
    DumpContext::Log(GDumpContext, "XPL: Saving done");
    return true;
}
