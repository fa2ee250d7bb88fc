#pragma once
// The program's resources: data compiled into the binary, found by type and name
// (a number made with MAKEINTRESOURCE, or a text compared without regard to case).

#include "platform/win32/gdi/GdiTypes.h"

inline LPSTR MAKEINTRESOURCEA(ULONG_PTR id) { return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))); }
inline LPSTR MAKEINTRESOURCE(ULONG_PTR id) { return MAKEINTRESOURCEA(id); }
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
inline HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) { return FindResourceA(hModule, lpName, lpType); }
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);
// Bitmap resources hold a DIB, with or without the "BM" file header before it.
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
inline HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) { return LoadBitmapA(hInstance, lpBitmapName); }

namespace quorix::gdi {

// Adds a resource; the data must live as long as the process (it is compiled in).
// A later registration of the same type and name replaces the earlier one.
void RegisterResource(LPCSTR type, LPCSTR name, const void* data, DWORD size);

// A DIB from memory: a bitmap file, or a packed DIB (header, palette, bits); null when malformed.
HBITMAP CreateBitmapFromDib(const void* data, size_t size);

}  // namespace quorix::gdi
