#pragma once
// The file-backed key store behind the registry functions: keys by path
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Classes\.mp3"), compared without regard to
// ASCII case, each with typed values. It lives in "Registry.dat" in the
// program folder, is re-read when another process changed it, and every
// change is saved at once through a temporary file and a rename. A damaged
// file is never overwritten: every operation then fails with ERROR_BADDB.

#include "platform/win32/Types.h"

#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

class RegistryStore {
public:
    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    static RegistryStore& Instance();

    // Each returns a Win32 error code. Paths are full key paths.
    LONG KeyExists(const std::string& path, bool& exists);
    LONG CreateKey(const std::string& path, bool& created);
    LONG SetValue(const std::string& path, const Value& value);
    LONG GetValue(const std::string& path, const std::string& name, Value& value);
    LONG DeleteValue(const std::string& path, const std::string& name);
    // Without tree, a key with subkeys is refused (ERROR_ACCESS_DENIED).
    LONG DeleteKey(const std::string& path, bool tree);

    static std::string FileName();

    struct Key {
        std::string path;                     // as first written
        std::map<std::string, Value> values;  // by lower-case name
    };
    using Keys = std::map<std::string, Key>;  // by lower-case path

    // The file's text and back; Parse is false for a damaged text.
    static bool Parse(const std::string& text, Keys& keys);
    static std::string Format(const Keys& keys);

private:
    // Brings the copy in memory up to date with the file; ERROR_BADDB when
    // the file is damaged.
    LONG Refresh();
    // Refresh under the file lock, apply, save; the change sees current keys.
    template <class Change>
    LONG Modify(Change change);
    LONG Save();

    std::mutex m_lock;
    Keys m_keys;
    std::string m_loadedPath;
    ino_t m_loadedInode = 0;
    int64_t m_loadedTime = -1;
    int64_t m_loadedSize = -1;
    bool m_damaged = false;
};

std::string LowerAscii(std::string text);
