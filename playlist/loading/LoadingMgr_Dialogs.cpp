/*
 * Runs the modal dialogs in which the user picks songs, playlists and folders, and turns what was
 * picked into queued requests, playlist exports or a folder handed back to the caller. The picking
 * functions share one path: the last folder is read from the settings, the dialog is shown, a
 * cancel returns before anything is stored, and then the new folder is written back and the result
 * acted on. Loading stays asynchronous, since paths are merely queued here, whereas saving calls
 * the playlist directly. The save dialog also carries a check box of its own, whose hook writes
 * through a pointer into the manager's member, so the value outlasts the dialog.
 */
#include "playlist/loading/LoadingMgr.h"

#include "platform/win32/window/CommonDialog.h"
#include "platform/win32/window/DialogTemplate.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Window.h"
#include "playlist/player/PlayerSettings.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "playlist/export/TemplateMgr.h"
#include "runtime/log/DumpContext.h"
#include "runtime/windows/FolderPickerDialog.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/files/PathUtils.h"

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr const char* kLastAddSong = "quorix_cfg/loading/last_location:add_song";
constexpr const char* kLastSongFilter = "quorix_cfg/loading:last_song_filter";
constexpr const char* kLastPlaylist = "quorix_cfg/loading/last_location:playlist";
constexpr const char* kLastExportPlaylist = "quorix_cfg/loading/last_location:export_to_playlist";
constexpr const char* kLastExportDirectory = "quorix_cfg/loading/last_location:export_to_directory";

// Ties the check box in the save dialog's child template to the hook that looks it up, so both
// must use this one value.
constexpr int kRelativePathsBox = 12345;
// Filter indexes count from 1 in the order the pairs are listed, so these must match the start of
// the list in ShowOFN_SavePlaylist. Templates follow from 4: index 5 is template 1.
constexpr DWORD kFilterXPL = 1, kFilterM3U = 2, kFilterPLS = 3, kFirstTemplateFilter = 4;

// Shared by the dialogs that open existing files. The save dialog builds its own flags, because
// the file it names need not exist yet.
constexpr DWORD kOpenFlags =
    OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

// Gives an empty text while there is no language manager, so a dialog can still be shown without
// its translated title.
CString Text(const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(CString("QuorixLang.FileInteraction|") + key) : CString();
}

// Filter pairs as the dialog wants them: each text ended with NUL, one more NUL at the end.
std::string Filters(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string filters;
    for (const auto& [name, pattern] : pairs) {
        filters += name;
        // The NUL is pushed as a character because appending "\0" as a C string would add nothing.
        // The pair "A", "*.x" becomes A, NUL, *.x, NUL, and the closing NUL then ends the list.
        filters.push_back('\0');
        filters += pattern;
        filters.push_back('\0');
    }
    filters.push_back('\0');
    return filters;
}

// The structure returned holds bare pointers into the arguments, so the caller must keep the
// filters, folder, title and both buffers alive and unresized until the dialog has closed.
// Temporaries must not be passed.
OPENFILENAMEA Dialog(const std::string& filters, const CString& folder, const CString& title, std::vector<char>& file,
                     std::vector<char>& fileTitle)
{
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetPlaylistServices().MainWnd_GetHandle();
    ofn.lpstrFilter = filters.c_str();
    ofn.lpstrFile = file.data();
    // The limits come from the vectors themselves, so resizing a buffer in a caller needs no
    // second change here.
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrFileTitle = fileTitle.data();
    ofn.nMaxFileTitle = static_cast<DWORD>(fileTitle.size());
    ofn.lpstrInitialDir = folder.GetString();
    ofn.lpstrTitle = title.GetString();
    return ofn;
}

// What the save dialog's hook works with.
struct SaveState {
    // Points at the manager's m_bRelativePaths. The state itself lives on the stack of
    // ShowOFN_SavePlaylist, which is enough because the dialog is modal.
    bool* relativePaths;
};

}  // namespace

