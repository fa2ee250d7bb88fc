// Loading an XPL file into the playlist, and converting an older one.

#include "playlist/files/XPLPlaylist.h"

#include "audio/Song.h"
#include "audio/tags/TagFile.h"
#include "config/PublishedSettings.h"
#include "platform/win32/files/FileSystem.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "playlist/files/PlaylistFileServices.h"
#include "playlist/PlaylistServices.h"
#include "playlist/files/XPLFile.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/PathUtils.h"
#include "runtime/tasks/Stopwatch.h"
#include "runtime/text/StringUtils.h"
#include "runtime/files/UnreadableFile.h"

#include <sys/stat.h>

namespace {

// Numbered backup names after the plain one, before the old file is given up.
constexpr int kBackupNumbers = 100;

constexpr const char* kHybernateEnabled = "quorix_cfg/playlist/hybernate:enabled";

// The state the settings let a load restore; what they exclude is reset.
XPLHeader RestorableState(const XPLHeader& saved, const PublishedSettings& settings)
{
    XPLHeader state = saved;
    const XPLHeader reset = XPL_PartState();
    const bool enabled = settings.GetBool(kHybernateEnabled);
    const auto keep = [enabled, &settings](const char* key) {
        return enabled && settings.GetBool(CString("quorix_cfg/playlist/hybernate/save:") + key);
    };
    if (!keep("played_song"))
        state.nPlayedIndex = reset.nPlayedIndex;
    if (!keep("seek_position"))
        state.nPosition = reset.nPosition;
    if (!keep("pitch"))
        state.fPitch = reset.fPitch;
    if (!keep("paused"))
        state.bPaused = reset.bPaused;
    if (!keep("repeat"))
        state.bRepeat = reset.bRepeat;
    if (!keep("play_as_next"))
        state.nPlayAsNextIndex = reset.nPlayAsNextIndex;
    if (!keep("selection"))
        state.nSelectionIndex = reset.nSelectionIndex;
    if (!keep("scroll_position"))
        state.nScrollPosition = reset.nScrollPosition;
    return state;
}

// Appends the records to the playlist, marked with the read, and restores
// the state; the entries this load appended go to produced, in list order.
// False when the records broke off before their count: what was read stays.
bool ApplyImage(XPLImage& image, uint32_t read, const std::function<bool()>& cut, std::vector<CSong*>& produced)
{
    CPlaylist& playlist = *GPlaylist;
    PlaylistServices& services = GetPlaylistServices();
    PlaylistFileServices& fileServices = GetPlaylistFileServices();
    const SongRecordVersion version = image.version;
    const bool current = version == SongRecordVersion::V112_1;
    const bool noGroups = version == SongRecordVersion::V105_1;

    const bool restore = playlist.IsEmpty() && services.LoadingMgr_GetQueueCount() == 0;
    // Read on the loading thread, from one copy of the settings.
    const PublishedSettings settings = PublishedSettings::Current();
    const XPLHeader state = RestorableState(image.header, settings);
    const bool restoreAttributes = restore && settings.GetBool(kHybernateEnabled);
    if (XPL_HasFormatBlock(version))
        playlist.SetGroupFormats(image.strGroupFormat, image.strSongFormat);
    if (restore)
        playlist.SetGrouped(noGroups ? 0 : state.nGrouped);

    CSong* group = nullptr;
    if (playlist.IsGrouped() == 1 && !restore && !noGroups) {
        group = playlist.FindGroupHead(MISC_GROUP);
        if (!group) {
            group = new CSong;
            group->SetGroupHead(MISC_GROUP);
            group->m_nReadID = read;
            playlist.AppendSong(group, false, false, false, ACCESS_ID_NONE);
            produced.push_back(group);
        }
    }
    playlist.ClearGroupTable();
    const int32_t progress = playlist.AddGroupRecord(image.header.nCount, 1);

    DWORD playedSongID = 0;
    int32_t handled = 0;
    const bool whole = XPL_ReadRecords(image, [&](std::unique_ptr<CSong> song) {
        if (cut && cut())
            return false;
        ++handled;
        if (song)
            song->m_nReadID = read;
        if (song && (song->m_nFlags & SONGFLAG_GROUPHEAD)) {
            if (playlist.IsGrouped() == 1 && restore) {
                group = song.release();
                playlist.AppendSong(group, false, false, false, ACCESS_ID_NONE);
                produced.push_back(group);
            }
        } else if (song) {
            CSong* entry = song.release();
            if (group)
                group->AddGroupMember(entry);
            playlist.AppendSong(entry, false, false, noGroups, ACCESS_ID_NONE);
            if (version == SongRecordVersion::V110_1)
                entry->RebuildListTitle();
            if (restore && entry->m_nIndex == state.nPlayedIndex)
                playedSongID = entry->m_nSongID;
            produced.push_back(entry);
        }
        if (fileServices.LoadingMgr_IsStopping())
            return false;
        playlist.SetGroupField0(progress, handled);
        return true;
    });

    // The window and the player belong to the main thread; the loading thread posts to it.
    MainThreadCalls::Run([current, restoreAttributes, state, playedSongID] {
        PlaylistServices& services = GetPlaylistServices();
        PlaylistFileServices& fileServices = GetPlaylistFileServices();
        if (current) {
            services.PlaylistWnd_Redraw();
            services.PlaylistWnd_UpdateScrollbarRange();
        } else {
            services.PlaylistWnd_SetDirty();
        }
        services.Player_UpdateFavoritesOnly();
        if (playedSongID != 0) {
            if (current)
                fileServices.Player_SetStartPaused(state.bPaused);
            fileServices.Player_PlayID(playedSongID);
            if (!current && state.bPaused)
                fileServices.Player_Pause();
            fileServices.Player_Seek(8, state.nPosition);
            if (state.bRepeat)
                fileServices.Player_SetRepeatSongID(static_cast<int32_t>(playedSongID));
        }
        if (restoreAttributes) {
            if (current)
                fileServices.Player_SetChannelAttribute(3, state.fPitch);
            else
                fileServices.Player_SetChannelAttribute(2, 1.0f);
            if (const CSong* next = GPlaylist->GetSongAt(state.nPlayAsNextIndex))
                services.Player_SetPlayAsNextSongID(static_cast<int32_t>(next->m_nSongID));
            services.PlaylistWnd_SetCurSel(state.nSelectionIndex);
            services.PlaylistWnd_SetTopIndex(state.nScrollPosition);
        }
    });
    return whole;
}

// The loader's message for a file it could not read whole. The autosave file
// is moved aside first, so that the next save cannot overwrite the only copy;
// when it cannot be moved the autosave is held for this session.
void ReportDamagedFile(const CString& path, CString text)
{
    if (XPL_IsAutosaveFile(path)) {
        const CString kept = KeepUnreadableFile(path);
        if (kept.IsEmpty()) {
            GPlaylist->HoldAutosave();
            text += "\n\nThe file could not be moved aside: the playlist will not be saved over it.";
        } else {
            text += FormatString("\n\nThe file was kept as '%s'.", kept.GetString());
        }
    }
    GetPlaylistFileServices().MessageBox_Error(text);
}

// An autosave file that is there but cannot be opened (its permissions taken
// away, another user's, a folder) is the only copy of the list, which the
// end's save would write over: it goes as a damaged one does. Any other file
// that cannot be opened fails without a word, as a missing one does.
void ReportUnopenedAutosave(const CString& path)
{
    if (!XPL_IsAutosaveFile(path))
        return;
    const TagFile probe(path.GetString());
    // Opened now: what refused it was no lasting fault of the file.
    if (probe.IsOpen())
        return;
    ReportDamagedFile(path, FormatString("The playlist '%s' could not be read because %s.", path.GetString(),
                                         probe.OpenFailure().c_str()));
}

// Keeps the old file under the first free backup name and writes what the
// load produced over it in the current version. Without a free name the old
// file stays untouched: rewriting it would lose it.
void ConvertOldFile(const CString& path, const XPLHeader& header, const std::vector<CSong*>& produced)
{
    const CString version = XPL_VersionText(header.nMajor, header.nMinor);
    const CString fileName = GetFileNameFromPath(path);
    CString backup = path + ".v" + version;
    for (int number = 1; FileExists(backup); ++number) {
        if (number > kBackupNumbers) {
            backup.Empty();
            break;
        }
        backup.Format("%s.v%s(%d)", path.GetString(), version.GetString(), number);
    }
    PlaylistFileServices& fileServices = GetPlaylistFileServices();
    if (backup.IsEmpty() || !MoveFileExA(path, backup, 0)) {
        fileServices.MessageBox_Error(
            FormatString("Failed to backup '%s' to '%s.v%s'\n Old formated playlist will be lost!", fileName.GetString(),
                         fileName.GetString(), version.GetString()));
        return;
    }
    // Songs that were in the list before this load are not the old file's.
    const bool whole = static_cast<int32_t>(produced.size()) == GPlaylist->GetSongCount();
    // Quiet (logged), so that its box, as every box of a load, goes through the file services.
    if (!XPL_SavePlaylist(path, produced, whole ? XPL_PlaylistState() : XPL_PartState(), true))
        fileServices.MessageBox_Error(FormatString("'%s' could not be written in the current format; the old one is "
                                                   "kept as '%s'.",
                                                   path.GetString(), backup.GetString()));
}

}  // namespace

