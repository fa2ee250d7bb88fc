/*
 * A search reads the whole folder once, at FindFirstFileA, and keeps the matching names sorted in
 * a FindObject behind the handle. Each call then hands out one name and advances the object's
 * position, while size, times and attributes are looked up only at that moment. Entries created
 * after the first call therefore do not show up. One that has vanished since is still handed out,
 * with its name and zeroed details. FindClose ends the search.
 */
#include "platform/win32/files/Find.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/kernel/SystemError.h"
#include "platform/win32/kernel/Time.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

class FindObject : public KernelObject {
public:
    FindObject(std::string folder, std::vector<std::string> names) : folder(std::move(folder)), names(std::move(names)) {}

    const std::string folder;
    // The matching names in the order they are handed out.
    const std::vector<std::string> names;
    // Index of the name to hand out next; it only grows, so a search cannot be rewound.
    size_t next = 0;
};

bool SameLetter(char a, char b)
{
    // tolower is undefined for negative values, which a plain char holds for bytes above 127 where
    // char is signed, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

void Fill(const FindObject& find, const char* name, LPWIN32_FIND_DATAA data)
{
    // Zeroing first also ends the name, since strncpy adds no terminator when it fills its
    // MAX_PATH - 1 bytes.
    std::memset(data, 0, sizeof *data);
    std::strncpy(data->cFileName, name, MAX_PATH - 1);
    const std::string path = find.folder + "/" + name;
    struct stat info {};
    // stat describes a link's target; lstat steps in for a link whose target is missing, so that
    // the link itself is described.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0)
        return;
    data->dwFileAttributes = FileAttributesFromStat(info, name);
    // struct stat has no creation time in POSIX, so the last write time stands in for it.
    data->ftCreationTime = FileTimeFromTimespec(info.st_mtim);
    data->ftLastAccessTime = FileTimeFromTimespec(info.st_atim);
    data->ftLastWriteTime = FileTimeFromTimespec(info.st_mtim);
    const uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    // The size is split into two 32-bit halves: 5 GiB is 0x140000000, giving high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
}

unsigned char UpperLetter(char c) { return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))); }

// The order of a folder listing on the player's home platform: "." and ".."
// first, then by name with letters compared as capitals, so that "b" comes
// before "C" and "_" after "Z". Names equal but for case keep a fixed order.
bool ListedBefore(const std::string& a, const std::string& b)
{
    const auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (UpperLetter(a[i]) != UpperLetter(b[i]))
            return UpperLetter(a[i]) < UpperLetter(b[i]);
    // With equal letters the shorter name goes first, and names differing only in case fall back
    // to byte order: "README" before "readme".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The folder's names that match the pattern, in listing order; false when
// the folder cannot be read.
bool ReadMatches(const std::string& folder, const std::string& pattern, std::vector<std::string>& names)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir))
        if (MatchesWildcard(pattern.c_str(), entry->d_name))
            names.emplace_back(entry->d_name);
    closedir(dir);
    std::ranges::sort(names, ListedBefore);
    return true;
}

// The next entry, or false at the end.
bool Next(FindObject& find, LPWIN32_FIND_DATAA data)
{
    if (find.next >= find.names.size())
        return false;
    Fill(find, find.names[find.next++].c_str(), data);
    return true;
}

}  // namespace

bool MatchesWildcard(const char* pattern, const char* name)
{
    // Taken literally the pattern would demand a dot and miss names such as "Makefile".
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    // Iterative match with one backtrack point for the last "*".
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && SameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            // On a mismatch the last "*" swallows one more character and matching resumes behind
            // it. For "*.lng" and "a.b.lng" the first dot matches, "l" fails against "b", and the
            // retries go on until the second dot fits.
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so whatever remains of the pattern may only be stars, which match
    // nothing at all.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (!fileName || !*fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = fileName;
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    if (!ReadMatches(folder, pattern, names)) {
        // errno still comes from opendir here, as ReadMatches returns before closedir when opening
        // fails.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>(folder, std::move(names));
    // The first entry is filled before a handle exists, so a search without matches leaves nothing
    // to close.
    if (!Next(*find, findData)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return HandleTable::Insert(std::move(find));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData)
{
    auto find = HandleTable::Get<FindObject>(findFile);
    if (!find)
        return FALSE;
    // A null findData is caught before Next runs, so that call does not skip an entry.
    if (!findData || !Next(*find, findData)) {
        SetLastError(findData ? ERROR_NO_MORE_FILES : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    if (!HandleTable::Get<FindObject>(findFile))
        return FALSE;
    HandleTable::Remove(findFile);
    return TRUE;
}
