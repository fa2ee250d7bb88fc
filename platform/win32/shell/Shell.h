#pragma once
// Shell services: opening files, folders and web addresses with the desktop's default
// programs, starting programs, change notices and the folder picker. Programs are
// started without a shell, so no file name or parameter can change the command.

#include "platform/win32/window/WindowTypes.h"

#include <string>
#include <vector>

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#define SHCNE_ASSOCCHANGED 0x08000000L
#define SHCNF_IDLIST 0x0000

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA
#define BFFM_SETSELECTION BFFM_SETSELECTIONA

// An item of the shell's name space: here always a file-system path.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH bytes
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOA BROWSEINFO;
typedef BROWSEINFOA* LPBROWSEINFOA;

// "open" (or no verb) opens a file, folder or address with its default program;
// "explore" opens a folder in the file manager. The file manager asked to select a
// file ("explorer.exe" with "/select,<path>") shows it selected where the desktop's file
// manager can, else opens the file's folder. Above 32 on success.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
inline HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                              INT nShowCmd)
{
    return ShellExecuteA(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}
// Splits the command line as Win32 does (quotes group words) and starts
// the program. The help viewer "hh.exe" with "<file>.chm::/<topic>" opens the help
// folder "<file>" (its topic when that exists) instead. Above 31 on success.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);
void SHChangeNotify(LONG wEventId, UINT uFlags, LPCVOID dwItem1, LPCVOID dwItem2);

// Runs the folder picker as a modal loop. The callback gets a hidden window standing
// for the picker: BFFM_SETSELECTION and BFFM_SETSTATUSTEXT go to it, and auto check
// boxes created on it are shown in the picker; they get their state back before the
// window is destroyed. Null when cancelled; free the result with CoTaskMemFree.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi);
inline PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFOA lpbi) { return SHBrowseForFolderA(lpbi); }
// The item's path into a buffer of PATH_MAX bytes (not Win32's MAX_PATH: a path here runs
// as long as the system takes); false and an empty text for a longer one.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath);
inline BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath) { return SHGetPathFromIDListA(pidl, pszPath); }
void CoTaskMemFree(LPVOID pv);

namespace quorix::win {

// Starts a program with these arguments, without a shell and without waiting for it.
// It gets no signal ignored or blocked for the player's sake.
bool StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder = {});

}  // namespace quorix::win
