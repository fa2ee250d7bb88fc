#pragma once
// What the M3U and PLS files share: their lines, Internet addresses, entry
// paths resolved against the playlist's folder, and paths made relative to
// the playlist for writing. Playlists written on Windows separate folders
// with "\"; what we write uses "/".

#include "platform/mfc/Afx.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

// "http://", "ftp://" or "icy://" at the start, in any case.
bool IsInternetAddress(const CString& path);

// The longest line and entry path taken: the system's path limit. A longer
// line is refused before it is kept, and a longer path before it is resolved.
inline constexpr size_t kMaxPlaylistLine = PATH_MAX - 1;

// A UTF-8 byte-order mark at the start is skipped. Every CR and LF ends a
// line; empty lines and lines longer than kMaxPlaylistLine are dropped; each
// line trimmed.
std::vector<CString> SplitPlaylistLines(const std::string& text);
// The same for a file, read in pieces: it is never held whole. Reading ends
// early when stopped returns true (checked between pieces). False when the
// file is no regular file or cannot be read; then why, when given, says which
// for the user ("it is no regular file", or the system's error).
bool ReadPlaylistLines(const CString& path, std::vector<CString>& lines, const std::function<bool()>& stopped = {},
                       CString* why = nullptr);

// Whether the text begins with a URL scheme ("name://").
bool HasUrlScheme(const CString& text);

// An Internet address as it stands; a file address ("file:///…") is the path
// it names; one naming no local file, and an address of another kind, stand
// as written, for the loader to name. Anything else is resolved against the
// folder (a folder path) and canonicalised (absolute paths stay, "\" separates);
// empty when the joined path is longer than kMaxPlaylistLine.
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
