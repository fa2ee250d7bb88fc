#pragma once
// Thin wrappers over the registry, each leaving the registry function's
// return code in GetLastRegistryResult(), and the file-type registration
// under HKEY_LOCAL_MACHINE "SOFTWARE\Classes\".

#include "platform/mfc/Afx.h"
#include "platform/win32/files/Registry.h"
#include "runtime/files/FileTypeClass.h"

LONG GetLastRegistryResult();

// Null on failure.
HKEY RegCreateKeyRW(HKEY root, const CString& subKey);
// With create, a key that cannot be opened is created.
HKEY RegOpenKeyRW(HKEY root, const CString& subKey, bool create);
bool RegCloseKeyChecked(HKEY key);
// An empty name is the key's default value.
bool RegSetStringValue(HKEY key, const CString& name, const CString& text);
bool RegSetDwordValue(HKEY key, const CString& name, DWORD value);
// A string value of up to 260 bytes with its terminator.
bool RegQueryStringValue(HKEY key, const CString& name, CString& text);
// The key with all its subkeys.
bool RegDeleteKeyTree(HKEY root, const CString& subKey);

// The extension key (the earlier owner's ProgID kept as
// "Quorix.ProgIDBackup"), the ProgID with its icon, default verb, command
// line and DDE command. False when a ProgID key cannot be written; what was
// written before stays.
bool WriteFileTypeClass(const FileTypeClass& type);
