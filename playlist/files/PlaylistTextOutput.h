#pragma once
// What the M3U and PLS writers share: the entries that are written, the
// paths they are written with, and the file replaced whole.

#include "platform/mfc/Afx.h"

#include <string>
#include <vector>

class CSong;

// Whole seconds of the song's length, truncated toward zero; -1 when unknown.
int32_t WholeSeconds(const CSong& song);

// The songs to write (group heads left out), each with the path to write:
// the stored one, or in relative mode the one relative to the playlist
// (songs for which none can be formed are left out). Internet addresses are
// written as they stand and take no part in the volume checks. The path gets
// ".<extension>" unless it has that extension (in any case). False with the
// error text set when there are no entries or the songs or the playlist lie
// on different volumes.
struct PlaylistTextEntry {
    const CSong* pSong;
    CString strPath;
};
bool PreparePlaylistText(CString& playlistPath, const char* extension, const std::vector<CSong*>& entries,
                         bool relative, std::vector<PlaylistTextEntry>& out, CString& error);

// Replaces the file with the text; on failure the writers' message in the error text.
bool WritePlaylistText(const CString& path, const std::string& text, CString& error);
