/*
 * Declares the dialog part of the Win32 API in its ANSI form. Several functions ending in A have
 * an inline twin without the suffix, which passes its arguments on unchanged, so both spellings
 * behave alike. EndDialog supplies a dialog's result, and DialogEnded lets other window code ask
 * for it.
 */
#pragma once
// Dialog boxes from dialog templates (the binary layout of dialog resources, plain or
// extended): the dialog window, its controls in dialog units, WM_INITDIALOG, and the
// modal loop with the dialog keys.

#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/WindowTypes.h"

// Unlike a window procedure, it returns nonzero for a message it handled and zero to leave the
// default handling to the dialog.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define DS_ABSALIGN 0x01L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_CENTER 0x0800L
// The DWLP values are byte offsets into the dialog window's extra bytes, 8 apart so that each slot
// holds a 64-bit pointer; the last one ends at 24, inside DLGWINDOWEXTRA.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 30
// The reply carries DC_HASDEFID in its high word and the default button's id in the low word.
#define DM_GETDEFID (WM_USER + 0)
#define DC_HASDEFID 0x534B

HWND CreateDialogIndirectParamA(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                LPARAM dwInitParam);
HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
inline HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                              LPARAM dwInitParam)
{
    return CreateDialogParamA(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
}
INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, const void* hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
inline INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                              LPARAM dwInitParam)
{
    return DialogBoxParamA(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
}
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
// cchMax counts the terminating null, so a buffer of 16 holds at most 15 characters of text.
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
inline UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    return GetDlgItemTextA(hDlg, nIDDlgItem, lpString, cchMax);
}
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
inline BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString) { return SetDlgItemTextA(hDlg, nIDDlgItem, lpString); }
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageA(hDlg, nIDDlgItem, Msg, wParam, lParam);
}
// Converts the rectangle in place from dialog units to pixels.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);

namespace quorix::win {

// Whether EndDialog was called for a dialog, and with what result.
bool DialogEnded(HWND hDlg, INT_PTR* result);

}  // namespace quorix::win
