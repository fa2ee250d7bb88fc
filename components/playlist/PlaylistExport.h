#pragma once
// Copying songs' files into a folder without losing any: two sources of one
// name, or a file of that name already in the folder, give the later copy a
// distinct name ("01 (2).mp3"). Copies go through the platform's file copy,
// which never replaces a file, so a name taken meanwhile is skipped too.

#include "platform/mfc/Afx.h"

#include <vector>

struct PlaylistExportResult {
    // The file each source was copied to; empty where the copy failed.
    std::vector<CString> written;
    // The first failure, empty when every copy succeeded.
    CString error;
};

// folder must exist and end with a path separator.
PlaylistExportResult ExportFilesToFolder(const std::vector<CString>& sources, const CString& folder);
