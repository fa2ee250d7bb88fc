#pragma once
// The shell's path functions on this platform's paths: "/" separates, a
// path is absolute when it starts with "/", and there is one root. Results
// go into buffers of MAX_PATH characters, as on Win32.

#include "platform/win32/Types.h"

#include <string>

// Lexical: "." and empty segments go, ".." takes the segment before it (and
// stops at the root of an absolute path); a trailing "/" stays.
std::string CanonicalPath(const std::string& path);

BOOL PathCanonicalizeA(LPSTR dest, LPCSTR path);
inline BOOL PathCanonicalize(LPSTR dest, LPCSTR path)
{
    return PathCanonicalizeA(dest, path);
}
// dir and file joined and canonicalised; an absolute file ignores dir.
// NULL (dest emptied) when the result does not fit.
LPSTR PathCombineA(LPSTR dest, LPCSTR dir, LPCSTR file);
inline LPSTR PathCombine(LPSTR dest, LPCSTR dir, LPCSTR file)
{
    return PathCombineA(dest, dir, file);
}
// Appends more (its leading "/" ignored) to path in place.
BOOL PathAppendA(LPSTR path, LPCSTR more);
inline BOOL PathAppend(LPSTR path, LPCSTR more)
{
    return PathAppendA(path, more);
}

// "./x" when to lies below from's folder, else "../x"; from is taken as a
// folder when attrFrom has FILE_ATTRIBUTE_DIRECTORY. Both must be absolute:
// otherwise the result is empty. No length limit.
std::string RelativePath(const std::string& from, DWORD attrFrom, const std::string& to);

// RelativePath into a MAX_PATH buffer.
BOOL PathRelativePathToA(LPSTR path, LPCSTR from, DWORD attrFrom, LPCSTR to, DWORD attrTo);
inline BOOL PathRelativePathTo(LPSTR path, LPCSTR from, DWORD attrFrom, LPCSTR to, DWORD attrTo)
{
    return PathRelativePathToA(path, from, attrFrom, to, attrTo);
}
// Every absolute path shares the single root; a relative path has none.
BOOL PathIsSameRootA(LPCSTR path1, LPCSTR path2);
inline BOOL PathIsSameRoot(LPCSTR path1, LPCSTR path2)
{
    return PathIsSameRootA(path1, path2);
}
BOOL PathIsRelativeA(LPCSTR path);
inline BOOL PathIsRelative(LPCSTR path)
{
    return PathIsRelativeA(path);
}

// Removes the last segment ("/a/b" -> "/a", "/a" -> "/"); FALSE when
// nothing was removed.
BOOL PathRemoveFileSpecA(LPSTR path);
inline BOOL PathRemoveFileSpec(LPSTR path)
{
    return PathRemoveFileSpecA(path);
}
// Trailing separator handling; the Win32 names stay, the separator is "/".
LPSTR PathAddBackslashA(LPSTR path);
inline LPSTR PathAddBackslash(LPSTR path)
{
    return PathAddBackslashA(path);
}
LPSTR PathRemoveBackslashA(LPSTR path);
inline LPSTR PathRemoveBackslash(LPSTR path)
{
    return PathRemoveBackslashA(path);
}

// Pointers into path: the last segment, and its extension from the last
// "." on (the terminator when there is none).
LPSTR PathFindFileNameA(LPCSTR path);
inline LPSTR PathFindFileName(LPCSTR path)
{
    return PathFindFileNameA(path);
}
LPSTR PathFindExtensionA(LPCSTR path);
inline LPSTR PathFindExtension(LPCSTR path)
{
    return PathFindExtensionA(path);
}
void PathRemoveExtensionA(LPSTR path);
inline void PathRemoveExtension(LPSTR path)
{
    PathRemoveExtensionA(path);
}
// extension includes its dot.
BOOL PathRenameExtensionA(LPSTR path, LPCSTR extension);
inline BOOL PathRenameExtension(LPSTR path, LPCSTR extension)
{
    return PathRenameExtensionA(path, extension);
}

BOOL PathFileExistsA(LPCSTR path);
inline BOOL PathFileExists(LPCSTR path)
{
    return PathFileExistsA(path);
}
// FILE_ATTRIBUTE_DIRECTORY for a folder, else FALSE.
BOOL PathIsDirectoryA(LPCSTR path);
inline BOOL PathIsDirectory(LPCSTR path)
{
    return PathIsDirectoryA(path);
}
