/*
 * Keeps the registry in memory as a copy of one text file and brings the two together on every
 * operation. Reads take m_lock, call Refresh and look in m_keys; changes go through Modify, which
 * also takes a lock file shared between processes, re-reads the file, applies the change and
 * saves. Refresh remembers the path, inode, time and size of the file it loaded and parses again
 * only when one of them differs. Parse reads what Format writes, one line for each key and value.
 */
#include "platform/win32/files/RegistryStore.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/files/WholeFileRead.h"
#include "platform/win32/kernel/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kHeader[] = "QUORIX REGISTRY 1";

// Escapes what carries meaning in the file: control characters could break a line, the quote and
// "]" close a name or a path, and "%" starts an escape. "50%" becomes "50%25". Bytes from 0x80 on
// pass unchanged.
std::string Escape(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == ']') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the "%": "a%2" is refused, and Parse then takes the whole text as
        // damaged.
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Two digits make one byte, so an odd count is refused; an empty text is valid and gives a value
// without data.
bool ParseHex(const std::string& text, std::vector<BYTE>& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return true;
}

// Holds the store's lock file for the duration of a change, so that two
// processes never interleave their read-modify-save.
class FileLock {
public:
    // flock waits until the lock is free and is repeated when a signal interrupts it. The lock is
    // on a file of its own, because a save replaces Registry.dat by a rename, and a lock on the
    // old file would not hold back a process that opens the new one.
    explicit FileLock(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock()
    {
        // Closing the descriptor releases the lock; the lock file itself stays.
        if (m_fd >= 0)
            close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

}  // namespace

// Does not depend on the locale. Bytes outside A to Z are unchanged, so names that differ in the
// case of a non-ASCII letter are different names.
std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c); });
    return text;
}

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore* store = new RegistryStore;  // used by handles closed at exit
    return *store;
}

std::string RegistryStore::FileName()
{
    // Asked anew on each call; Refresh notices when the folder, and with it the path, has changed.
    return GetProgramFolder() + "/Registry.dat";
}

bool RegistryStore::Parse(const std::string& text, Keys& keys)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return false;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.front() == '[') {
            std::string path;
            if (line.size() < 2 || line.back() != ']' || !Unescape(line.substr(1, line.size() - 2), path) || path.empty())
                return false;
            // A path that occurs twice, in whatever ASCII case, continues the same key under the
            // later spelling.
            Key& key = keys[LowerAscii(path)];
            key.path = path;
            current = &key;
            continue;
        }
        // "name"=type:hex or @=type:hex
        if (!current)
            return false;
        Value value;
        size_t rest;
        if (line.compare(0, 2, "@=") == 0) {
            rest = 2;
        } else {
            // The search starts behind the opening quote. Escape stores a quote within a name as
            // %22, so the first quote followed by "=" ends the name. In "Volume"=4:01000000 it is
            // found at 7, the name is the 6 characters from 1, and rest is 9, where the type
            // starts.
            const size_t close = line.find("\"=", 1);
            if (line.front() != '"' || close == std::string::npos || !Unescape(line.substr(1, close - 1), value.name))
                return false;
            rest = close + 2;
        }
        const size_t colon = line.find(':', rest);
        // At most ten digits keep std::stoull from overflowing. The largest DWORD, 4294967295, has
        // exactly ten; larger numbers of ten digits fail the range check below.
        if (colon == std::string::npos || colon == rest || colon - rest > 10)
            return false;
        const std::string type = line.substr(rest, colon - rest);
        if (!std::all_of(type.begin(), type.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const unsigned long long number = std::stoull(type);
        if (number > 0xFFFFFFFFull || !ParseHex(line.substr(colon + 1), value.data))
            return false;
        value.type = static_cast<DWORD>(number);
        // The name is read for the index before the assignment moves value away. A repeated name
        // replaces the earlier value.
        current->values[LowerAscii(value.name)] = std::move(value);
    }
    return true;
}

// Map order gives the same text for the same keys and puts a key before its subkeys. Lines use the
// kept spelling, not the lower-case index. A REG_DWORD "Volume" with the bytes 01 00 00 00 becomes
// "Volume"=4:01000000.
std::string RegistryStore::Format(const Keys& keys)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [lower, key] : keys) {
        out += "[" + Escape(key.path) + "]\n";
        for (const auto& [lowerName, value] : key.values) {
            out += value.name.empty() ? std::string("@") : "\"" + Escape(value.name) + "\"";
            out += "=" + std::to_string(value.type) + ":";
            for (BYTE b : value.data) {
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            out += "\n";
        }
    }
    return out;
}

LONG RegistryStore::Refresh()
{
    const std::string path = FileName();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Only a missing file counts as an empty registry. Any other failure must not, or the next
        // save would replace existing keys with almost nothing.
        if (errno != ENOENT)
            return ERROR_CANTREAD;
        m_keys.clear();
        m_damaged = false;
        m_loadedPath = path;
        m_loadedInode = 0;
        m_loadedTime = m_loadedSize = -1;
        return ERROR_SUCCESS;
    }
    // Whole nanoseconds: 5 s and 20 ns give 5000000020.
    const int64_t time = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // Damage is remembered too, so the error comes back without another parse.
    if (path == m_loadedPath && info.st_ino == m_loadedInode && time == m_loadedTime && info.st_size == m_loadedSize)
        return m_damaged ? ERROR_BADDB : ERROR_SUCCESS;

    std::string text;
    // The stat came before this read, so a file replaced in between is kept under the older
    // identity and read again next time.
    if (!ReadWholeFile(path, text))
        return ERROR_CANTREAD;

    Keys keys;
    m_damaged = !Parse(text, keys);
    m_keys = m_damaged ? Keys() : std::move(keys);
    m_loadedPath = path;
    m_loadedInode = info.st_ino;
    m_loadedTime = time;
    m_loadedSize = info.st_size;
    return m_damaged ? ERROR_BADDB : ERROR_SUCCESS;
}

