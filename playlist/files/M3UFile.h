#pragma once
// M3U and extended M3U playlists: read into (title, path) pairs for the
// loading queue, written from playlist entries with absolute or relative paths.

#include "platform/mfc/Afx.h"

#include <functional>
#include <string>
#include <vector>

class CSong;

struct M3UEntry {
    CString strTitle;
    CString strPath;
};

// Empties the pairs; false when the file cannot be read or yields no pair.
// The file is read in pieces, and no further once stopped returns true (asked
// between pieces and at every line and entry, so within milliseconds). why,
// when given, says for the user why the file could not be read, and is empty
// when it was read (a file read whole that lists nothing is a valid, empty playlist).
bool LoadM3U(const CString& path, std::vector<M3UEntry>& pairs, const std::function<bool()>& stopped = {},
             CString* why = nullptr);
// The file's bytes; relative entries are resolved against the folder of playlistPath.
bool ReadM3U(const std::string& text, const CString& playlistPath, std::vector<M3UEntry>& pairs);
// Group heads are never written. On failure the error text holds the message
// and an existing file at the path stays as it was.
bool SaveM3U(CString path, const std::vector<CSong*>& entries, bool relative, CString& error);
