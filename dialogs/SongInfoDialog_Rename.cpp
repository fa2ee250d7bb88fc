/*
 * Handles the rename page and the command that shows a song in Explorer; both act only when the
 * dialog holds exactly one song. OnRenameChanged decides whether the typed name can be saved,
 * OnUsePlaylistEntry fills in the playlist title, and OnRename_Done moves the file and brings the
 * song, m_workSongs and the info texts in line with it. The song is reached through WithSong, and
 * a false result leads to OnSongGone.
 */
#include "dialogs/SongInfoDialog.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "audio/tags/TagFile.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/shell/Shell.h"
#include "playlist/player/Player.h"
#include "runtime/files/PathUtils.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <cerrno>
#include <filesystem>

namespace {

// A name a symbolic link holds is taken even when the link leads nowhere.
bool NameTaken(const CString& path)
{
    std::error_code error;
    // The form with an error_code does not throw. A query that fails counts as a free name, and
    // the move then has the last word.
    return std::filesystem::exists(std::filesystem::symlink_status(path.str(), error));
}

void TellNameTaken() { SkinMessageBox_Error("%s", "New Filename already exist, enter an other Filename!"); }

}  // namespace

void CSongInfoDialog::OnRenameChanged()
{
    CSkinEdit& edit = GetRenameEdit();
    edit.FilterText();
    if (m_workSongs.size() != 1)
        return;
    const CString text = edit.GetText();
    // The field holds the name without its extension, which OnRename_Done adds again. For
    // "song.mp3" the text "song" is therefore no change, while "song2" can be saved.
    const bool renamable = !text.IsEmpty() && text != GetFileTitleFromPath(m_workSongs[0].path);
    GetButton(kRenameSave)->SetEnabled(renamable);
    edit.SetAlert(renamable ? TRUE : FALSE);
}

void CSongInfoDialog::OnUsePlaylistEntry()
{
    if (m_workSongs.size() != 1)
        return;
    CString title;
    if (!WithSong("CSongInfoDialog::OnUsePlaylistEntry()", [&](CSong& song) { title = song.m_strListTitle; })) {
        OnSongGone();
        return;
    }
    GetRenameEdit().SetText(FileTitleFromText(title));
    // Called directly so that the button and the alert follow the new text.
    OnRenameChanged();
}

void CSongInfoDialog::OnRename_Done()
{
    if (m_workSongs.size() != 1)
        return;
    GetButton(kRenameSave)->SetEnabled(false);
    GetRenameEdit().SetAlert(FALSE);
    const CString text = GetRenameEdit().GetText();
    if (text.IsEmpty()) {
        SkinMessageBox_Error("%s", "Enter a Filename!");
        return;
    }
    const DWORD id = m_workSongs[0].id;
    const CString oldPath = m_workSongs[0].path;
    const CString name = GetFileNameFromPath(oldPath);
    // The dot is searched in the file name alone, so one in a folder name does not count:
    // "D:\A.B\song" has no extension, and "song.live.mp3" keeps ".mp3".
    const int dot = name.ReverseFind('.');
    const CString extension = dot >= 0 ? name.Mid(dot) : CString();
    const CString newPath = GetPathFolder(oldPath) + text + extension;
    // An early check, made before playback is interrupted. The name can still be taken before the
    // move, which reports that through the taken flag.
    if (NameTaken(newPath)) {
        TellNameTaken();
        return;
    }
    // The player's current song stays alive until the player lets go of it.
    const CSong* current = GPlayer ? GPlayer->GetCurrentSong() : nullptr;
    const bool playing = g_pAudioCore && !g_pAudioCore->IsStopped() && current && current->m_nSongID == id;
    // The player is stopped for the move because a file it holds open could refuse to be renamed.
    if (playing)
        GPlayer->SaveStateAndStop();
    bool moved = false;
    int failure = 0;
    bool taken = false;
    CString names, values;
    const bool present = WithSong("CSongInfoDialog::OnRename_Done()", [&](CSong& song) {
        // Never replaces a file that appeared meanwhile (the move refuses an existing target).
        // A refusal that no system call made (the file is in use) leaves errno at 0.
        errno = 0;
        moved = MoveFileA(song.m_strPath, newPath) != FALSE;
        if (!moved) {
            failure = errno;
            taken = ::GetLastError() == ERROR_ALREADY_EXISTS;
            return;
        }
        song.m_strPath = newPath;
        // OnRenameChanged compares with this copy of the path and the next rename starts from it,
        // so it has to change together with the song's own.
        m_workSongs[0].path = newPath;
        song.RebuildListTitle();
        song.BuildInfoText(names, values);
    });
    // Playback is restored before the results are examined, so it resumes also when the song is
    // gone or the move failed.
    if (playing)
        GPlayer->RestoreState();
    if (!present) {
        OnSongGone();
        return;
    }
    if (moved) {
        m_infoNames.SetText(names);
        m_infoValues.SetText(values);
    } else if (taken) {
        TellNameTaken();
    } else {
        SkinMessageBox_Error("Unable to rename File%s!", BecauseSystemFailed("rename", failure).c_str());
    }
    // Reached after a failed move too; only the earlier returns leave the rename page open.
    ShowPage(SONGINFO_PAGE_GENERAL);
}

void CSongInfoDialog::OnExplore()
{
    CString path;
    bool local = false;
    if (m_workSongs.size() != 1)
        return;
    if (!WithSong("CSongInfoDialog::OnExplore()", [&](CSong& song) {
            local = song.GetSourceClass() == SONGSOURCE_LOCAL;
            path = song.m_strPath;
        })) {
        OnSongGone();
        return;
    }
    if (!local)
        return;
    // The file manager shows the folder with the file selected (or opens the folder).
    const CString parameters = "/e,/select,\"" + path + "\"";
    // The path stands in quotes so that a name with spaces or commas reaches Explorer as one
    // argument.
    ShellExecuteA(m_hWnd, "open", "explorer.exe", parameters, nullptr, SW_SHOWNORMAL);
}