// Adds the chosen files as separate requests, in the order the dialog returned them.
void LoadingMgr::ShowOFN_LoadSongs()
{
    const std::string filters = Filters({
        {"All supported formats", "*.MP3;*.MP2;*.MP1;*.OGG;*.WAV;*.CDA;*.WMA;*.FLAC;*.MO3;*.IT;*.XM;*.S3M;*.MTM;*.MOD;*.UMX"},
        {"MPEG Audio (*.mp3;*.mp2;*.mp1)", "*.MP3;*.MP2;*.MP1"},
        {"OGG-Vorbis (*.ogg)", "*.OGG"},
        {"Microsoft Wave (*.wav)", "*.WAV"},
        {"CD-Audiotrack (*.cda)", "*.CDA"},
        {"Windows Media Audio (*.wma)", "*.WMA"},
        {"Free Lossless Audio Compression (*.flac)", "*.FLAC"},
        {"Module (*.mo3;*.it;*.xm;*.s3m;*.mtm;*.mod;*.umx)", "*.MO3;*.IT;*.XM;*.S3M;*.MTM;*.MOD;*.UMX"},
    });
    // Much larger than one path because a multiple selection returns all its names in this one
    // buffer. The zero fill also means that no file name is proposed.
    std::vector<char> file(0x8001, '\0'), fileTitle(0x8001, '\0');
    const CString folder = ReadSettingString(kLastAddSong);
    const CString title = Text("LoadSongs:Title");
    OPENFILENAMEA ofn = Dialog(filters, folder, title, file, fileTitle);
    // The upper bound of 8 is the number of filter pairs above; adding a pair means raising it
    // too.
    ofn.nFilterIndex = static_cast<DWORD>(ReadSettingInt(kLastSongFilter, 1, 1, 8));
    ofn.Flags = kOpenFlags | OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameA(&ofn))
        return;

    // One file: the whole path, its name at the offset. Several: the folder, then each name.
    const std::string first(file.data());
    const size_t offset = ofn.nFileOffset;
    // With several files a NUL ends the folder just before the first name, so the offset lies past
    // the end of the first string. For "/music" and a.mp3, b.mp3 the size is 6 and the offset 7;
    // for the single file "/music/a.mp3" the size is 12 and the offset 7.
    const bool several = offset > first.size();
    std::string base = several ? first : first.substr(0, offset);
    // The slash is stripped so that the join below adds exactly one. A file in the root leaves an
    // empty base, and "/" plus the name is still right.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // With several files the slash is put back, so that GetPathFolder gets a path whose folder
    // part ends at the last slash, as it does for a single file.
    WriteSettingString(kLastAddSong, GetPathFolder(CString(several ? (base + "/").c_str() : first.c_str())));
    WriteSettingInt(kLastSongFilter, static_cast<int32_t>(ofn.nFilterIndex));

    std::vector<std::string> names;
    if (several) {
        // Each step skips a name and its NUL; the empty string after the last name ends the walk.
        for (const char* name = file.data() + offset; *name; name += std::char_traits<char>::length(name) + 1)
            names.emplace_back(name);
    } else {
        names.push_back(first.substr(offset));
    }
    for (const std::string& name : names) {
        // The stopping and stopped states are the two highest values, so this one comparison
        // covers both. It is tested for each name because the stop may begin while a long
        // selection is being queued.
        if (m_nThreadState >= LOADING_STATE_STOPPING)
            break;
        const CString path((base + "/" + name).c_str());
        DumpContext::Log(GDumpContext, "ShowOFN_LoadSongs: '%s'", path.GetString());
        Enqueue(path, "", nullptr);
    }
}

void LoadingMgr::ShowOFN_LoadPlaylist(bool replace)
{
    const std::string filters = Filters({
        {"All supported formats", "*.XPL;*.M3U;*.PLS"},
        {"Quorix playlist (*.xpl)", "*.XPL"},
        {"Extended M3U playlist (*.m3u)", "*.M3U"},
        {"Extended PLS (PLSv2) playlist (*.pls)", "*.PLS"},
    });
    // One path is enough here, as the flags below leave out multiple selection.
    std::vector<char> file(PATH_MAX, '\0'), fileTitle(NAME_MAX + 1, '\0');
    const CString folder = ReadSettingString(kLastPlaylist);
    const CString title = Text(replace ? "LoadPlaylist:Title" : "AppendPlaylist:Title");
    OPENFILENAMEA ofn = Dialog(filters, folder, title, file, fileTitle);
    ofn.nFilterIndex = 1;
    ofn.Flags = kOpenFlags;
    if (!GetOpenFileNameA(&ofn))
        return;
    const CString path(file.data());
    // The same setting serves loading, appending and saving the whole playlist, so these dialogs
    // open where the last of them ended.
    WriteSettingString(kLastPlaylist, GetPathFolder(path));
    // A replace empties the list only once the file has yielded a song.
    if (replace)
        HandleFileInput_Replace(path, "", nullptr);
    else
        Enqueue(path, "", nullptr);
}