LONG RegistryStore::Save()
{
    const std::string path = FileName();
    const std::string text = Format(m_keys);
    FileSave save(path);
    if (!save.Open(0600) || !save.Write(text.data(), text.size()) || !save.Commit()) {
        m_loadedPath.clear();  // re-read what is really there next time
        return ERROR_CANTWRITE;
    }
    // Takes over the identity of the file just written, so that the next Refresh does not parse
    // our own save.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        m_loadedPath = path;
        m_loadedInode = info.st_ino;
        m_loadedTime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        m_loadedSize = info.st_size;
    }
    return ERROR_SUCCESS;
}

template <class Change>
LONG RegistryStore::Modify(Change change)
{
    // Threads of this process queue on m_lock first, then processes on the lock file. A damaged
    // file ends the call in Refresh, before change or Save can run. A change must return its error
    // before it touches m_keys, since nothing is saved then.
    std::lock_guard guard(m_lock);
    FileLock fileLock(FileName() + ".lock");
    // Another process may have saved within the same timestamp tick.
    m_loadedPath.clear();
    if (const LONG error = Refresh(); error != ERROR_SUCCESS)
        return error;
    bool changed = false;
    if (const LONG error = change(changed); error != ERROR_SUCCESS)
        return error;
    return changed ? Save() : ERROR_SUCCESS;
}

LONG RegistryStore::KeyExists(const std::string& path, bool& exists)
{
    std::lock_guard guard(m_lock);
    if (const LONG error = Refresh(); error != ERROR_SUCCESS)
        return error;
    exists = m_keys.count(LowerAscii(path)) > 0;
    return ERROR_SUCCESS;
}

LONG RegistryStore::CreateKey(const std::string& path, bool& created)
{
    return Modify([&](bool& changed) {
        created = false;
        // Every ancestor below the root exists as a key of its own.
        for (size_t slash = path.find('\\'); ; slash = path.find('\\', slash + 1)) {
            // For "HKEY_CURRENT_USER\Software\Quorix" the passes give the root, which is skipped,
            // then "HKEY_CURRENT_USER\Software" and at last, with slash at npos, the full path.
            const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
            if (slash != std::string::npos && prefix.find('\\') == std::string::npos)
                continue;  // the root itself is not stored
            Key& key = m_keys[LowerAscii(prefix)];
            // An empty path marks an entry that operator[] has just made, since Parse refuses keys
            // without one. Only the last pass can set created, and when all the keys exist nothing
            // is saved.
            if (key.path.empty()) {
                key.path = prefix;
                changed = true;
                created = slash == std::string::npos;
            }
            if (slash == std::string::npos)
                break;
        }
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegistryStore::SetValue(const std::string& path, const Value& value)
{
    return Modify([&](bool& changed) {
        auto key = m_keys.find(LowerAscii(path));
        if (key == m_keys.end())
            return static_cast<LONG>(ERROR_KEY_DELETED);
        // Replaces spelling, type and data together when the name exists in another case.
        key->second.values[LowerAscii(value.name)] = value;
        changed = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegistryStore::GetValue(const std::string& path, const std::string& name, Value& value)
{
    std::lock_guard guard(m_lock);
    if (const LONG error = Refresh(); error != ERROR_SUCCESS)
        return error;
    auto key = m_keys.find(LowerAscii(path));
    if (key == m_keys.end())
        return ERROR_KEY_DELETED;
    auto found = key->second.values.find(LowerAscii(name));
    if (found == key->second.values.end())
        return ERROR_FILE_NOT_FOUND;
    value = found->second;
    return ERROR_SUCCESS;
}

LONG RegistryStore::DeleteValue(const std::string& path, const std::string& name)
{
    return Modify([&](bool& changed) {
        auto key = m_keys.find(LowerAscii(path));
        if (key == m_keys.end())
            return static_cast<LONG>(ERROR_KEY_DELETED);
        if (key->second.values.erase(LowerAscii(name)) == 0)
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        changed = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegistryStore::DeleteKey(const std::string& path, bool tree)
{
    return Modify([&](bool& changed) {
        const std::string lower = LowerAscii(path);
        auto key = m_keys.find(lower);
        if (key == m_keys.end())
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        // The "\" at the end keeps siblings out: for "a\b" the range takes "a\b\c" but not "a\bc".
        // Keys with a common prefix lie side by side in the sorted map, so one range holds the
        // whole tree below the key; it is empty when there are no subkeys.
        const std::string childPrefix = lower + "\\";
        auto first = m_keys.lower_bound(childPrefix);
        auto last = first;
        while (last != m_keys.end() && last->first.compare(0, childPrefix.size(), childPrefix) == 0)
            ++last;
        if (first != last && !tree)
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        m_keys.erase(first, last);
        m_keys.erase(lower);
        changed = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}
