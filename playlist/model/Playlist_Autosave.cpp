// The autosave of the playlist into Quorix.xpl: a copy of the list, taken
// under the lock at once (the end's save, the session's watcher) or in runs
// (the minute's save, PlaylistAutosave), written whole off the lock.

#include "playlist/model/Playlist.h"

#include "audio/tags/TagFile.h"
#include "playlist/files/AutosaveFile.h"
#include "playlist/files/XPLFile.h"
#include "playlist/model/AutosaveCopy.h"
#include "runtime/log/LogFiles.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>
#include <limits>

namespace {

// Which entries the file keeps: not those of the reads given, nor a group
// head left without songs, which stands above the rows up to the next head.
// The state's rows move to the rows kept: a row left out is none. Whole
// when no song was left out.
std::vector<bool> KeptEntries(const AutosaveCopy& copy, XPLHeader& state, bool& whole)
{
    const std::vector<AutosaveCopy::Entry>& entries = copy.entries;
    std::vector<bool> kept(entries.size());
    whole = true;
    for (size_t row = 0; row < entries.size(); ++row) {
        const AutosaveCopy::Entry& entry = entries[row];
        kept[row] = entry.head || entry.read == 0 || !copy.openReads.contains(entry.read);
        whole = whole && kept[row];
    }
    bool songsBelow = false;
    for (size_t row = entries.size(); row-- > 0;) {
        if (entries[row].head) {
            kept[row] = songsBelow;
            songsBelow = false;
        } else {
            songsBelow = songsBelow || kept[row];
        }
    }
    if (std::all_of(kept.begin(), kept.end(), [](bool k) { return k; }))
        return kept;
    // Rows before each row that stay.
    std::vector<int32_t> before(entries.size() + 1, 0);
    for (size_t row = 0; row < entries.size(); ++row)
        before[row + 1] = before[row] + (kept[row] ? 1 : 0);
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
    return kept;
}

// The records of the entries kept, in their order.
std::string KeptRecords(const AutosaveCopy& copy, const std::vector<bool>& kept, int32_t& count)
{
    std::string records;
    records.reserve(copy.recordBytes);
    count = 0;
    size_t run = 0;
    size_t runStart = 0;
    size_t start = 0;
    for (size_t row = 0; row < kept.size(); ++row) {
        // A run holds whole records.
        while (start >= runStart + copy.runs[run].size())
            runStart += copy.runs[run++].size();
        const size_t end = copy.entries[row].end;
        if (kept[row]) {
            records.append(copy.runs[run], start - runStart, end - start);
            ++count;
        }
        start = end;
    }
    return records;
}

void Tell(CString* why, const char* text)
{
    if (why)
        *why = text;
}

}  // namespace

bool CPlaylist::SavePlaylist2XPL_Autosave(std::optional<std::chrono::milliseconds> lockWait, CString* why)
{
    const char* section = "CPlaylist::SavePlaylist2XPL_Autosave()";
    AutosaveCopy copy{XPL_PlaybackState()};
    {
        if (!lockWait) {
            const Access access(*this, section, ACCESS_ID_NONE);
            CopyForAutosave(copy, std::numeric_limits<int32_t>::max());
            SealAutosaveCopy(copy);
        } else {
            const TryAccess access(*this, section, *lockWait);
            if (!access) {
                WriteProgramLog("The playlist was not saved: it stayed locked by another part of the program.");
                Tell(why, " because it stayed locked by another part of the program");
                return false;
            }
            CopyForAutosave(copy, std::numeric_limits<int32_t>::max());
            SealAutosaveCopy(copy);
        }
    }
    if (!WriteAutosaveCopy(copy, why))
        return false;
    std::lock_guard guard(m_savedLock);
    m_bEndSavedPlace = m_bEndSavedPlace || m_nSavedTurn == copy.turn;
    return true;
}

bool CPlaylist::CopyForAutosave(AutosaveCopy& copy, int32_t rows) const
{
    if (!copy.begun) {
        copy.begun = true;
        copy.rowChanges = m_nRowChanges;
        copy.changes = m_nChanges;
    } else if (copy.rowChanges != m_nRowChanges) {
        copy.StartOver();
        return false;
    }
    const size_t from = copy.entries.size();
    const size_t to = std::min(m_arSongs.size(), from + static_cast<size_t>(rows));
    if (from >= to)
        return true;
    const std::vector<const CSong*> run(m_arSongs.begin() + static_cast<std::ptrdiff_t>(from),
                                        m_arSongs.begin() + static_cast<std::ptrdiff_t>(to));
    std::vector<size_t> ends;
    ends.reserve(run.size());
    std::string records;
    XPL_AppendRecords(records, run, ends);
    for (size_t i = 0; i < run.size(); ++i)
        copy.entries.push_back(
            {copy.recordBytes + ends[i], run[i]->m_nReadID, (run[i]->m_nFlags & SONGFLAG_GROUPHEAD) != 0});
    copy.recordBytes += records.size();
    copy.runs.push_back(std::move(records));
    return true;
}

