#pragma once
// The shell's file operations and shortcuts on this desktop: deleted files
// go to the user's trash (the freedesktop.org trash), and a shortcut is a
// desktop entry that starts its target.

#include "platform/mfc/Afx.h"

enum class ShellOperation { Move = 1, Copy = 2, Delete = 3, Rename = 4 };

// Every source must exist; with destinations, there must be one per source
// (a single source may also go into an existing folder). The error text
// tells why the operation was refused.
bool ShellFileOperation(ShellOperation operation, const CStringArray& sources, const CStringArray* destinations,
                        CString* error);
// Moves one file to the trash; on failure, the system's error (an errno)
// goes to *error unless it is null.
bool ShellDeleteFile(const CString& path, int* error = nullptr);
// Writes a desktop entry at linkPath that starts target in workingFolder.
bool CreateShortcut(const CString& target, const CString& workingFolder, const CString& linkPath,
                    const CString& description);
