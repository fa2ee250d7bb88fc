#pragma once
// Every message the player shows: skinned boxes (mark-up text, a CSkinMessageBox)
// and system boxes for when no skin is there (mark-up turned to plain text).
// Error boxes also go to the program log. Each printf-style function has a
// plain-text form; text from outside (paths, names, tags) goes only through the
// plain form or as the argument of "%s", never as a format.

#include "platform/mfc/Afx.h"

#define QUORIX_BOX_FORMAT __attribute__((format(printf, 1, 2)))

void SkinMessageBox_Info(const char* format, ...) QUORIX_BOX_FORMAT;
void SkinMessageBox_Error(const char* format, ...) QUORIX_BOX_FORMAT;
void SkinMessageBox_Warning(const char* format, ...) QUORIX_BOX_FORMAT;
// True for Yes.
bool SkinMessageBox_YesNo(const char* format, ...) QUORIX_BOX_FORMAT;
// IDYES, IDNO or IDCANCEL.
int SkinMessageBox_YesNoCancel(const char* format, ...) QUORIX_BOX_FORMAT;
// Program log only.
void LogMessageText(const char* format, ...) QUORIX_BOX_FORMAT;
void MessageBox_Info(const char* format, ...) QUORIX_BOX_FORMAT;
void MessageBox_Error(const char* format, ...) QUORIX_BOX_FORMAT;
void MessageBox_ErrorTopmost(const char* format, ...) QUORIX_BOX_FORMAT;
void MessageBox_Warning(const char* format, ...) QUORIX_BOX_FORMAT;
void MessageBox_WarningTopmost(const char* format, ...) QUORIX_BOX_FORMAT;
bool MessageBox_YesNo(const char* format, ...) QUORIX_BOX_FORMAT;

void SkinMessageBoxText_Info(const CString& text);
void SkinMessageBoxText_Error(const CString& text);
void SkinMessageBoxText_Warning(const CString& text);
bool SkinMessageBoxText_YesNo(const CString& text);
int SkinMessageBoxText_YesNoCancel(const CString& text);
void LogMessageTextPlain(const CString& text);
void MessageBoxText_Info(const CString& text);
void MessageBoxText_Error(const CString& text);
void MessageBoxText_ErrorTopmost(const CString& text);
void MessageBoxText_Warning(const CString& text);
void MessageBoxText_WarningTopmost(const CString& text);
bool MessageBoxText_YesNo(const CString& text);

// "<tab=N>" (N 1..9) becomes N tabs, "<tab>" one tab, "<br>" a line feed; "<hr>" goes.
void MarkupToPlainText(CString& text);
