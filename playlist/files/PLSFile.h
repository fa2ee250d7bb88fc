#pragma once
// PLS playlists: the "[playlist]" form with numbered File, Title and Length
// keys, read into entries for the loading queue and written as version 2.

#include "platform/mfc/Afx.h"

#include <functional>
#include <string>
#include <vector>

class CSong;

struct PLSEntry {
    CString strTitle;
    int32_t nLength = -1;
    CString strPath;
};

// Empties the entries; false when the file cannot be read or yields no entry.
// The file is read in pieces, and no further once stopped returns true (asked
// between pieces and at every line and entry, so within milliseconds). why,
// when given, says for the user why the file could not be read, and is empty
// when it was read.
bool LoadPLS(const CString& path, std::vector<PLSEntry>& entries, const std::function<bool()>& stopped = {},
             CString* why = nullptr);
// The file's bytes; relative entries are resolved against the folder of playlistPath.
bool PLS_LoadFile(const std::string& text, const CString& playlistPath, std::vector<PLSEntry>& entries);
// Group heads are never written; the numbers count the entries written.
bool SavePLS(CString path, const std::vector<CSong*>& entries, bool relative, CString& error);