bool XPL_IsAutosaveFile(const CString& path)
{
    // By device and inode: std::filesystem::equivalent refuses a FIFO or a socket.
    struct stat named {}, autosave {};
    return ::stat(path, &named) == 0 && ::stat(XPL_AutosavePath(), &autosave) == 0 &&
           named.st_dev == autosave.st_dev && named.st_ino == autosave.st_ino;
}

bool XPL_LoadPlaylist(const CString& path, const XPLApply& apply)
{
    CStopwatch watch;
    watch.Start();
    DumpContext::Log(GDumpContext, "XPL: Loading started...");
    PlaylistFileServices& fileServices = GetPlaylistFileServices();

    XPLImage image;
    const char* errorFormat = nullptr;
    const XPLReadResult read = XPL_ReadImage(path, image, errorFormat);
    if (read == XPLReadResult::CannotOpen) {
        ReportUnopenedAutosave(path);
        return false;
    }
    if (read == XPLReadResult::Failed) {
        ReportDamagedFile(path, FormatString(errorFormat, path.GetString()));
        return false;
    }
    const bool old = image.version != SongRecordVersion::V112_1;
    if (old) {
        const CString fileName = GetFileNameFromPath(path);
        fileServices.MessageBox_Info(
            FormatString("Loading old formated playlist '%s'.\nIt will be parsed and a backup will be stored in '%s.v%s'",
                         fileName.GetString(), fileName.GetString(),
                         XPL_VersionText(image.header.nMajor, image.header.nMinor).GetString()));
    }

    const uint32_t readID = apply.begin ? apply.begin() : 0;
    // A clear while the file was read: nothing of it goes in.
    if (apply.cut && apply.cut())
        return true;
    std::vector<CSong*> produced;
    fileServices.LoadingMgr_SetLoadingPlaylist(true);
    const bool whole = ApplyImage(image, readID, apply.cut, produced);
    fileServices.LoadingMgr_SetLoadingPlaylist(false);
    watch.Stop();
    DumpContext::Log(GDumpContext, "XPL: Loading done in %f secs", watch.GetSeconds());
    if (!whole) {
        ReportDamagedFile(path, FormatString(XPL_ERROR_DAMAGED, path.GetString()));
        return true;
    }
    // A load cut short holds part of the file: it is converted at its next whole load.
    if (old && !fileServices.LoadingMgr_IsStopping() && !(apply.cut && apply.cut()))
        ConvertOldFile(path, image.header, produced);
    return true;
}
