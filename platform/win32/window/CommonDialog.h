#pragma once
// The common dialogs: open and save file choosers and the colour chooser, shown by
// the desktop as modal loops of their owner.

#include "platform/win32/window/WindowTypes.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)

#define FNERR_BUFFERTOOSMALL 0x3003
#define CDERR_STRUCTSIZE 0x0001

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_ANYCOLOR 0x00000100

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;       // pairs of NUL-ended texts, ended by one more NUL
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;       // 1-based
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEA OPENFILENAME;
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// WM_NOTIFY to an explorer-style hook: hdr.hwndFrom is the file dialog.
struct OFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
};
typedef OFNOTIFYA OFNOTIFY;
typedef OFNOTIFYA* LPOFNOTIFYA;

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef CHOOSECOLORA CHOOSECOLOR;
typedef CHOOSECOLORA* LPCHOOSECOLORA;

// An explorer-style hook (OFN_ENABLEHOOK) runs as the procedure of a child dialog of
// the file dialog, made from the caller's template (OFN_ENABLETEMPLATE names a dialog
// resource, OFN_ENABLETEMPLATEHANDLE passes the template in hInstance) or an empty one.
// It gets WM_INITDIALOG with the OPENFILENAMEA, then CDN_INITDONE, CDN_TYPECHANGE and
// CDN_FILEOK (refused when it leaves a nonzero DWLP_MSGRESULT); the template's auto
// check boxes are shown in the file dialog.
// On success lpstrFile holds the full path of one file, or (multiple selection) the
// folder, then each name, NUL-ended, with one more NUL at the end; nFileOffset is where
// the (first) name starts. A choice that lpstrFile cannot hold, or a save onto a folder,
// is refused with a box that names it while the dialog stays open for another; a
// buffer of PATH_MAX bytes holds any one path the system takes. Should a buffer be too
// small all the same, the call fails with FNERR_BUFFERTOOSMALL and the size needed in
// its first two bytes.
BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn);
inline BOOL GetOpenFileName(LPOPENFILENAMEA lpofn) { return GetOpenFileNameA(lpofn); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn);
inline BOOL GetSaveFileName(LPOPENFILENAMEA lpofn) { return GetSaveFileNameA(lpofn); }
DWORD CommDlgExtendedError();
BOOL ChooseColorA(LPCHOOSECOLORA lpcc);
inline BOOL ChooseColor(LPCHOOSECOLORA lpcc) { return ChooseColorA(lpcc); }
