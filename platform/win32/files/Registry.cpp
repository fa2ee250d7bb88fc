/*
 * Implements the registry calls as a thin layer of handles over RegistryStore. A handle stands for
 * a full key path and an access mask kept in g_open; the predefined roots are recognised by value
 * and need no entry. Calls resolve the handle, make their checks and pass the path to the store,
 * which does its own locking. g_lock guards only the handle table and is released before the store
 * is called. Since a handle holds a path and not the key itself, a key deleted meanwhile shows up
 * only as an error from the store.
 */
#include "platform/win32/files/Registry.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/RegistryStore.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct OpenKey {
    std::string path;
    REGSAM access;
};

std::mutex g_lock;
std::map<uintptr_t, OpenKey> g_open;
// Goes up by 4 and never back, so a closed handle stays unknown: 0x10000, 0x10004, 0x10008.
uintptr_t g_next = 0x10000;

const char* RootName(HKEY key)
{
    // HKEY_CLASSES_ROOT maps to a path inside HKEY_LOCAL_MACHINE, so a key reached through either
    // root is the same stored key.
    switch (reinterpret_cast<uintptr_t>(key)) {
    case 0x80000000u:
        return "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes";
    case 0x80000001u:
        return "HKEY_CURRENT_USER";
    case 0x80000002u:
        return "HKEY_LOCAL_MACHINE";
    case 0x80000003u:
        return "HKEY_USERS";
    case 0x80000005u:
        return "HKEY_CURRENT_CONFIG";
    case 0x80000006u:
        return "HKEY_DYN_DATA";
    default:
        return nullptr;
    }
}

// The predefined roots always exist and hold no values here.
bool IsRootPath(const std::string& path)
{
    return path.find('\\') == std::string::npos || LowerAscii(path) == "hkey_local_machine\\software\\classes";
}

// The open key's path and access; false for an unknown handle.
bool Resolve(HKEY key, OpenKey& open)
{
    // Roots resolve without the lock and carry full access. For other handles the entry is copied
    // out, so the caller can use it after the lock is released.
    if (const char* root = RootName(key)) {
        open = OpenKey{root, KEY_ALL_ACCESS};
        return true;
    }
    std::lock_guard guard(g_lock);
    auto it = g_open.find(reinterpret_cast<uintptr_t>(key));
    if (it == g_open.end())
        return false;
    open = it->second;
    return true;
}

// parent + "\" + subKey with empty segments dropped; false when too long.
bool Join(const std::string& parent, LPCSTR subKey, std::string& path)
{
    path = parent;
    std::string segment;
    // The terminator ends a segment just as "\" does, so the last one is checked and appended too.
    // "HKEY_CURRENT_USER" with "\Software\\Quorix\" gives "HKEY_CURRENT_USER\Software\Quorix"; a
    // NULL subKey gives the parent itself. A segment of 255 characters passes, one of 256 does
    // not.
    for (const char* p = subKey ? subKey : "";; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (segment.size() > 255)
                return false;
            if (!segment.empty())
                path += "\\" + segment;
            segment.clear();
            if (*p == '\0')
                break;
        } else {
            segment += *p;
        }
    }
    return true;
}

HKEY NewHandle(const std::string& path, REGSAM access)
{
    std::lock_guard guard(g_lock);
    const uintptr_t value = g_next;
    g_next += 4;
    g_open.emplace(value, OpenKey{path, access});
    return reinterpret_cast<HKEY>(value);
}

LSTATUS Exists(const std::string& path, bool& exists)
{
    if (IsRootPath(path)) {
        exists = true;
        return ERROR_SUCCESS;
    }
    return RegistryStore::Instance().KeyExists(path, exists);
}

}  // namespace

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition)
{
    OpenKey parent;
    std::string path;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, parent))
        return ERROR_INVALID_HANDLE;
    if (!Join(parent.path, subKey, path))
        return ERROR_INVALID_PARAMETER;
    // Stays false for a root, which is therefore reported as REG_OPENED_EXISTING_KEY.
    bool created = false;
    if (IsRootPath(path)) {
        // A root exists always.
    } else if (const LSTATUS error = RegistryStore::Instance().CreateKey(path, created); error != ERROR_SUCCESS) {
        return error;
    }
    *result = NewHandle(path, desired);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    OpenKey parent;
    std::string path;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, parent))
        return ERROR_INVALID_HANDLE;
    if (!Join(parent.path, subKey, path))
        return ERROR_INVALID_PARAMETER;
    // A handle is given out only for a key present now; if the key goes later, reading or writing
    // a value gives ERROR_KEY_DELETED.
    bool exists = false;
    if (const LSTATUS error = Exists(path, exists); error != ERROR_SUCCESS)
        return error;
    if (!exists)
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path, desired);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    // Roots have no entry to erase, so closing one succeeds any number of times; closing another
    // handle twice gives ERROR_INVALID_HANDLE.
    if (RootName(key))
        return ERROR_SUCCESS;
    std::lock_guard guard(g_lock);
    return g_open.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    OpenKey open;
    if (!Resolve(key, open))
        return ERROR_INVALID_HANDLE;
    // KEY_WRITE (0x20006) contains the KEY_SET_VALUE bit 0x0002, KEY_READ (0x20019) does not.
    if (!(open.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data && size > 0)
        return ERROR_INVALID_PARAMETER;
    if (IsRootPath(open.path))
        return ERROR_ACCESS_DENIED;
    RegistryStore::Value value;
    value.name = valueName ? valueName : "";
    value.type = type;
    if (size > 0)
        value.data.assign(data, data + size);
    return RegistryStore::Instance().SetValue(open.path, value);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    OpenKey open;
    if (!Resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (IsRootPath(open.path))
        return ERROR_FILE_NOT_FOUND;
    RegistryStore::Value value;
    if (const LSTATUS error = RegistryStore::Instance().GetValue(open.path, valueName ? valueName : "", value);
        error != ERROR_SUCCESS)
        return error;
    // Set before the size check, so the caller learns the type even with ERROR_MORE_DATA.
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    // size is the buffer's capacity on entry and the data's length on return. With 6 bytes of data
    // and a buffer of 4, size becomes 6 and the buffer is left untouched.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed > 0)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    OpenKey open;
    if (!Resolve(key, open))
        return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (IsRootPath(open.path))
        return ERROR_FILE_NOT_FOUND;
    return RegistryStore::Instance().DeleteValue(open.path, valueName ? valueName : "");
}

static LSTATUS DeleteKey(HKEY key, LPCSTR subKey, bool tree)
{
    OpenKey parent;
    std::string path;
    if (!Resolve(key, parent))
        return ERROR_INVALID_HANDLE;
    if (!Join(parent.path, subKey, path))
        return ERROR_INVALID_PARAMETER;
    // An empty or NULL subKey joins to the parent's own path, so a handle can delete keys below
    // its own but not its own.
    if (IsRootPath(path) || path == parent.path)
        return ERROR_ACCESS_DENIED;
    return RegistryStore::Instance().DeleteKey(path, tree);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    return DeleteKey(key, subKey, false);
}

LSTATUS SHDeleteKeyA(HKEY key, LPCSTR subKey)
{
    return DeleteKey(key, subKey, true);
}
