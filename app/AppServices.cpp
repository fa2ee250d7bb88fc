/*
 * Opens the help in an external viewer, builds paths in the program folder and reads the digits
 * out of a text. ShowHtmlHelp checks for the help folder before it starts the viewer, and reports
 * either failure through ShowHelpError. The functions share no changing state.
 */
#include "app/AppServices.h"

#include "platform/win32/window/MessageBox.h"
#include "platform/win32/shell/Shell.h"
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/files/PathUtils.h"
#include "runtime/RuntimeServices.h"

namespace {

constexpr char kErrorTitle[] = "Quorix v0.1.1.2 Error";
// What opens the help here: the platform hands "hh.exe" pages to it.
constexpr char kViewer[] = "xdg-open";

void ShowHelpError(bool systemBox, HWND owner, const CString& systemText, const CString& skinnedText)
{
    if (systemBox)
        MessageBoxA(owner, systemText, kErrorTitle, MB_ICONERROR | MB_TOPMOST);
    else
        GetRuntimeServices().SkinMessageBoxError(skinnedText);
}

}  // namespace

// A null name gives the folder itself with a trailing slash.
CString MakeAppDirPath(const char* fileName)
{
    return CString(GetProgramFolder() + "/" + (fileName ? fileName : ""));
}

void ShowHtmlHelp(const char* topic, bool systemBox, HWND owner)
{
    // The help lives unpacked in the folder named like the help file: that is what can be missing.
    const CString help = MakeAppDirPath("Quorix.chm");
    const CString folder = MakeAppDirPath("Quorix");
    if (!DirectoryExists(folder)) {
        const CString text("Unable to display the help, because its folder '" + folder + "' is missing.");
        ShowHelpError(systemBox, owner, text, text);
        return;
    }
    // The topic goes inside the quotes, directly after the file name, so the argument ends in
    // "Quorix.chm::/html/Crash.html".
    const CString command = CString("hh.exe \"") + help + (topic ? topic : "") + "\"";
    // WinExec reports success by a value above 31; lower values are error codes.
    if (WinExec(command, SW_SHOWMAXIMIZED) > 31)
        return;
    CString skinned;
    skinned.Format("Unable to display HtmlHelp, because HtmlHelpViewer (%s) is missing.", kViewer);
    ShowHelpError(systemBox, owner, CString("Unable to display HtmlHelp, because HtmlHelpViewer is missing"), skinned);
}

bool ExtractDigits(const char* text, unsigned* number)
{
    unsigned value = 0;
    bool found = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            // "a1b23" gives 1, then 12, then 123. A number too large for unsigned wraps around
            // without notice.
            value = value * 10 + static_cast<unsigned>(*p - '0');
            found = true;
        }
    }
    if (number)
        *number = value;
    return found;
}
