#pragma once
// What the M3U and PLS files share: their lines, Internet addresses, entry
// paths resolved against the playlist's folder, and paths made relative to
// the playlist for writing. Playlists written on Windows separate folders
// with "\"; what we write uses "/".

#include "platform/mfc/Afx.h"

#include <string>
#include <vector>

// "http://", "ftp://" or "icy://" at the start, in any case.
bool IsInternetAddress(const CString& path);

// Every CR and LF ends a line; empty lines are dropped; each line trimmed.
std::vector<CString> SplitPlaylistLines(const std::string& text);

// Whether the text begins with a URL scheme ("name://").
bool HasUrlScheme(const CString& text);

// An Internet address as it stands; anything else resolved against the
// folder (a folder path) and canonicalised (absolute paths stay, "\" separates).
// The folder of a playlist read from a server is a URL: a relative entry is
// resolved against it, and an entry with a scheme of its own or an absolute
// path stays as written, for the reader's caller to judge.
CString ResolvePlaylistEntry(const CString& line, const CString& folder);

// Whether both paths lie on one mount (a path that does not exist counts by
// the nearest folder above it that does).
bool IsSameVolume(const CString& path1, const CString& path2);

// The song path relative to the playlist file ("./" or "../" at the start);
// false when none can be formed.
bool MakeRelativePlaylistPath(const CString& playlistPath, const CString& songPath, CString& relative);
