#pragma once
// The clipboard: text (CF_TEXT, UTF-8 here) and file lists (CF_HDROP) over the
// desktop's clipboard. Data is handed over in GlobalAlloc blocks, as on Win32;
// what GetClipboardData returns stays valid until CloseClipboard.

#include "platform/win32/kernel/GlobalMemory.h"
#include "platform/win32/window/WindowSystem.h"

#define CF_TEXT 1
#define CF_UNICODETEXT 13
#define CF_HDROP 15

// The block layout of a CF_HDROP given to SetClipboardData: this header, then the
// names at pFiles, each NUL-ended, the list ended by one more NUL.
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of hMem (a GlobalAlloc block).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// CF_TEXT: a block holding NUL-ended text; CF_HDROP: an HDROP for DragQueryFile.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
