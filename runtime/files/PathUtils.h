#pragma once
// File and folder tests, and paths taken apart and put together. Paths use
// "/"; there are no drive letters.

#include "platform/mfc/Afx.h"

bool DirectoryExists(const CString& path);
bool FileExists(const CString& path);
// False when the attributes cannot be read; else whether any bit of the mask is set.
bool FileHasAttributes(const CString& path, DWORD mask);
// False on a read-only mount or a CD file system (without touching the
// disk), else whether a probe file can be created and deleted in the folder.
// error (when given) receives the system's error that says why not (EROFS for
// a read-only mount or a CD), 0 when it is writable.
bool IsWritableMedium(const CString& folder, int* error = nullptr);

// Trailing white space removed; the text after the last "." in lower case;
// empty when there is no ".".
CString GetFileExtension(const CString& path);
bool HasFileExtension(const CString& path, const CString& extension);
// The path itself when it is an existing folder; else up to and including the last "/".
CString GetPathFolder(const CString& path);
// GetPathFolder of the file the path names, its symbolic links resolved: the
// folder a save that replaces the file writes in. That of the path itself
// when it cannot be resolved.
CString GetTargetFolder(const CString& path);
// Empty for an existing folder; else the text after the last "/".
CString GetFileNameFromPath(const CString& path);
// The text after the last "/", whatever the path names now: the name a
// message gives a file that may have been replaced by a folder.
CString GetLastPathPart(const CString& path);
// The file name without the part from its last "." on.
CString GetFileTitleFromPath(const CString& path);
// The relative path resolved against the base's folder (the base itself when
// it is a folder) and canonicalised. "\" in the relative path separates too,
// since playlists written on Windows use it.
CString MakeAbsolutePath(const CString& relative, const CString& base);
// Whether the path names the folder itself or anything below it, compared as
// absolute paths with symbolic links, "." and ".." resolved (the letters
// without regard to case). False when either cannot be resolved.
bool IsPathAtOrBelow(const CString& path, const CString& folder);
