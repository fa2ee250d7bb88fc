#pragma once
// Files and folders by name: attributes, folders, delete, move, copy,
// temporary files, full paths and the current folder.

#include "platform/win32/files/File.h"

#include <string>
#include <sys/stat.h>

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Read-only is a file without its owner's write permission; hidden is a
// name that starts with a dot.
DWORD GetFileAttributesA(LPCSTR fileName);
inline DWORD GetFileAttributes(LPCSTR fileName)
{
    return GetFileAttributesA(fileName);
}
BOOL GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information);
inline BOOL GetFileAttributesEx(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    return GetFileAttributesExA(fileName, level, information);
}
// Only the read-only attribute changes anything.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes);
inline BOOL SetFileAttributes(LPCSTR fileName, DWORD fileAttributes)
{
    return SetFileAttributesA(fileName, fileAttributes);
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES attributes);
inline BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES attributes)
{
    return CreateDirectoryA(pathName, attributes);
}
BOOL RemoveDirectoryA(LPCSTR pathName);
inline BOOL RemoveDirectory(LPCSTR pathName)
{
    return RemoveDirectoryA(pathName);
}

// Fails on a read-only file (ERROR_ACCESS_DENIED) and on a file that an
// open handle keeps without FILE_SHARE_DELETE (ERROR_SHARING_VIOLATION).
BOOL DeleteFileA(LPCSTR fileName);
inline BOOL DeleteFile(LPCSTR fileName)
{
    return DeleteFileA(fileName);
}

// Never replaces an existing target (ERROR_ALREADY_EXISTS), unlike rename(2);
// moves files across file systems by copying.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
inline BOOL MoveFile(LPCSTR existingFileName, LPCSTR newFileName)
{
    return MoveFileA(existingFileName, newFileName);
}
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
inline BOOL MoveFileEx(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    return MoveFileExA(existingFileName, newFileName, flags);
}

// Copies contents, permissions and last write time. The target appears
// whole or not at all; with failIfExists an existing target is kept
// (ERROR_FILE_EXISTS).
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
inline BOOL CopyFile(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    return CopyFileA(existingFileName, newFileName, failIfExists);
}

// $TMPDIR, else "/tmp", with a trailing "/".
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
inline DWORD GetTempPath(DWORD bufferLength, LPSTR buffer)
{
    return GetTempPathA(bufferLength, buffer);
}
// "<folder>/<up to 3 prefix characters><hex>.tmp" into a MAX_PATH buffer.
// With unique 0 the file is created, unique, and its number returned.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName);
inline UINT GetTempFileName(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName)
{
    return GetTempFileNameA(pathName, prefixString, unique, tempFileName);
}

// The absolute, lexically normalised path (symbolic links are not followed).
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
inline DWORD GetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    return GetFullPathNameA(fileName, bufferLength, buffer, filePart);
}
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
inline DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer)
{
    return GetCurrentDirectoryA(bufferLength, buffer);
}
BOOL SetCurrentDirectoryA(LPCSTR pathName);
inline BOOL SetCurrentDirectory(LPCSTR pathName)
{
    return SetCurrentDirectoryA(pathName);
}

// For the find functions: the attributes of a file by its status and name.
DWORD FileAttributesFromStat(const struct stat& info, const std::string& name);
