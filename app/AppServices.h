#pragma once
// Small services of the application: the help viewer, paths in the program
// folder and the digit extractor of the formatter start-up.

#include "platform/win32/Types.h"
#include "platform/mfc/Afx.h"

// Opens the help at the topic ("::/html/Crash.html", or empty for its start
// page). A missing help or viewer is told in a system box owned by owner
// when systemBox is set, else in a skinned box.
void ShowHtmlHelp(const char* topic, bool systemBox, HWND owner);

// The full path of a file in the program folder.
CString MakeAppDirPath(const char* fileName);

// Every decimal digit of the text, in order, makes up the number; other
// characters are skipped. False, with number 0, when there is no digit.
bool ExtractDigits(const char* text, unsigned* number);
