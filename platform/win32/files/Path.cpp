/*
 * Path handling on text with "/" as the only separator. Functions that build a path join the
 * parts, pass them through CanonicalPath and write the result with Store, which enforces the
 * MAX_PATH limit. The others edit the caller's buffer in place or return pointers into it, and the
 * extension functions all rest on PathFindFileNameA. Only the last two functions ask the file
 * system; the rest neither check that a path exists nor follow links.
 */
#include "platform/win32/files/Path.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/File.h"

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Empty pieces are dropped, so leading, doubled and trailing slashes vanish: "/a//b/" gives "a"
// and "b". Callers must remember for themselves whether the path was absolute.
std::vector<std::string> Segments(const std::string& path)
{
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

// Stores text into a MAX_PATH buffer; false (buffer emptied) when too long.
bool Store(LPSTR dest, const std::string& text)
{
    // A text of exactly MAX_PATH characters is refused too, as the terminator needs the last byte.
    if (text.size() >= MAX_PATH) {
        dest[0] = '\0';
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(dest, text.c_str(), text.size() + 1);
    return true;
}

// "/a" gives "/", "a/b" gives "a", and a path without a slash gives an empty string.
std::string ParentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Resolves "." and ".." by text alone and keeps a trailing slash: "a/./b/../c/" becomes "a/c/". A
// relative path that cancels itself out, such as "a/..", becomes empty.
std::string CanonicalPath(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    for (std::string& segment : Segments(path)) {
        if (segment == ".")
            continue;
        if (segment == "..") {
            // ".." removes the segment before it unless that is itself a kept "..". With nothing
            // to remove it stays in a relative path ("../../a") but is dropped at the root, so
            // "/../a" is "/a".
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(segment);
            continue;
        }
        kept.push_back(std::move(segment));
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    // With no segments kept the result is "/" or empty; adding a slash would double the first and
    // turn the second into the root.
    if (!kept.empty() && path.size() > 1 && path.back() == '/')
        result += '/';
    return result;
}

BOOL PathCanonicalizeA(LPSTR dest, LPCSTR path)
{
    if (!dest || !path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Store(dest, CanonicalPath(path));
}

LPSTR PathCombineA(LPSTR dest, LPCSTR dir, LPCSTR file)
{
    if (!dest)
        return NULL;
    const bool hasDir = dir && *dir;
    const bool hasFile = file && *file;
    if (!hasDir && !hasFile) {
        dest[0] = '\0';
        return NULL;
    }
    std::string joined;
    // An absolute file replaces dir entirely; PathAppendA differs here.
    if (!hasDir || IsAbsolute(file))
        joined = file;
    else if (!hasFile)
        joined = dir;
    else
        joined = std::string(dir) + "/" + file;
    return Store(dest, CanonicalPath(joined)) ? dest : NULL;
}

BOOL PathAppendA(LPSTR path, LPCSTR more)
{
    if (!path || !more)
        return FALSE;
    // Leading slashes are stripped so that more extends path and cannot replace it: "/a" and "/b"
    // give "/a/b".
    while (*more == '/')
        ++more;
    // Joined in a separate string because path is both source and target. If the result is too
    // long, Store empties path, and the old text is lost.
    const std::string joined = *path ? std::string(path) + "/" + more : std::string(more);
    return Store(path, CanonicalPath(joined));
}

// Climbs from the folder of from to the deepest common folder, then descends to the target. From
// the file "/a/b/f" to "/a/c/x" only "a" is shared, which gives "../c/x"; from "/a/f" to "/a/x" it
// is "./x". Segments are compared with case. An empty result means that one of the paths is not
// absolute, since two absolute ones yield at least "." or "..".
std::string RelativePath(const std::string& from, DWORD attrFrom, const std::string& to)
{
    if (!IsAbsolute(from.c_str()) || !IsAbsolute(to.c_str()))
        return {};
    std::string fromFolder = CanonicalPath(from);
    if (!(attrFrom & FILE_ATTRIBUTE_DIRECTORY))
        fromFolder = ParentFolder(fromFolder);
    const std::vector<std::string> base = Segments(fromFolder);
    const std::vector<std::string> target = Segments(CanonicalPath(to));
    size_t common = 0;
    while (common < base.size() && common < target.size() && base[common] == target[common])
        ++common;
    std::string result;
    if (common == base.size()) {
        result = ".";
    } else {
        for (size_t i = common; i < base.size(); ++i)
            result += i == common ? ".." : "/..";
    }
    for (size_t i = common; i < target.size(); ++i)
        result += "/" + target[i];
    return result;
}

// The last parameter, unnamed, has no effect: the target is handled alike whether file or folder.
BOOL PathRelativePathToA(LPSTR path, LPCSTR from, DWORD attrFrom, LPCSTR to, DWORD)
{
    if (!path)
        return FALSE;
    path[0] = '\0';
    if (!from || !to)
        return FALSE;
    const std::string result = RelativePath(from, attrFrom, to);
    return !result.empty() && Store(path, result);
}

BOOL PathIsSameRootA(LPCSTR path1, LPCSTR path2)
{
    // There is a single root, so any two absolute paths share it.
    return IsAbsolute(path1) && IsAbsolute(path2);
}

BOOL PathIsRelativeA(LPCSTR path)
{
    return !IsAbsolute(path);
}

// Cuts at the last slash, so "/a/b" becomes "/a" and a bare name becomes empty. The root slash is
// kept: "/a" gives "/", and "/" itself returns FALSE because nothing can be removed.
BOOL PathRemoveFileSpecA(LPSTR path)
{
    if (!path || !*path)
        return FALSE;
    char* slash = std::strrchr(path, '/');
    if (!slash) {
        path[0] = '\0';
        return TRUE;
    }
    if (slash == path) {
        if (path[1] == '\0')
            return FALSE;
        path[1] = '\0';
        return TRUE;
    }
    *slash = '\0';
    return TRUE;
}

// Returns the position of the terminator, where a caller can go on writing. The buffer must hold
// MAX_PATH bytes; the check leaves room for both the slash and the terminator.
LPSTR PathAddBackslashA(LPSTR path)
{
    if (!path)
        return NULL;
    size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '/')
        return path + length;
    if (length + 1 >= MAX_PATH)
        return NULL;
    path[length++] = '/';
    path[length] = '\0';
    return path + length;
}

LPSTR PathRemoveBackslashA(LPSTR path)
{
    if (!path)
        return NULL;
    const size_t length = std::strlen(path);
    // A lone "/" is left as it is, since without its slash the root would become an empty path.
    if (length > 1 && path[length - 1] == '/') {
        path[length - 1] = '\0';
        return path + length - 1;
    }
    return length > 0 ? path + length - 1 : path;
}

LPSTR PathFindFileNameA(LPCSTR path)
{
    if (!path)
        return NULL;
    const size_t length = std::strlen(path);
    // A trailing "/" belongs to the last segment, as on Win32.
    size_t end = length > 1 && path[length - 1] == '/' ? length - 1 : length;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/')
        --start;
    // Nothing stands between the last two slashes, as in "a//", so the result is the empty string
    // at the end.
    if (start == end && end < length)
        start = length;
    return const_cast<LPSTR>(path + start);
}

LPSTR PathFindExtensionA(LPCSTR path)
{
    if (!path)
        return NULL;
    // Searching only the last segment keeps a dot in a folder name out: "/a.b/c" has no extension.
    // The result is then the terminator, which lets the two functions below write there without a
    // special case.
    const char* name = PathFindFileNameA(path);
    const char* dot = std::strrchr(name, '.');
    return const_cast<LPSTR>(dot ? dot : path + std::strlen(path));
}

void PathRemoveExtensionA(LPSTR path)
{
    if (path)
        *PathFindExtensionA(path) = '\0';
}

BOOL PathRenameExtensionA(LPSTR path, LPCSTR extension)
{
    if (!path || !extension)
        return FALSE;
    char* dot = PathFindExtensionA(path);
    // Checked before writing, so path stays unchanged on failure. The extension brings its own
    // dot, and a path without one simply gets it appended.
    if (static_cast<size_t>(dot - path) + std::strlen(extension) >= MAX_PATH)
        return FALSE;
    std::strcpy(dot, extension);
    return TRUE;
}

BOOL PathFileExistsA(LPCSTR path)
{
    struct stat info {};
    // stat follows links, so a link whose target is missing counts as not existing.
    return path && *path && stat(path, &info) == 0;
}

BOOL PathIsDirectoryA(LPCSTR path)
{
    struct stat info {};
    if (!path || !*path || stat(path, &info) != 0 || !S_ISDIR(info.st_mode))
        return FALSE;
    // The attribute bit is returned instead of TRUE, so callers must test for nonzero and not
    // compare with TRUE.
    return FILE_ATTRIBUTE_DIRECTORY;
}
