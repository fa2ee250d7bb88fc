#pragma once
// System functions for layered windows and alpha blending that a display
// may lack. They are looked up once at start-up; every use goes through a
// wrapper that answers "not available" (false) instead of failing.

#include "platform/win32/gdi/GdiTypes.h"
#include "platform/win32/Types.h"

// Loads "user32.dll", "msimg32.dll", "kernel32.dll", "gdi32.dll" and
// "advapi32.dll" and looks the functions up.
void LoadOptionalEntryPoints();
// Frees the libraries and clears every function.
void FreeOptionalEntryPoints();

// Both layered-window functions are present.
bool IsLayeredWindowAvailable();
bool IsAlphaBlendAvailable();
bool IsMaskBltAvailable();

bool OptUpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source, POINT* sourcePoint,
                            COLORREF key, BLENDFUNCTION* blend, DWORD flags);
bool OptSetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
bool OptAlphaBlend(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC source, int xSource, int ySource,
                   int wSource, int hSource, BLENDFUNCTION blend);
bool OptMaskBlt(HDC dest, int xDest, int yDest, int width, int height, HDC source, int xSource, int ySource,
                HBITMAP mask, int xMask, int yMask, DWORD rop);

// The process's resident and peak resident set in bytes (from
// /proc/self/status), or both 0 when they cannot be read.
void GetProcessWorkingSet(SIZE_T& minimum, SIZE_T& maximum);
