/*
 * Runs the shell's folder browser and adjusts it from inside through a callback. Browse passes its
 * own object as the callback data; BrowseCallback turns that back into the object, fills in the
 * window once it is initialized and then shows each selected folder's path as status text. The
 * object must therefore stay alive until the browser returns.
 */
#include "runtime/windows/FolderPickerDialog.h"

#include "config/ConfigStores.h"
#include "platform/win32/Controls.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/SystemVersion.h"

#include <climits>

CFolderPickerDialog::CFolderPickerDialog(const CString& startFolder, const CString& caption,
                                         const CString& instruction, bool showCheckBox)
    : m_strCaption(caption), m_strInstruction(instruction), m_strStartFolder(startFolder),
      m_bShowCheckBox(showCheckBox)
{
}

bool CFolderPickerDialog::Browse(CString& path)
{
    // Cleared first, so cancelling or choosing an item without a path leaves "".
    path.Empty();
    // Releasing the old font lets Browse run again on the same object. The size is in tenths of a
    // point, so 85 means 8.5.
    m_Font.DeleteObject();
    m_Font.CreatePointFont(85, "Tahoma");

    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = m_hOwner;
    info.pszDisplayName = displayName;
    info.lpszTitle = m_strInstruction;
    info.ulFlags = m_nFlags;
    info.lpfn = &CFolderPickerDialog::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    // This shell needs no OLE set-up and hands out items the caller frees
    // with CoTaskMemFree.
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    if (!item)
        return false;
    char folder[PATH_MAX] = {};
    const bool found = SHGetPathFromIDListA(item, folder);
    // Freed before the result is tested, which covers both outcomes.
    CoTaskMemFree(item);
    if (!found)
        return false;
    path = folder;
    return true;
}

int CALLBACK CFolderPickerDialog::BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data)
{
    auto* self = reinterpret_cast<CFolderPickerDialog*>(data);
    if (message == BFFM_INITIALIZED) {
        self->OnInitialized(hwnd);
    } else if (message == BFFM_SELCHANGED) {
        char folder[PATH_MAX] = {};
        // An item without a file system path leaves the status text as it was.
        if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), folder))
            SendMessageA(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(folder));
    }
    return 0;
}

void CFolderPickerDialog::OnInitialized(HWND hwnd)
{
    SetWindowTextA(hwnd, m_strCaption);
    if (m_bShowCheckBox) {
        const CString title =
            GLanguageMgr ? GLanguageMgr->GetText("QuorixLang.Options.Loading.Checkbox|SearchInSubdirectories:Title")
                         : CString();
        // The rows of the browser's own layout on XP and on older systems.
        const RECT box = GetOSVersion() >= OS_WINXP ? RECT{17, 31, 200, 50} : RECT{17, 25, 200, 44};
        if (m_CheckBox.CreateEx(0, "BUTTON", title, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, box.left, box.top,
                                box.right - box.left, box.bottom - box.top, hwnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCheckBoxId)))) {
            // Starts from the same setting that the check box writes back when it is destroyed.
            const bool recursive =
                g_ConfigSettings.GetValue(CFolderPickerCheckBox::kSettingPath).GetVariant(0).GetBool();
            m_CheckBox.SendMessage(BM_SETCHECK, recursive ? BST_CHECKED : BST_UNCHECKED);
            // The control does not own the font, so it is a member that lives as long as the
            // dialog object.
            m_CheckBox.SetFont(&m_Font);
        }
    }
    // TRUE tells the browser that the last argument is a path string rather than an item list.
    SendMessageA(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(m_strStartFolder.GetString()));
}
