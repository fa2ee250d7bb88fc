#pragma once
// Modules: the program itself and shared objects loaded at run time.

#include "platform/win32/Types.h"

// For the program (hModule NULL) this is "<program folder>/quorix", so that
// every file the Parts place beside the program lands in the program folder.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    return GetModuleFileNameA(hModule, lpFilename, nSize);
}
