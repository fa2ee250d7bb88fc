#pragma once
// Listing a folder by a pattern with the wildcards "*" and "?".

#include "platform/win32/Types.h"

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATA;

// The pattern's last segment is matched against the folder's entries,
// "." and ".." included: those two first, then the others by name compared
// with letters as capitals ("b" before "C"), as the player's home platform
// lists a folder. Matching ignores ASCII case, as the player's patterns
// ("*.lng") expect; "*.*" matches every name.
// No match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND
// when the folder is missing).
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
inline HANDLE FindFirstFile(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    return FindFirstFileA(fileName, findData);
}
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
inline BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATAA findData)
{
    return FindNextFileA(findFile, findData);
}
BOOL FindClose(HANDLE findFile);

// The wildcard match used above, for callers that filter names themselves.
bool MatchesWildcard(const char* pattern, const char* name);
