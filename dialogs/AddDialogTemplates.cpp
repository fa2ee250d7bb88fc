/*
 * Builds two dialog templates in memory and registers them as RT_DIALOG resources of the process,
 * so that the dialogs can be created by id as if they came from a resource script. Register does
 * the work on its first call and nothing later; both dialog constructors call it, which puts the
 * templates in place before either dialog is created.
 */
#include "dialogs/AddDialogTemplates.h"

#include "platform/win32/Controls.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/DialogTemplate.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/window/WindowDialog.h"

namespace AddDialogTemplates {

namespace {

using quorix::win::DialogTemplate;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// BS_PUSHBUTTON is zero, so a button can add BS_DEFPUSHBUTTON to this style without a clash.
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr WORD kNoId = 0xFFFF;

DialogTemplate MakeAddURLDialog()
{
    // Add starts disabled, since the URL box opens empty; the dialog enables it once the text is
    // an address it knows.
    DialogTemplate dialog(kDialogStyle, 0, 0, 206, 139, "Add URL ...");
    dialog.Item("BUTTON", kChild | BS_GROUPBOX, 7, 7, 192, 50, kNoId, "URL")
        .Item("COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 14, 19, 178, 13,
              kURLCombo, "")
        .Item("STATIC", kChild | SS_LEFT | SS_NOPREFIX, 14, 35, 178, 18, kNoId,
              "Only Shoutcast/Icecast streams are supported, e.g. http://radio.example.com:8000/")
        .Item("BUTTON", kChild | BS_GROUPBOX, 7, 61, 192, 50, kNoId, "Offlinetitle")
        .Item("EDIT", kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 14, 73, 178, 12, kOfflineTitle, "")
        .Item("STATIC", kChild | SS_LEFT | SS_NOPREFIX, 14, 89, 178, 18, kNoId,
              "This title will be displayed in playlist if stream is not connected.")
        .Item("BUTTON", kButton | BS_DEFPUSHBUTTON | WS_DISABLED, 95, 118, 50, 14, kAdd, "Add")
        .Item("BUTTON", kButton, 149, 118, 50, 14, IDCANCEL, "Cancel");
    return dialog;
}

DialogTemplate MakeAudioCDDialog()
{
    DialogTemplate dialog(kDialogStyle, 0, 0, 189, 214, "Add songs ...");
    // Neither list has a sort style, because the dialog reads a row's position as its drive or
    // track number. LBS_NOTIFY is what makes the track list report selection changes.
    dialog.Item("COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 7, 7, 175, 13, kDriveList, "")
        .Item("LISTBOX",
              kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 7,
              25, 175, 161, kTrackList, "")
        .Item("BUTTON", kButton | BS_DEFPUSHBUTTON | WS_DISABLED, 7, 193, 55, 14, kAddTracks, "Add Tracks")
        .Item("BUTTON", kButton, 67, 193, 55, 14, kDriveInfo, "Drive Info")
        .Item("BUTTON", kButton, 127, 193, 55, 14, IDCANCEL, "Close");
    return dialog;
}

}  // namespace

void Register()
{
    // Resources live as long as the process.
    static const DialogTemplate addURL = MakeAddURLDialog();
    static const DialogTemplate audioCD = MakeAudioCDDialog();
    // The static's initialiser runs once, even with several threads calling. It stands after both
    // templates because it passes on pointers into them.
    static const bool registered = [] {
        quorix::gdi::RegisterResource(RT_DIALOG, MAKEINTRESOURCE(kAddURLDialog), addURL.data(),
                                      static_cast<DWORD>(addURL.size()));
        quorix::gdi::RegisterResource(RT_DIALOG, MAKEINTRESOURCE(kAudioCDDialog), audioCD.data(),
                                      static_cast<DWORD>(audioCD.size()));
        return true;
    }();
    (void)registered;
}

}  // namespace AddDialogTemplates
