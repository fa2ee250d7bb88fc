// Saving the playlist, or its selection, as XPL, M3U, PLS or a template document.

#include "playlist/model/Playlist.h"

#include "playlist/export/ExportTemplate.h"
#include "playlist/files/M3UFile.h"
#include "playlist/files/PLSFile.h"
#include "playlist/PlaylistServices.h"
#include "playlist/export/PlaylistTemplateExport.h"
#include "playlist/files/XPLPlaylist.h"
#include "runtime/log/DumpContext.h"
#include "runtime/log/LogFiles.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>

namespace {

// Holds pointers to the playlist's songs, not copies, so the callers here build and use the vector
// while they have the access lock.
std::vector<CSong*> AllEntries(const CPlaylist& playlist)
{
    std::vector<CSong*> entries;
    entries.reserve(static_cast<size_t>(playlist.GetSongCount()));
    for (int32_t i = 0; i < playlist.GetSongCount(); ++i)
        entries.push_back(playlist.GetSongAt(i));
    return entries;
}

// In ascending index, whatever order they were selected in.
std::vector<CSong*> SelectedEntries(const CPlaylist& playlist)
{
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < playlist.GetSelectionCount(); ++i)
        rows.push_back(playlist.GetSelectedAt(i));
    std::sort(rows.begin(), rows.end());
    std::vector<CSong*> entries;
    for (const int32_t row : rows) {
        // A row that gives no song is skipped, so the result can be shorter than the selection.
        if (CSong* song = playlist.GetSongAt(row))
            entries.push_back(song);
    }
    return entries;
}

// The extension is given without its dot. A path ending in another one keeps it: "list.m3u" with
// "xpl" becomes "list.m3u.xpl".
CString WithExtension(const CString& path, const char* extension)
{
    return HasFileExtension(path, extension) ? path : path + "." + extension;
}

// The access lock, taken already, given back on every path.
struct Held {
    // Filled in place with the id AcquireAccess has just returned. A copy of this struct would
    // release the same id a second time.
    CPlaylist& playlist;
    const char* section;
    const ULONGLONG id;
    ~Held() { playlist.ReleaseAccess(section, id); }
};

// Runs the writer under the access lock; a failure's box comes once the lock
// is given back, since it waits for the user.
template <class Save>
bool SaveUnderLock(CPlaylist& playlist, const char* section, const char* kind, const Save& save)
{
    // Declared outside the block because the text is still needed after the lock is given back.
    CString error;
    bool saved;
    {
        const Held held{playlist, section, playlist.AcquireAccess(section, ACCESS_ID_NONE)};
        // The writer gathers its entries inside this call, so the rows it reads and the file it
        // writes fall under one hold of the lock.
        saved = save(error);
    }
    if (!saved)
        GetPlaylistServices().MessageBox_Error(FormatString("Error while saving %s: %s", kind, error.GetString()));
    return saved;
}

}  // namespace

// Unlike the M3U, PLS and template saves, this shows no message box here: a failure is told by the
// return value alone.
bool CPlaylist::SavePlaylist2XPL(CString path)
{
    path = WithExtension(path, "xpl");
    Access access(*this, "CPlaylist::SavePlaylist2XPL()", ACCESS_ID_NONE);
    // The entries and the state are taken under the same access, so the rows named in the state,
    // such as the played one, fit the entries written.
    return XPL_SavePlaylist(path, AllEntries(*this), XPL_PlaylistState(), false);
}

bool CPlaylist::SavePlaylist2XPL_ExportSelection(CString path)
{
    path = WithExtension(path, "xpl");
    Access access(*this, "CPlaylist::SavePlaylist2XPL_ExportSelection()", ACCESS_ID_NONE);
    // The whole list's state is not used here: its row numbers count in the full list and would
    // not fit the shorter list of selected songs.
    return XPL_SavePlaylist(path, SelectedEntries(*this), XPL_PartState(), false);
}

// The path is used as given, with no extension added.
bool CPlaylist::SavePlaylist2M3U(const CString& path, bool relative)
{
    // Capturing by reference is sound because SaveUnderLock runs the writer before it returns.
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist2M3U()", "m3u-playlist",
                         [&](CString& error) { return SaveM3U(path, AllEntries(*this), relative, error); });
}

bool CPlaylist::SavePlaylist_M3U_ExportSelection(const CString& path, bool relative)
{
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_M3U_ExportSelection()", "m3u-playlist",
                         [&](CString& error) { return SaveM3U(path, SelectedEntries(*this), relative, error); });
}

bool CPlaylist::SavePlaylist_PLS(const CString& path, bool relative)
{
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_PLS()", "pls-playlist",
                         [&](CString& error) { return SavePLS(path, AllEntries(*this), relative, error); });
}

bool CPlaylist::SavePlaylist_PLS_ExportSelection(const CString& path, bool relative)
{
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_PLS_ExportSelection()", "pls-playlist",
                         [&](CString& error) { return SavePLS(path, SelectedEntries(*this), relative, error); });
}

bool CPlaylist::SavePlaylist_Temlplate(const CString& path, const ExportTemplate& exportTemplate)
{
    // Logged before the lock is asked for, so the call is on record even while it waits. The
    // template stands in the line as fixed text.
    DumpContext::Log(GDumpContext, "CPlaylist::SavePlaylist_Temlplate(%s, template_info_s* pTemplate)",
                     path.GetString());
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_Temlplate()", "temlplate-playlist", [&](CString& error) {
        const std::vector<CSong*> entries = AllEntries(*this);
        // Grouping is looked at under the same lock as the entries, so the layout chosen fits the
        // rows. A value other than 1 gives the plain listing.
        return IsGrouped() == 1 ? ExportTemplateGrouping(path, entries, exportTemplate, error)
                                : ExportTemplateListing(path, entries, exportTemplate, error);
    });
}

bool CPlaylist::SavePlaylist_Temlplate_ExportSelection(const CString& path, const ExportTemplate& exportTemplate)
{
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_Temlplate_ExportSelection()", "temlplate-playlist",
                         [&](CString& error) {
                             // Written as a plain listing even when the playlist is grouped, since
                             // a selection can hold songs without the head of their group.
                             return ExportTemplateListing(path, SelectedEntries(*this), exportTemplate, error);
                         });
}
