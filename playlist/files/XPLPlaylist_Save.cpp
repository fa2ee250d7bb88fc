// Saving entries of the playlist as an XPL file.

#include "playlist/files/XPLPlaylist.h"

#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "audio/tags/TagFile.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/ProgramFolder.h"
#include "playlist/model/Playlist.h"
#include "playlist/files/PlaylistFileServices.h"
#include "playlist/PlaylistServices.h"
#include "playlist/files/XPLFile.h"
#include "runtime/log/DumpContext.h"
#include "runtime/log/LogFiles.h"
#include "runtime/text/StringUtils.h"

namespace {

// Gives -1 for ID 0 and for a song no longer in the list, the value that stands for no row in the
// header.
int32_t IndexOfSong(DWORD songID)
{
    const CSong* song = songID != 0 ? GPlaylist->GetSongByID(songID) : nullptr;
    return song ? song->m_nIndex : -1;
}

}  // namespace

XPLHeader XPL_PlaylistState()
{
    // Runs both halves in one go, so it needs what each of them needs: the main thread and the
    // playlist's lock.
    return XPL_StateAtRows(XPL_PlaybackState());
}

XPLPlayback XPL_PlaybackState()
{
    PlaylistFileServices& fileServices = GetPlaylistFileServices();
    XPLPlayback playback;
    XPLHeader& state = playback.header;
    state.nGrouped = GPlaylist->IsGrouped();
    // A stopped player names no song, which XPL_StateAtRows turns into a played index of -1.
    playback.playedSongID = fileServices.AudioCore_IsStopped() ? 0 : fileServices.Player_GetCurrentSongID();
    state.nPosition = fileServices.AudioCore_GetPositionBytes();
    state.fPitch = fileServices.AudioCore_GetPitch();
    state.bPaused = fileServices.AudioCore_IsPaused();
    // Only whether a song repeats is kept, not which one; the loader applies the repeat to the
    // song it starts.
    state.bRepeat = GetAudioServices().Player_GetRepeatSongID() > -1;
    const int32_t playAsNext = GetPlaylistServices().Player_GetPlayAsNextSongID();
    // Zero and negative IDs become 0 (none); a plain cast would turn -1 into a huge ID.
    playback.playAsNextSongID = playAsNext > 0 ? static_cast<DWORD>(playAsNext) : 0;
    state.nScrollPosition = GetPlaylistServices().PlaylistWnd_GetTopIndex();
    return playback;
}

XPLHeader XPL_StateAtRows(const XPLPlayback& playback)
{
    // Rows are looked up only now, so a song moved since the player was read gets its present row,
    // and one removed gets -1.
    XPLHeader state = playback.header;
    state.nPlayedIndex = IndexOfSong(playback.playedSongID);
    state.nPlayAsNextIndex = IndexOfSong(playback.playAsNextSongID);
    state.nSelectionIndex = GPlaylist->GetFirstSelected();
    return state;
}

CString XPL_AutosavePath()
{
    return CString(GetProgramFolder().c_str()) + "/Quorix.xpl";
}

XPLHeader XPL_PartState()
{
    // The defaults are what a part needs: indices of -1, grouping 0, pitch 1.0. The loader also
    // resets excluded fields to these values.
    return XPLHeader{};
}

bool XPL_SavePlaylist(const CString& path, const std::vector<CSong*>& entries, const XPLHeader& state, bool quiet,
                      int* failure)
{
    // The title formats are the playlist's present ones, also when entries is only a part of it.
    return XPL_SaveImage(
        path, XPL_BuildImage(state, GPlaylist->GetGroupTitleFormat(), GPlaylist->GetGroupItemTitleFormat(), entries),
        quiet, failure);
}

bool XPL_SaveImage(const CString& path, const std::string& image, bool quiet, int* failure)
{
    int error = 0;
    // failure is written only when the save fails; after a success it keeps what the caller put
    // there.
    if (!SaveWholeFile(path.str(), image, 0644, &error)) {
        if (failure)
            *failure = error;
        const CString text = FormatString("Unable to open XPL-Playlist '%s' for saving%s.", path.GetString(),
                                          BecauseSystemFailed("save", error).c_str());
        if (quiet)
            WriteProgramLog("%s", text.GetString());
        else
            GetPlaylistServices().MessageBox_Error(text);
        return false;
    }
    DumpContext::Log(GDumpContext, "XPL: Saving done");
    return true;
}
