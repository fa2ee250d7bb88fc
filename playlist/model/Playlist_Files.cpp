// Saving the playlist, or its selection, as XPL, M3U, PLS or a template document.

#include "playlist/model/Playlist.h"

#include "audio/tags/TagFile.h"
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
        if (CSong* song = playlist.GetSongAt(row))
            entries.push_back(song);
    }
    return entries;
}

// Takes out the entries of the reads given, with the state's rows moved to
// the rows left: a row taken out is none. True when nothing was taken out.
bool LeaveOutReadsNotWhole(std::vector<CSong*>& entries, XPLHeader& state, const std::unordered_set<uint32_t>& reads)
{
    const auto notWhole = [&reads](const CSong* song) {
        return song->m_nReadID != 0 && reads.contains(song->m_nReadID);
    };
    if (reads.empty() || std::none_of(entries.begin(), entries.end(), notWhole))
        return true;
    // Rows before each row that stay, and whether it stays.
    std::vector<int32_t> before(entries.size() + 1, 0);
    std::vector<bool> kept(entries.size());
    for (size_t row = 0; row < entries.size(); ++row) {
        kept[row] = !notWhole(entries[row]);
        before[row + 1] = before[row] + (kept[row] ? 1 : 0);
    }
    const auto inRange = [&](int32_t row) { return row >= 0 && static_cast<size_t>(row) < entries.size(); };
    const auto moved = [&](int32_t row) {
        return inRange(row) && kept[static_cast<size_t>(row)] ? before[static_cast<size_t>(row)] : -1;
    };
    state.nPlayedIndex = moved(state.nPlayedIndex);
    state.nPlayAsNextIndex = moved(state.nPlayAsNextIndex);
    state.nSelectionIndex = moved(state.nSelectionIndex);
    state.nScrollPosition = inRange(state.nScrollPosition) ? before[static_cast<size_t>(state.nScrollPosition)] : 0;
    if (state.nPlayedIndex < 0) {
        state.nPosition = 0;
        state.bPaused = false;
        state.bRepeat = false;
    }
    std::erase_if(entries, notWhole);
    return false;
}

CString WithExtension(const CString& path, const char* extension)
{
    return HasFileExtension(path, extension) ? path : path + "." + extension;
}

// The access lock, taken already, given back on every path.
struct Held {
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
    CString error;
    bool saved;
    {
        const Held held{playlist, section, playlist.AcquireAccess(section, ACCESS_ID_NONE)};
        saved = save(error);
    }
    if (!saved)
        GetPlaylistServices().MessageBox_Error(FormatString("Error while saving %s: %s", kind, error.GetString()));
    return saved;
}

}  // namespace

bool CPlaylist::SavePlaylist2XPL(CString path)
{
    path = WithExtension(path, "xpl");
    Access access(*this, "CPlaylist::SavePlaylist2XPL()", ACCESS_ID_NONE);
    return XPL_SavePlaylist(path, AllEntries(*this), XPL_PlaylistState(), false);
}

bool CPlaylist::SavePlaylist2XPL_Autosave(std::optional<std::chrono::milliseconds> lockWait, CString* why)
{
    const char* section = "CPlaylist::SavePlaylist2XPL_Autosave()";
    if (!lockWait) {
        const Held held{*this, section, AcquireAccess(section, ACCESS_ID_NONE)};
        return SaveAutosaveHeld(why);
    }
    const ULONGLONG id = TryAcquireAccess(section, *lockWait);
    if (id == ACCESS_ID_NONE) {
        WriteProgramLog("The playlist was not saved: it stayed locked by another part of the program.");
        if (why)
            *why = " because it stayed locked by another part of the program";
        return false;
    }
    const Held held{*this, section, id};
    return SaveAutosaveHeld(why);
}

bool CPlaylist::SaveAutosaveHeld(CString* why)
{
    const CString path = XPL_AutosavePath();
    if (m_bAutosaveHeld) {
        WriteProgramLog("The playlist was not saved: '%s' could not be read, nor moved aside.", path.GetString());
        if (why)
            *why = " because the file there could not be read, nor moved aside";
        return false;
    }
    std::unordered_set<uint32_t> open, standing;
    {
        std::lock_guard guard(m_readLock);
        for (const auto& [read, generation] : m_openReads)
            open.insert(read);
        for (const StandingRead& read : m_standingReads)
            standing.insert(read.read);
    }
    std::vector<CSong*> entries = AllEntries(*this);
    if (!standing.empty()) {
        // The list is the part of a read: the saved file is the whole list it
        // replaces or comes from, and the list stays marked for a later save.
        // That keeps all there is only while nothing else is listed (a group
        // head the player made heads songs of the list); else the songs added
        // meanwhile are not written, and the caller is told.
        if (std::ranges::all_of(entries, [&](const CSong* song) {
                return (song->m_nFlags & SONGFLAG_GROUPHEAD) || standing.contains(song->m_nReadID);
            }))
            return true;
        WriteProgramLog("The playlist was not saved: a list was still being read, so '%s' keeps the list as it was.",
                        path.GetString());
        if (why)
            *why = " because a list was still being read: the file keeps the list as it was before, without the "
                   "songs added meanwhile";
        return false;
    }
    XPLHeader state = XPL_PlaylistState();
    const bool whole = LeaveOutReadsNotWhole(entries, state, open);
    // A failed save leaves the list marked, so that the next one tries again.
    int error = 0;
    if (!XPL_SavePlaylist(path, entries, state, true, &error)) {
        if (why)
            *why = BecauseSystemFailed("save", error).c_str();
        return false;
    }
    // What was left out is saved once its read is whole.
    if (whole) {
        m_bModified = false;
        m_savedPlace = PlaybackPlaceOf(state);
    }
    return true;
}

CPlaylist::PlaybackPlace CPlaylist::PlaybackPlaceOf(const XPLHeader& state)
{
    return state.nPlayedIndex < 0 ? PlaybackPlace{} : PlaybackPlace{state.nPlayedIndex, state.nPosition, state.bPaused};
}

bool CPlaylist::IsAutosaveDue()
{
    if (m_bModified)
        return true;
    Access access(*this, "CPlaylist::IsAutosaveDue()", ACCESS_ID_NONE);
    return PlaybackPlaceOf(XPL_PlaylistState()) != m_savedPlace;
}

bool CPlaylist::SavePlaylist2XPL_ExportSelection(CString path)
{
    path = WithExtension(path, "xpl");
    Access access(*this, "CPlaylist::SavePlaylist2XPL_ExportSelection()", ACCESS_ID_NONE);
    return XPL_SavePlaylist(path, SelectedEntries(*this), XPL_PartState(), false);
}

bool CPlaylist::SavePlaylist2M3U(const CString& path, bool relative)
{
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
    DumpContext::Log(GDumpContext, "CPlaylist::SavePlaylist_Temlplate(%s, template_info_s* pTemplate)",
                     path.GetString());
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_Temlplate()", "temlplate-playlist", [&](CString& error) {
        const std::vector<CSong*> entries = AllEntries(*this);
        return IsGrouped() == 1 ? ExportTemplateGrouping(path, entries, exportTemplate, error)
                                : ExportTemplateListing(path, entries, exportTemplate, error);
    });
}

bool CPlaylist::SavePlaylist_Temlplate_ExportSelection(const CString& path, const ExportTemplate& exportTemplate)
{
    return SaveUnderLock(*this, "CPlaylist::SavePlaylist_Temlplate_ExportSelection()", "temlplate-playlist",
                         [&](CString& error) {
                             return ExportTemplateListing(path, SelectedEntries(*this), exportTemplate, error);
                         });
}