// Runs for the child dialog made from the template, not for the file dialog around it. It fills
// the check box, enables it by file type and reads it back when the user confirms.
UINT_PTR CALLBACK LoadingMgr::SavePlaylistHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        // The custom data arrives with this message and is kept in the window, where the later
        // notifications fetch it.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, static_cast<LONG_PTR>(ofn->lCustData));
        return TRUE;
    }
    if (message != WM_NOTIFY)
        return 0;
    auto* state = reinterpret_cast<SaveState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    // The state is null for a notification that comes before WM_INITDIALOG has stored it.
    if (!state || !notice)
        return 0;
    HWND box = GetDlgItem(dialog, kRelativePathsBox);
    const DWORD index = notice->lpOFN->nFilterIndex;
    switch (notice->hdr.code) {
    case CDN_INITDONE:
        // Shows the choice kept from the dialog's previous confirmed showing.
        SendMessageA(box, BM_SETCHECK, *state->relativePaths ? BST_CHECKED : BST_UNCHECKED, 0);
        EnableWindow(box, index != kFilterXPL);
        break;
    case CDN_TYPECHANGE:
        // Only the M3U and PLS exports take the relative flag, so the box is greyed for XPL and
        // for templates. Its check mark stays as it was.
        EnableWindow(box, index == kFilterM3U || index == kFilterPLS);
        if (index >= kFirstTemplateFilter && GTemplateMgr) {
            // Filter index 4 maps to template 0. An incomplete template only brings a warning; the
            // selection stands.
            const ExportTemplate* chosen = GTemplateMgr->GetPlaylistTemplate(static_cast<int>(index - kFirstTemplateFilter));
            if (chosen && !chosen->bComplete)
                GetPlaylistServices().MessageBox_Warning(
                    "This template is not complete. Possibly there will be errors while exporting a playlist with it!");
        }
        break;
    // The choice is stored on confirmation alone, so a cancelled dialog leaves the previous one in
    // place.
    case CDN_FILEOK:
        *state->relativePaths = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        break;
    default:
        break;
    }
    // Zero leaves the default handling to the dialog; a nonzero answer to CDN_FILEOK would keep it
    // open.
    return 0;
}

