#include "platform/win32/files/Find.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/kernel/SystemError.h"
#include "platform/win32/kernel/Time.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>

namespace {

class FindObject : public KernelObject {
public:
    FindObject(DIR* dir, std::string folder, std::string pattern)
        : dir(dir), folder(std::move(folder)), pattern(std::move(pattern))
    {
    }
    ~FindObject() override { closedir(dir); }

    DIR* const dir;
    const std::string folder;
    const std::string pattern;
};

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

void Fill(const FindObject& find, const char* name, LPWIN32_FIND_DATAA data)
{
    std::memset(data, 0, sizeof *data);
    std::strncpy(data->cFileName, name, MAX_PATH - 1);
    const std::string path = find.folder + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0)
        return;
    data->dwFileAttributes = FileAttributesFromStat(info, name);
    data->ftCreationTime = FileTimeFromTimespec(info.st_mtim);
    data->ftLastAccessTime = FileTimeFromTimespec(info.st_atim);
    data->ftLastWriteTime = FileTimeFromTimespec(info.st_mtim);
    const uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
}

// The next entry that matches, or false at the end.
bool Next(const FindObject& find, LPWIN32_FIND_DATAA data)
{
    while (dirent* entry = readdir(find.dir)) {
        if (MatchesWildcard(find.pattern.c_str(), entry->d_name)) {
            Fill(find, entry->d_name, data);
            return true;
        }
    }
    return false;
}

}  // namespace

bool MatchesWildcard(const char* pattern, const char* name)
{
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
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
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
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>(dir, folder, pattern);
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
