/*
 * Turns a song list into path entries for a playlist writer and saves the finished text.
 * Preparation goes over the songs twice: the first pass only checks, the second builds the
 * entries, so a refused list leaves the output empty. The playlist path gets its extension before
 * both, because the volume check and the relative paths use it.
 */
#include "playlist/files/PlaylistTextOutput.h"

#include "audio/Song.h"
#include "audio/tags/TagFile.h"
#include "platform/win32/files/FileSave.h"
#include "playlist/files/PlaylistPaths.h"
#include "runtime/files/PathUtils.h"

#include <cmath>

// The negated comparison also sends NaN to -1, since a less-than test with NaN is false. A length
// of 215.9 gives 215.
int32_t WholeSeconds(const CSong& song)
{
    // Lengths that no int holds cannot be real ones.
    if (!(std::fabs(song.m_fLength) < 2147483520.0f))
        return -1;
    return static_cast<int32_t>(song.m_fLength);
}

bool PreparePlaylistText(CString& playlistPath, const char* extension, const std::vector<CSong*>& entries,
                         bool relative, std::vector<PlaylistTextEntry>& out, CString& error)
{
    out.clear();
    if (entries.empty()) {
        error = "No songs to save!";
        return false;
    }
    // With the extension pls, list.txt becomes list.txt.pls; the caller's string stays changed
    // even when a check below fails.
    if (!HasFileExtension(playlistPath, extension))
        playlistPath += CString(".") + extension;
    CString reference;
    bool anyAddress = false;
    for (const CSong* song : entries) {
        if (song->m_nFlags & SONGFLAG_GROUPHEAD)
            continue;
        if (IsInternetAddress(song->m_strPath)) {
            anyAddress = true;
            continue;
        }
        if (!relative)
            continue;
        // The first local song sets the volume that later ones are compared with, so one pass is
        // enough.
        if (reference.IsEmpty()) {
            reference = song->m_strPath;
        } else if (!IsSameVolume(reference, song->m_strPath)) {
            error = "Songs aren't all on the same volume!";
            return false;
        }
    }
    // With no local song the reference stays empty; Internet addresses alone still pass, as they
    // need no common volume.
    if (relative && (reference.IsEmpty() ? !anyAddress : !IsSameVolume(reference, playlistPath))) {
        error = "Songs and playlist destination aren't both on the same volume!";
        return false;
    }
    for (const CSong* song : entries) {
        if (song->m_nFlags & SONGFLAG_GROUPHEAD)
            continue;
        // The entry only borrows the song, which must outlive the list.
        PlaylistTextEntry entry{song, song->m_strPath};
        // A song whose relative path cannot be formed keeps its own path: a save drops no song.
        CString relativePath;
        if (relative && !IsInternetAddress(song->m_strPath) &&
            MakeRelativePlaylistPath(playlistPath, song->m_strPath, relativePath))
            entry.strPath = relativePath;
        out.push_back(std::move(entry));
    }
    return true;
}

bool WritePlaylistText(const CString& path, const std::string& text, CString& error)
{
    int failure = 0;
    if (SaveWholeFile(path.str(), text, 0644, &failure))
        return true;
    error = "Failed to open '" + path + "' for output" + BecauseSystemFailed("save", failure).c_str() + "!";
    return false;
}