// Saves the whole playlist or just the selection, in the format of the chosen filter. An empty
// playlist shows no dialog at all.
void LoadingMgr::ShowOFN_SavePlaylist(bool selectionOnly)
{
    if (!GPlaylist || GPlaylist->IsEmpty())
        return;
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"Quorix playlist (*.xpl)", "*.xpl"},
        {"Extended M3U playlist (*.m3u)", "*.m3u"},
        {"Extended PLS (PLSv2) playlist (*.pls)", "*.pls"},
    };
    const int templates = GTemplateMgr ? GTemplateMgr->GetPlaylistTemplateCount() : 0;
    // Templates are appended in index order behind the three built-in formats. Both the hook and
    // the switch below rely on this when they subtract kFirstTemplateFilter.
    for (int i = 0; i < templates; ++i) {
        const ExportTemplate& entry = *GTemplateMgr->GetPlaylistTemplate(i);
        const std::string extension = entry.strExtension.str();
        pairs.push_back({"Template: " + entry.strName.str() + " (*." + extension + ")", "*." + extension});
    }
    const std::string filters = Filters(pairs);
    // An exported selection remembers its own folder, so exporting does not move the place where
    // playlists are loaded and saved.
    const char* folderKey = selectionOnly ? kLastExportPlaylist : kLastPlaylist;
    std::vector<char> file(PATH_MAX, '\0'), fileTitle(NAME_MAX + 1, '\0');
    const CString folder = ReadSettingString(folderKey);
    const CString title = Text(selectionOnly ? "ExportSelection:Title" : "SavePlaylist:Title");
    OPENFILENAMEA ofn = Dialog(filters, folder, title, file, fileTitle);

    // Must stay alive until GetSaveFileNameA returns, since the dialog reads the template from
    // this object's memory.
    quorix::win::DialogTemplate child(WS_CHILD | WS_VISIBLE, 0, 0, 210, 18, "");
    child.Item("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 0, 200, 15, kRelativePathsBox,
               "Save songs with relative paths");
    SaveState state{&m_bRelativePaths};
    ofn.nFilterIndex = kFilterXPL;
    ofn.lpstrDefExt = "xpl";
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    // With OFN_ENABLETEMPLATEHANDLE this field is taken as the dialog template in memory rather
    // than as a module, hence the casts.
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<BYTE*>(child.data()));
    ofn.lpfnHook = &LoadingMgr::SavePlaylistHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&state);
    if (!GetSaveFileNameA(&ofn))
        return;

    const CString path(file.data());
    WriteSettingString(folderKey, GetPathFolder(path));
    // Read after the dialog, because the hook updates the member when the user confirms.
    const bool relative = m_bRelativePaths;
    // The filter decides the format, not the extension in the path: "list.m3u" saved under the XPL
    // filter is written as XPL.
    switch (ofn.nFilterIndex) {
    case kFilterXPL:
        selectionOnly ? GPlaylist->SavePlaylist2XPL_ExportSelection(path) : GPlaylist->SavePlaylist2XPL(path);
        break;
    case kFilterM3U:
        selectionOnly ? GPlaylist->SavePlaylist_M3U_ExportSelection(path, relative)
                      : GPlaylist->SavePlaylist2M3U(path, relative);
        break;
    case kFilterPLS:
        selectionOnly ? GPlaylist->SavePlaylist_PLS_ExportSelection(path, relative)
                      : GPlaylist->SavePlaylist_PLS(path, relative);
        break;
    default: {
        const ExportTemplate* chosen =
            GTemplateMgr ? GTemplateMgr->GetPlaylistTemplate(static_cast<int>(ofn.nFilterIndex - kFirstTemplateFilter))
                         : nullptr;
        // Without a template at that index nothing is written, though the folder has already been
        // remembered.
        if (!chosen)
            break;
        selectionOnly ? GPlaylist->SavePlaylist_Temlplate_ExportSelection(path, *chosen)
                      : GPlaylist->SavePlaylist_Temlplate(path, *chosen);
        break;
    }
    }
}

void LoadingMgr::ShowAddAudioCDDialog() { GetPlaylistServices().Dialogs_ShowAddAudioCD(); }

void LoadingMgr::ShowAddURLDialog() { GetPlaylistServices().Dialogs_ShowAddURL(); }

// Queues the folder as a single request; its songs are searched for later, on the loading thread.
// The last folder is shared with ShowOFN_LoadSongs.
void LoadingMgr::LoadSongsFromDirectory()
{
    CFolderPickerDialog picker(ReadSettingString(kLastAddSong), Text("LoadSongs:Title"),
                               Text("LoadSongs.Directory:Help"), true);
    picker.m_hOwner = GetPlaylistServices().MainWnd_GetHandle();
    CString folder;
    if (!picker.Browse(folder))
        return;
    WriteSettingString(kLastAddSong, folder);
    Enqueue(folder, "", nullptr);
}

// Picks and remembers the folder without touching any song; the caller acts on it when the result
// is true.
bool LoadingMgr::ExportSelectionToDirectory(CString& folder)
{
    CFolderPickerDialog picker(ReadSettingString(kLastExportDirectory), Text("ExportSelection:Title"),
                               Text("ExportSelection:Help"), false);
    picker.m_hOwner = GetPlaylistServices().MainWnd_GetHandle();
    if (!picker.Browse(folder))
        return false;
    WriteSettingString(kLastExportDirectory, folder);
    return true;
}
