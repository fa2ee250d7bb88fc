/*
 * Wraps the registry calls so that each passes its return code through Record, which keeps it for
 * GetLastRegistryResult and turns it into a bool. WriteFileTypeClass builds on these wrappers: it
 * opens one key after another below "SOFTWARE\Classes\" through WithClassKey, which closes each
 * key once its values are written. The kept code is a single one for the whole process, so a later
 * call from any thread replaces it.
 */
#include "runtime/files/RegistryHelpers.h"

#include "platform/win32/kernel/Error.h"

#include <atomic>

namespace {

// Atomic because threads may share it; relaxed order is enough, as no other data is published
// through it.
std::atomic<LONG> g_lastRegistryResult{ERROR_SUCCESS};

bool Record(LONG result)
{
    g_lastRegistryResult.store(result, std::memory_order_relaxed);
    return result == ERROR_SUCCESS;
}

constexpr DWORD kMaxStringBytes = 260;

// Opens (creating) a key under HKEY_LOCAL_MACHINE, writes its values and
// closes it; false when the key cannot be had.
template <class Writer>
bool WithClassKey(const CString& subKey, Writer write)
{
    // The bool result covers only getting the key. Results of the single writes stay inside the
    // callback, and the close records its own code after them.
    HKEY key = RegOpenKeyRW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\" + subKey, true);
    if (!key)
        return false;
    write(key);
    RegCloseKeyChecked(key);
    return true;
}

}  // namespace

LONG GetLastRegistryResult()
{
    return g_lastRegistryResult.load(std::memory_order_relaxed);
}

HKEY RegCreateKeyRW(HKEY root, const CString& subKey)
{
    HKEY key = nullptr;
    if (!Record(RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr)))
        return nullptr;
    return key;
}

HKEY RegOpenKeyRW(HKEY root, const CString& subKey, bool create)
{
    HKEY key = nullptr;
    // When the open fails and create is set, the code of the create call replaces that of the
    // failed open.
    if (Record(RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &key)))
        return key;
    // Created under the root asked for (the program asks only for HKEY_LOCAL_MACHINE).
    return create ? RegCreateKeyRW(root, subKey) : nullptr;
}

bool RegCloseKeyChecked(HKEY key)
{
    return Record(RegCloseKey(key));
}

bool RegSetStringValue(HKEY key, const CString& name, const CString& text)
{
    // The size counts the terminator, as REG_SZ data should: "abc" is stored as 4 bytes.
    return Record(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                                 static_cast<DWORD>(text.GetLength() + 1)));
}

bool RegSetDwordValue(HKEY key, const CString& name, DWORD value)
{
    // REG_DWORD data is little-endian, so the bytes are laid out by hand whatever the machine's
    // order: 8 becomes 08 00 00 00.
    BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
    return Record(RegSetValueExA(key, name, 0, REG_DWORD, bytes, sizeof bytes));
}

bool RegQueryStringValue(HKEY key, const CString& name, CString& text)
{
    char buffer[kMaxStringBytes + 1] = {};
    // One byte less than the buffer is offered. A longer value makes the query fail, and text then
    // keeps what it held.
    DWORD size = kMaxStringBytes;
    DWORD type = REG_NONE;
    if (!Record(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size)))
        return false;
    // The stored bytes need not end with a terminator; the buffer has one to spare.
    buffer[std::min<DWORD>(size, kMaxStringBytes)] = '\0';
    text = buffer;
    return true;
}

bool RegDeleteKeyTree(HKEY root, const CString& subKey)
{
    return Record(SHDeleteKeyA(root, subKey));
}

bool WriteFileTypeClass(const FileTypeClass& type)
{
    WithClassKey(type.strExtension, [&type](HKEY key) {
        CString owner;
        // The old owner must be read before the default value is overwritten below. On a second
        // registration the owner is already this ProgID, so the backup from the first one is kept.
        if (RegQueryStringValue(key, "", owner) && !owner.IsEmpty() && owner.CompareNoCase(type.strProgID) != 0)
            RegSetStringValue(key, "Quorix.ProgIDBackup", owner);
        RegSetStringValue(key, "", type.strProgID);
        RegSetStringValue(key, "Content Type", type.strContentType);
        RegSetStringValue(key, "PerceivedType", type.strPerceivedType);
    });

    const CString& progID = type.strProgID;
    // From here on a key that cannot be had ends the registration, whereas the extension key above
    // does not affect the result.
    if (!WithClassKey(progID, [&type](HKEY key) {
            RegSetStringValue(key, "", type.strDescription);
            RegSetDwordValue(key, "EditFlags", 0);
            RegSetDwordValue(key, "BrowserFlags", 8);
        }))
        return false;

    CString icon;
    icon.Format("%s,%d", type.strIconFile.GetString(), type.nIconIndex);
    if (!WithClassKey(progID + "\\DefaultIcon", [&icon](HKEY key) { RegSetStringValue(key, "", icon); }))
        return false;

    // The default value of "Shell" names the verb used on a plain open, so it is written only when
    // this verb is to be the default.
    if (type.bMakeDefault &&
        !WithClassKey(progID + "\\Shell", [&type](HKEY key) { RegSetStringValue(key, "", type.strVerb); }))
        return false;

    const CString verbKey = progID + "\\Shell\\" + type.strVerb;
    CString command;
    // The quotes keep a program path with spaces together as one argument.
    command.Format("\"%s\" %s", type.strProgram.GetString(), type.strArguments.GetString());
    if (!WithClassKey(verbKey + "\\Command", [&command](HKEY key) { RegSetStringValue(key, "", command); }))
        return false;
    return WithClassKey(verbKey + "\\DDEExec",
                        [&type](HKEY key) { RegSetStringValue(key, "", type.strDDECommand); });
}