bool CPlaylist::IsCopiedWhole(const AutosaveCopy& copy) const
{
    return copy.begun && copy.rowChanges == m_nRowChanges && copy.entries.size() == m_arSongs.size();
}

void CPlaylist::SealAutosaveCopy(AutosaveCopy& copy) const
{
    copy.state = XPL_StateAtRows(copy.playback);
    copy.groupFormat = GetGroupTitleFormat();
    copy.songFormat = GetGroupItemTitleFormat();
    {
        std::lock_guard guard(m_readLock);
        for (const auto& [read, generation] : m_openReads)
            copy.openReads.insert(read);
        for (const StandingRead& read : m_standingReads)
            copy.standingReads.insert(read.read);
    }
    copy.turn = AutosaveFile::TakeTurn();
}

bool CPlaylist::WriteAutosaveCopy(const AutosaveCopy& copy, CString* why)
{
    const CString path = XPL_AutosavePath();
    if (m_bAutosaveHeld) {
        WriteProgramLog("The playlist was not saved: '%s' could not be read, nor moved aside.", path.GetString());
        Tell(why, " because the file there could not be read, nor moved aside");
        return false;
    }
    if (!copy.standingReads.empty()) {
        // The list is the part of a read: the saved file is the whole list it
        // replaces or comes from, and the list stays marked for a later save.
        // That keeps all there is only while nothing else is listed (a group
        // head the player made heads songs of the list); else the songs added
        // meanwhile are not written, and the caller is told.
        if (std::ranges::all_of(copy.entries, [&](const AutosaveCopy::Entry& entry) {
                return entry.head || copy.standingReads.contains(entry.read);
            }))
            return true;
        WriteProgramLog("The playlist was not saved: a list was still being read, so '%s' keeps the list as it was.",
                        path.GetString());
        Tell(why, " because a list was still being read: the file keeps the list as it was before, without the "
                  "songs added meanwhile");
        return false;
    }
    XPLHeader state = copy.state;
    bool whole = true;
    const std::vector<bool> kept = KeptEntries(copy, state, whole);
    int32_t count = 0;
    const std::string records = KeptRecords(copy, kept, count);
    const std::string image = XPL_BuildImageOfRecords(state, copy.groupFormat, copy.songFormat, records, count);
    // A failed save leaves the list marked, so that the next one tries again.
    int error = 0;
    switch (AutosaveFile::Write(copy.turn, image, &error)) {
    case AutosaveFile::Outcome::Failed:
        if (why)
            *why = BecauseSystemFailed("save", error).c_str();
        return false;
    case AutosaveFile::Outcome::Outdated:
        return true;
    case AutosaveFile::Outcome::Written:
        break;
    }
    // What was left out is saved once its read is whole.
    if (whole)
        MarkSaved(copy.turn, copy.changes, PlaybackPlaceOf(state));
    return true;
}

void CPlaylist::MarkSaved(uint64_t turn, uint64_t changes, const PlaybackPlace& place)
{
    std::lock_guard guard(m_savedLock);
    // The file holds the copy of the latest turn written; a copy of a later
    // one may have been written already.
    if (turn < m_nSavedTurn)
        return;
    m_nSavedTurn = turn;
    m_nSavedChanges = changes;
    m_savedPlace = place;
}

CPlaylist::PlaybackPlace CPlaylist::PlaybackPlaceOf(const XPLHeader& state)
{
    return state.nPlayedIndex < 0 ? PlaybackPlace{} : PlaybackPlace{state.nPlayedIndex, state.nPosition, state.bPaused};
}

bool CPlaylist::IsAutosaveDue()
{
    if (IsModified())
        return true;
    const XPLHeader state = [this] {
        Access access(*this, "CPlaylist::IsAutosaveDue()", ACCESS_ID_NONE);
        return XPL_PlaylistState();
    }();
    const PlaybackPlace place = PlaybackPlaceOf(state);
    std::lock_guard guard(m_savedLock);
    const bool playingOn = m_bEndSavedPlace && place.row >= 0 && place.row == m_savedPlace.row && !place.paused &&
                           !m_savedPlace.paused;
    return !playingOn && place != m_savedPlace;
}
