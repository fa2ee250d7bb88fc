#pragma once
// Keyboard messages that stand for commands: accelerator tables and dialog keys.

#include "platform/win32/window/WindowTypes.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

#define IDOK 1
#define IDCANCEL 2

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTCHARS 0x0080

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
typedef ACCEL* LPACCEL;

struct HACCEL__;
typedef HACCEL__* HACCEL;

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
inline HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel) { return CreateAcceleratorTableA(paccel, cAccel); }
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// Accelerator resources hold entries of four 16-bit words (flags, key, command, padding),
// the last one flagged with 0x80.
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
inline HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName) { return LoadAcceleratorsA(hInstance, lpTableName); }
// A matching key becomes WM_COMMAND(MAKEWPARAM(cmd, 1), 0) sent to hWnd.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
inline int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) { return TranslateAcceleratorA(hWnd, hAccTable, lpMsg); }
// Dialog keys for messages of hDlg and its children: Tab moves the focus among the
// WS_TABSTOP children, Enter sends IDOK and Esc IDCANCEL; other messages are dispatched.
BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
inline BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) { return IsDialogMessageA(hDlg, lpMsg); }
