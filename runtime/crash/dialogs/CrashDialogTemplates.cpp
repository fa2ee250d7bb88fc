/*
 * Builds the two crash dialogs in memory and registers each under its numeric id, by which the
 * dialog classes' constructors name it. ShowSavedCrashDialogs calls Register before it makes the
 * first dialog. The control ids given here are the ones the message maps and GetDlgItem calls rely
 * on, so a control and its handler must change together.
 */
#include "runtime/crash/dialogs/CrashDialogTemplates.h"

#include "platform/win32/Controls.h"
#include "platform/win32/window/DialogTemplate.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/WindowDialog.h"

namespace CrashDialogTemplates {

namespace {

using quorix::win::DialogTemplate;

// DS_CENTER places the dialog, so the templates leave their position at 0, 0.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// LBS_NOINTEGRALHEIGHT keeps a list at its template height instead of shrinking it to whole rows,
// and LBS_NOSEL lets rows be read but not selected.
constexpr DWORD kList = kChild | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL;
constexpr WORD kNoId = 0xFFFF;

DialogTemplate MakeCrashDialog()
{
    // A margin of 7 dialog units runs all round: 7 + 316 + 7 is the width of 330, and 165 + 14 + 7
    // the height of 186.
    DialogTemplate dialog(kDialogStyle, 0, 0, 330, 186, kCrashTitle);
    dialog.Item("STATIC", kChild | SS_LEFT | SS_NOPREFIX, 7, 7, 316, 48, kNoId, kInformation)
        .Item("BUTTON", kChild | BS_GROUPBOX, 7, 60, 316, 98, kNoId, "Crash details (best guess as to cause)")
        .Item("EDIT", kChild | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, 14, 72, 302,
              79, kCrashText, "", WS_EX_CLIENTEDGE)
        .Item("BUTTON", kButton | BS_DEFPUSHBUTTON, 7, 165, 60, 14, kSave, "Save")
        .Item("BUTTON", kButton, 72, 165, 60, 14, kHelp, "Help")
        .Item("BUTTON", kButton, 137, 165, 60, 14, kAdvanced, "Advanced ...")
        .Item("BUTTON", kButton, 263, 165, 60, 14, kExitProgram, "Exit program");
    return dialog;
}

DialogTemplate MakeAdvancedDialog()
{
    DialogTemplate dialog(kDialogStyle, 0, 0, 400, 316, kAdvancedTitle);
    // Without LBS_HASSTRINGS the owner-drawn list keeps the number passed to LB_ADDSTRING as its
    // item data, which is how CCrashDialogAdvanced gets its packed instruction and line back in
    // OnDrawItem.
    dialog.Item("STATIC", kChild | SS_LEFT | SS_NOPREFIX, 7, 7, 386, 40, kNoId, kInformation)
        .Item("STATIC", kChild | SS_LEFT, 7, 52, 386, 9, kNoId, "Program disassembly")
        .Item("LISTBOX", kList | LBS_OWNERDRAWFIXED, 7, 62, 386, 118, kDisassembly, "")
        .Item("STATIC", kChild | SS_LEFT, 7, 186, 190, 9, kNoId, "Estimated call stack")
        .Item("LISTBOX", kList, 7, 196, 190, 80, kCallStack, "")
        .Item("STATIC", kChild | SS_LEFT, 203, 186, 190, 9, kNoId, "CPU registers")
        .Item("LISTBOX", kList, 203, 196, 190, 80, kRegisters, "")
        .Item("STATIC", kChild | SS_LEFT | SS_NOPREFIX, 7, 281, 386, 9, kReason, kReasonUnknown)
        .Item("BUTTON", kButton | BS_DEFPUSHBUTTON, 7, 295, 60, 14, kSave, "Save")
        .Item("BUTTON", kButton, 72, 295, 60, 14, kHelp, "Help")
        .Item("BUTTON", kButton, 333, 295, 60, 14, kExitProgram, "Exit program");
    return dialog;
}

}  // namespace

void Register()
{
    // Resources live as long as the process.
    static const DialogTemplate crash = MakeCrashDialog();
    static const DialogTemplate advanced = MakeAdvancedDialog();
    quorix::gdi::RegisterResource(RT_DIALOG, MAKEINTRESOURCE(kCrashDialog), crash.data(),
                                  static_cast<DWORD>(crash.size()));
    quorix::gdi::RegisterResource(RT_DIALOG, MAKEINTRESOURCE(kAdvancedDialog), advanced.data(),
                                  static_cast<DWORD>(advanced.size()));
}

}  // namespace CrashDialogTemplates
