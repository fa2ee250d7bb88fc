#pragma once
// Modules: the program itself and shared objects loaded at run time.

#include "platform/win32/Types.h"

// Shared objects load with dlopen. The system libraries the player probes for
// optional functions ("user32.dll", "msimg32.dll", "kernel32.dll",
// "gdi32.dll", "advapi32.dll", "shlwapi.dll", "psapi.dll", with or without
// ".dll", any case) are this layer itself: they always load, and
// GetProcAddress finds in them what the layer registered with
// RegisterBuiltinProc. Errors: ERROR_MOD_NOT_FOUND, ERROR_BAD_EXE_FORMAT.
HMODULE LoadLibraryA(LPCSTR fileName);
inline HMODULE LoadLibrary(LPCSTR fileName)
{
    return LoadLibraryA(fileName);
}
BOOL FreeLibrary(HMODULE module);
// By name only; NULL with ERROR_PROC_NOT_FOUND when absent.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// NULL gives the program's own handle; a name gives a module that is loaded
// already, without loading it again.
HMODULE GetModuleHandleA(LPCSTR moduleName);
inline HMODULE GetModuleHandle(LPCSTR moduleName)
{
    return GetModuleHandleA(moduleName);
}

// For the program (hModule NULL or its handle) and the built-in system
// libraries this is "<program folder>/quorix", so that every file the player
// places beside the program lands in the program folder; for a loaded shared
// object, its path.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    return GetModuleFileNameA(hModule, lpFilename, nSize);
}

// Makes a function of this layer available as a built-in library's export,
// e.g. RegisterBuiltinProc("msimg32.dll", "AlphaBlend", ...). Called by the
// part of the layer that implements the function, before the player looks.
void RegisterBuiltinProc(LPCSTR moduleName, LPCSTR procName, FARPROC proc);
