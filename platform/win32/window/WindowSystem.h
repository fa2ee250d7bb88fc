#pragma once
// System answers for windows: metrics, parameters, colours, atoms, beeps and dropped files.

#include "platform/win32/gdi/FontTypes.h"
#include "platform/win32/window/WindowTypes.h"

#include <string>
#include <vector>

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWORKAREA 0x0030
#define SPI_SETWORKAREA 0x002F

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L

struct NONCLIENTMETRICSA {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
};
typedef NONCLIENTMETRICSA NONCLIENTMETRICS;

struct HDROP__;
typedef HDROP__* HDROP;

int GetSystemMetrics(int nIndex);
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
inline BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni)
{
    return SystemParametersInfoA(uiAction, uiParam, pvParam, fWinIni);
}
DWORD GetSysColor(int nIndex);
HBRUSH GetSysColorBrush(int nIndex);
BOOL MessageBeep(UINT uType);

ATOM GlobalAddAtomA(LPCSTR lpString);
inline ATOM GlobalAddAtom(LPCSTR lpString) { return GlobalAddAtomA(lpString); }
ATOM GlobalFindAtomA(LPCSTR lpString);
inline ATOM GlobalFindAtom(LPCSTR lpString) { return GlobalFindAtomA(lpString); }
UINT GlobalGetAtomNameA(ATOM nAtom, LPSTR lpBuffer, int nSize);
inline UINT GlobalGetAtomName(ATOM nAtom, LPSTR lpBuffer, int nSize) { return GlobalGetAtomNameA(nAtom, lpBuffer, nSize); }
ATOM GlobalDeleteAtom(ATOM nAtom);

void DragAcceptFiles(HWND hWnd, BOOL fAccept);
UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
inline UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) { return DragQueryFileA(hDrop, iFile, lpszFile, cch); }
BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt);
void DragFinish(HDROP hDrop);

namespace quorix::win {

// A file list that DragQueryFile reads, freed by DragFinish (the clipboard's CF_HDROP).
HDROP CreateDrop(const std::vector<std::string>& files, POINT point);

// Files dropped at a screen point: WM_DROPFILES goes to the window there that accepts
// files (or its nearest parent that does). False when none accepts them.
bool DropFiles(const std::vector<std::string>& files, POINT screen);

// Whether translucent windows are blended with what lies below them (a
// compositing manager runs).
bool IsCompositionEnabled();

// The foreground window when it is another program's, which GetForegroundWindow
// cannot name: its frame in screen coordinates and whether it is the desktop.
// False when the foreground is ours or none, or the display cannot tell.
bool ForeignForegroundWindow(RECT& frame, bool& desktop);

}  // namespace quorix::win
