#include "dialogs/SongInfoDialog.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/shell/Shell.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/files/PathUtils.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <optional>

void CSongInfoDialog::OnRenameChanged()
{
    CSkinEdit& edit = GetRenameEdit();
    edit.FilterText();
    if (m_songs.size() != 1)
        return;
    const CString text = edit.GetText();
    const bool renamable = !text.IsEmpty() && text != GetFileTitleFromPath(m_songs[0]->m_strPath);
    GetButton(kRenameSave)->SetEnabled(renamable);
    edit.SetAlert(renamable ? TRUE : FALSE);
}

void CSongInfoDialog::OnUsePlaylistEntry()
{
    if (m_songs.size() != 1)
        return;
    GetRenameEdit().SetText(FileTitleFromText(m_songs[0]->m_strListTitle));
    OnRenameChanged();
}

void CSongInfoDialog::OnRename_Done()
{
    if (m_songs.size() != 1)
        return;
    CSong& song = *m_songs[0];
    GetButton(kRenameSave)->SetEnabled(false);
    GetRenameEdit().SetAlert(FALSE);
    const CString text = GetRenameEdit().GetText();
    if (text.IsEmpty()) {
        SkinMessageBox_Error("%s", "Enter a Filename!");
        return;
    }
    const CString oldPath = song.m_strPath;
    const CString name = GetFileNameFromPath(oldPath);
    const int dot = name.ReverseFind('.');
    const CString extension = dot >= 0 ? name.Mid(dot) : CString();
    const CString newPath = GetPathFolder(oldPath) + text + extension;
    if (FileExists(newPath)) {
        SkinMessageBox_Error("%s", "New Filename already exist, enter an other Filename!");
        return;
    }
    const bool playing = g_pAudioCore && !g_pAudioCore->IsStopped() && GPlayer && GPlayer->GetCurrentSong() == &song;
    if (playing)
        GPlayer->SaveStateAndStop();
    bool moved = false;
    {
        std::optional<CPlaylist::Access> access;
        if (GPlaylist)
            access.emplace(*GPlaylist, "CSongInfoDialog::OnRename_Done()", 0);
        // Never replaces a file that appeared meanwhile (the move refuses an existing target).
        moved = MoveFileA(oldPath, newPath) != FALSE;
        if (moved) {
            song.m_strPath = newPath;
            m_workSongs[0].path = newPath;
            song.RebuildListTitle();
            CString names, values;
            song.BuildInfoText(names, values);
            m_infoNames.SetText(names);
            m_infoValues.SetText(values);
        }
    }
    if (playing)
        GPlayer->RestoreState();
    if (!moved)
        SkinMessageBox_Error("%s", "Unable to rename File!");
    ShowPage(SONGINFO_PAGE_GENERAL);
}

void CSongInfoDialog::OnExplore()
{
    if (!IsSingleLocalSong())
        return;
    // The file manager shows the folder with the file selected (or opens the folder).
    const CString parameters = "/e,/select,\"" + m_songs[0]->m_strPath + "\"";
    ShellExecuteA(m_hWnd, "open", "explorer.exe", parameters, nullptr, SW_SHOWNORMAL);
}
